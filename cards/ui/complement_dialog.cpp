#include "cards/ui/complement_dialog.h"

#include "ui/text_convert.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tav {
namespace {

QPushButton *button(const QString &text, int id, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// Characters a shown text takes once stored: a line break is CR LF.
int storedLength(const QString &shown)
{
    return static_cast<int>(shown.size() + shown.count(QLatin1Char('\n')));
}

} // namespace

std::string ComplementDialog::storedText(const QString &shown)
{
    QString t = shown;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return qStringToAnsi(t);
}

QString ComplementDialog::shownText(const std::string &stored)
{
    QString t = ansiToQString(stored);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

ComplementDialog::ComplementDialog(QWidget *parent, ComplementSession &session)
    : QDialog(parent)
    , session_(session)
{
    setObjectName(QStringLiteral("dialog_6"));
    setWindowTitle(QStringLiteral("Renseignements complémentaires"));

    static const char *const labels[2] = { "Modalités d'apprentissages :", "Epreuves validant le brevet :" };
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(labels[i]), this);
        QPlainTextEdit *edit = new QPlainTextEdit(this);
        edit->setObjectName(QString::number(101 + i));
        edit->setAccessibleName(label->text());
        edit->setTabChangesFocus(true);
        edit->setMinimumSize(460, 120);
        label->setBuddy(edit);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] { limit(edit); });
        edits_[i] = edit;
        layout->addWidget(label);
        layout->addWidget(edit);
    }

    auto *moves = new QHBoxLayout;
    static const struct
    {
        const char *text;
        int id;
        ComplementMove move;
    } moveButtons[] = {
        { "Première", 113, ComplementMove::First },
        { "Précédente", 114, ComplementMove::Previous },
        { "Suivante", 115, ComplementMove::Next },
        { "Dernière", 116, ComplementMove::Last },
    };
    for (const auto &m : moveButtons) {
        QPushButton *b = button(QString::fromUtf8(m.text), m.id, this);
        const ComplementMove where = m.move;
        connect(b, &QPushButton::clicked, this, [this, where] { moveTo(where); });
        moves->addWidget(b);
    }
    moves->addStretch();
    static const struct
    {
        const char *text;
        int id;
    } clipButtons[] = { { "Couper", 110 }, { "Copier", 111 }, { "Coller", 112 } };
    for (const auto &c : clipButtons) {
        QPushButton *b = button(QString::fromUtf8(c.text), c.id, this);
        const int id = c.id;
        connect(b, &QPushButton::clicked, this, [this, id] { clipboard(id); });
        b->setEnabled(!session_.readOnly());
        moves->addWidget(b);
    }
    layout->addLayout(moves);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    QPushButton *ok = button(QStringLiteral("OK"), 1, this);
    QPushButton *cancel = button(QStringLiteral("Annuler"), 2, this);
    closing->addWidget(ok);
    closing->addWidget(cancel);
    layout->addLayout(closing);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (session_.readOnly())
        for (QPlainTextEdit *e : edits_)
            e->setReadOnly(true);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QPlainTextEdit *e : edits_)
            if (now == e || (now && e->isAncestorOf(now)))
                focusedEdit_ = e;
    });
    load();
}

// The edits go before the connection would: stop watching the focus first.
ComplementDialog::~ComplementDialog()
{
    disconnect(focusWatch_);
}

void ComplementDialog::load()
{
    const ComplementTexts t = session_.load();
    limiting_ = true;
    edits_[0]->setPlainText(shownText(t.learningMethods));
    edits_[1]->setPlainText(shownText(t.validationTests));
    limiting_ = false;
    for (QPlainTextEdit *e : edits_) {
        limit(e);
        e->document()->setModified(false);
    }
    // The card's title is the caption, empty for a card without one; a screen reader then
    // still announces the dialog by its own name.
    const QString title = ansiToQString(t.title);
    setWindowTitle(title);
    setAccessibleName(title.isEmpty() ? QStringLiteral("Renseignements complémentaires") : QString());
}

void ComplementDialog::limit(QPlainTextEdit *edit)
{
    if (limiting_)
        return;
    const QString text = edit->toPlainText();
    if (storedLength(text) <= static_cast<int>(kComplementTextLimit))
        return;
    // Keeps the longest head that fits, the cursor at its end.
    int keep = 0, length = 0;
    for (; keep < text.size(); ++keep) {
        length += text[keep] == QLatin1Char('\n') ? 2 : 1;
        if (length > static_cast<int>(kComplementTextLimit))
            break;
    }
    limiting_ = true;
    const bool modified = edit->document()->isModified();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(keep);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
    edit->document()->setModified(modified);
    limiting_ = false;
    QApplication::beep();
}

std::optional<std::string> ComplementDialog::modifiedText(QPlainTextEdit *edit) const
{
    if (!edit->document()->isModified())
        return std::nullopt;
    return storedText(edit->toPlainText());
}

bool ComplementDialog::save()
{
    if (!session_.save(modifiedText(edits_[0]), modifiedText(edits_[1])))
        return false;
    for (QPlainTextEdit *e : edits_)
        e->document()->setModified(false);
    return true;
}

void ComplementDialog::moveTo(ComplementMove where)
{
    if (!save())
        return;
    if (session_.move(where, std::nullopt, std::nullopt))
        load();
}

void ComplementDialog::clipboard(int id)
{
    if (!focusedEdit_ || focusedEdit_->isReadOnly())
        return;
    if (id == 110)
        focusedEdit_->cut();
    else if (id == 111)
        focusedEdit_->copy();
    else
        focusedEdit_->paste();
    focusedEdit_->setFocus();
}

} // namespace tav
