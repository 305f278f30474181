/*
 * Gives four widget classes accessible objects of their own. Each widget's constructor makes sure
 * that one common factory is registered with Qt; when a screen reader needs a widget's object, Qt
 * calls the factory with the class name and gets the matching object, or nullptr to try elsewhere.
 * These objects store no text: they read the widget at each query, so they cannot fall behind it.
 */
#include "ui/accessible_widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace tav {
namespace {

// A painted text: a static text named by the widget's accessible name.
class PaintedTextAccessible : public QAccessibleWidget
{
public:
    explicit PaintedTextAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::StaticText)
    { }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The text cannot take the focus, so a screen reader must not be told that it can.
        s.focusable = false;
        s.readOnly = true;
        return s;
    }
};

// A combo box named after its label; its value is the current text. Children: the list
// (0) and the edit part (1), as screen readers expect of an editable combo box.
class LabelledComboAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    { }

    // The cast holds because the factory creates this object only for the class name of
    // LabelledComboBox.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // There is no fallback: a combo box without an accessible name is read with an empty
            // name. The current text is still given as the value.
            return combo()->accessibleName();
        case QAccessible::Value:
            return combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // childCount, child and indexOfChild must agree on the same numbering. The edit part exists
    // only while the combo box is editable; otherwise the list is the one child.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // Children are recognised by the widget behind the interface, not by the interface
        // pointer.
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        return QStringList { QAccessibleActionInterface::showMenuAction() }
        + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Pressing opens the list too, so a reader that knows only the press action can still
        // reach the entries.
        if (action == QAccessibleActionInterface::showMenuAction()
            || action == QAccessibleActionInterface::pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A value label: a static text named after its own label, whose value, description and
// text are the label's text.
class ValueLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ValueLabelAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::StaticText)
    { }

    QString shown() const { return static_cast<QLabel *>(widget())->text(); }

    // Qt asks here whether the object offers an optional interface. The cast to
    // QAccessibleTextInterface must come before the conversion to void *: it moves the pointer to
    // the second base class, which a void * can no longer do.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Without an accessible name the shown text serves as the name, so the label is not
            // left nameless while it has a text.
            return widget()->accessibleName().isEmpty() ? shown() : widget()->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            return shown();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // QAccessibleTextInterface: the label's text, read only, without a selection.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    // There is no selection and no caret: the queries answer 0 and the setters do nothing.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        // `endOffset` is excluded: for "2026", offsets 1 and 3 become mid(1, 2), which is "02".
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    // No position of characters is given: an empty rectangle here, and -1 for the character at a
    // point.
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // The whole text is one run without attributes, so the range is the same for each offset.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        (void)offset;
        return QString();
    }
};

// A button whose press action goes to the widget's virtual press(), so a subclass overrides
// press() and needs no accessible object of its own.
class PictureButtonAccessible : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Button)
    { }
    QStringList actionNames() const override
    {
        return QStringList { QAccessibleActionInterface::pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == QAccessibleActionInterface::pressAction())
            static_cast<AccessiblePictureButton *>(widget())->press();
        else
            QAccessibleWidget::doAction(action);
    }
};

// The names must match the class names with their namespace, as Q_OBJECT records them: after a
// renaming, the widget would silently fall back to Qt's own object. Qt also tries the names of the
// base classes, so a class derived from AccessiblePictureButton is served as well. The
// isWidgetType test is what allows the cast to QWidget.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("tav::PaintedText"))
        return new PaintedTextAccessible(w);
    if (className == QLatin1String("tav::LabelledComboBox"))
        return new LabelledComboAccessible(w);
    if (className == QLatin1String("tav::ValueLabel"))
        return new ValueLabelAccessible(w);
    if (className == QLatin1String("tav::AccessiblePictureButton"))
        return new PictureButtonAccessible(w);
    return nullptr;
}

// The static local runs its initialiser once, so the factory is registered once however many
// widgets are built.
void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

PaintedText::PaintedText(QWidget *parent)
    : QWidget(parent)
{
    installFactory();
    // The widget lies over its parent's painting, so clicks must pass through to the parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Setting a name or description notifies screen readers, so equal texts are skipped and repeated
// calls stay silent. Leaving out the description clears an earlier one.
void PaintedText::setText(const QString &name, const QString &description)
{
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

LabelledComboBox::LabelledComboBox(QWidget *parent)
    : QComboBox(parent)
{
    installFactory();
}

ValueLabel::ValueLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    installFactory();
}

AccessiblePictureButton::AccessiblePictureButton(QWidget *parent)
    : QWidget(parent)
{
    installFactory();
}

} // namespace tav
