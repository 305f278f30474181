/*
 * Lets the user edit two texts of the session's current card and hands them back to the session.
 * load() fills both edits and clears their modified flags; after that each textChanged runs
 * limit(), which cuts a change that would pass the size limit, measured against the state kept by
 * remember(). OK and the move buttons both go through save(), which passes on only modified texts,
 * and a refused save keeps the dialog on the same card. limiting_ must be set around changes made
 * by the code itself, or limit() would act on them too.
 */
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
    // Qt makes push buttons in a dialog auto-default; with this off, Enter does not press one of
    // them.
    b->setAutoDefault(false);
    return b;
}

// Characters a shown text takes once stored: a line break is CR LF.
int storedLength(const QString &shown)
{
    // Must agree with storedText(): "a\nb" has 3 characters and one break, so it counts as 4, the
    // length of "a\r\nb".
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
        // Tab moves on to the next widget instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        edit->setMinimumSize(460, 120);
        label->setBuddy(edit);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, i] { limit(i); });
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
    // The dialog closes only once the save went through. Annuler drops just what was typed since
    // the last save, as moveTo() has already passed earlier texts to the session.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (session_.readOnly())
        for (QPlainTextEdit *e : edits_)
            e->setReadOnly(true);
    // The dialog opens with the focus on OK: no edit has had the focus yet, so that the
    // clipboard buttons do nothing until the user chose a text.
    ok->setFocus();
    // Clicking a clipboard button moves the focus to that button, so only a change towards an
    // edit, or a widget inside it, is recorded; focusedEdit_ then still names the text the user
    // was in.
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
    // setPlainText() emits textChanged, and without the flag limit() would compare the new card's
    // text with the previous card's.
    limiting_ = true;
    edits_[0]->setPlainText(shownText(t.learningMethods));
    edits_[1]->setPlainText(shownText(t.validationTests));
    limiting_ = false;
    // A stored text is shown whole, even one that would not fit once stored again.
    for (int i = 0; i < 2; ++i) {
        // The flag is cleared before remember(), which copies it along with the text.
        edits_[i]->document()->setModified(false);
        remember(i);
    }
    // The card's title is the caption, empty for a card without one; a screen reader then
    // still announces the dialog by its own name.
    const QString title = ansiToQString(t.title);
    setWindowTitle(title);
    setAccessibleName(title.isEmpty() ? QStringLiteral("Renseignements complémentaires") : QString());
}

void ComplementDialog::remember(int index)
{
    accepted_[index] = edits_[index]->toPlainText();
    acceptedModified_[index] = edits_[index]->document()->isModified();
}

void ComplementDialog::limit(int index)
{
    if (limiting_)
        return;
    QPlainTextEdit *edit = edits_[index];
    const QString before = accepted_[index];
    const QString text = edit->toPlainText();
    const int limitLength = static_cast<int>(kComplementTextLimit);
    // The second test lets a text that was loaded above the limit be shortened step by step, even
    // while it is still too long.
    if (storedLength(text) <= limitLength || storedLength(text) <= storedLength(before)) {
        remember(index);
        return;
    }
    // The change replaced before[start, before.size() - tail) by text[start, end): the
    // caret stands after what was put in, which tells apart the places an insertion of a
    // repeated character could have been made at.
    const int caret = static_cast<int>(edit->textCursor().position());
    // Everything after the caret should be old text. With "ab" changed to "aXYb" and the caret at
    // 3, tail is 1, end is 3 and start becomes 1, so "XY" was put in.
    int tail = static_cast<int>(text.size()) - caret;
    if (tail < 0 || tail > before.size()
        || QStringView(text).right(tail) != QStringView(before).right(tail)) {
        // The caret does not mark the end of the change here, so the longest ending common to both
        // texts is taken instead.
        tail = 0;
        while (tail < text.size() && tail < before.size()
            && text[text.size() - 1 - tail] == before[before.size() - 1 - tail])
            ++tail;
    }
    const int end = static_cast<int>(text.size()) - tail;
    int start = 0;
    // Stopping at before.size() - tail keeps head and tail from sharing characters of the old
    // text: "aa" grown to "aaa" with the caret at 2 gives start 1, not 2.
    while (start < end && start < before.size() - tail && text[start] == before[start])
        ++start;
    // Of what was put in, the longest head that fits beside the text around it.
    const int room = limitLength - storedLength(QStringView(text).left(start).toString())
        - storedLength(QStringView(text).right(tail).toString());
    // A line break costs 2, so it is refused when only 1 is left. If the old text around the
    // change is already over the limit, room is negative and nothing put in is kept. With a limit
    // of 3, "aXYb" has room for 1 and becomes "aXb".
    int keep = start, length = 0;
    for (; keep < end; ++keep) {
        length += text[keep] == QLatin1Char('\n') ? 2 : 1;
        if (length > room)
            break;
    }
    limiting_ = true;
    QTextCursor cursor = edit->textCursor();
    // Selects [keep, end), which is never empty: head, insertion and tail together exceed the
    // limit, so the loop stopped before end. The removal emits textChanged again, hence limiting_.
    cursor.setPosition(keep);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
    // When nothing of the change was kept, the earlier flag comes back, so a refused keystroke
    // alone does not make save() send the text.
    if (edit->toPlainText() == before)
        edit->document()->setModified(acceptedModified_[index]);
    limiting_ = false;
    remember(index);
    QApplication::beep();
}

std::optional<std::string> ComplementDialog::modifiedText(QPlainTextEdit *edit) const
{
    // No value means untouched since the last load or save; a text the user emptied is modified
    // and is still passed on.
    if (!edit->document()->isModified())
        return std::nullopt;
    return storedText(edit->toPlainText());
}

bool ComplementDialog::save()
{
    if (!session_.save(modifiedText(edits_[0]), modifiedText(edits_[1])))
        return false;
    // Cleared only after success, so a refused save can be tried again with the same texts.
    for (QPlainTextEdit *e : edits_)
        e->document()->setModified(false);
    return true;
}

void ComplementDialog::moveTo(ComplementMove where)
{
    // Saving comes first because load() overwrites both edits. The move itself gets no texts, as
    // save() has just handed them over, and when it returns false the edits stay as they are.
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
    // The click took the focus to the button; giving it back lets the user go on typing in the
    // same text.
    focusedEdit_->setFocus();
}

} // namespace tav
