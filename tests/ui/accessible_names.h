#pragma once
// What a screen reader finds missing in a window: a caption, a name on each edit, combo box
// and list, and for a control with a label beside it (the label's buddy), the label's text.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <string>

namespace tav::test {

// The text a label gives its buddy: its text without the mnemonic marks.
inline QString labelName(const QLabel *label)
{
    QString t = label->text();
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}

// One line per fault found, naming the control by its object name; empty when none.
inline QStringList accessibilityFaults(const QWidget *window)
{
    QStringList faults;
    // A window without a caption may still be announced by its accessible name.
    if (window->windowTitle().isEmpty() && window->accessibleName().isEmpty())
        faults << QStringLiteral("%1: no caption").arg(window->objectName());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QTextEdit *>(w);
        if (!control)
            continue;
        // The edit inside a combo or spin box is named through its owner.
        QWidget *parent = w->parentWidget();
        if (parent && (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent)))
            continue;
        if (qobject_cast<QAbstractItemView *>(w) && parent
            && qobject_cast<QComboBox *>(parent->parentWidget()))
            continue; // the drop-down list of a combo box
        const QString id
            = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (w->accessibleName().isEmpty()) {
            faults << QStringLiteral("%1: no accessible name").arg(id);
            continue;
        }
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == w && labelName(label) != w->accessibleName())
                faults << QStringLiteral("%1: named \"%2\" beside the label \"%3\"")
                              .arg(id, w->accessibleName(), labelName(label));
    }
    return faults;
}

// The same, as one readable line for a test's message: empty when nothing is missing.
inline std::string accessibilityReport(const QWidget *window)
{
    return accessibilityFaults(window).join(QStringLiteral("; ")).toStdString();
}

} // namespace tav::test
