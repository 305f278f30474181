// "dialog_6" (Renseignements complémentaires) driven as a user does: typing, the Enter key, the moves between
// cards, the clipboard buttons, OK and Annuler; the outcome is read in the history file.
#include "app/main_window.h"
#include "cards/ui/complement_dialog.h"
#include "core/card_fixture.h"
#include "session/complement_info.h"
#include "session/workspace.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "ui/accessible_names.h"
#include "ui/modal_helper.h"
#include "ui/text_convert.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

constexpr std::size_t kRec = 2017;

QPlainTextEdit *edit(QWidget *d, int id)
{
    auto *e = d->findChild<QPlainTextEdit *>(QString::number(id));
    EXPECT_NE(e, nullptr) << id;
    return e;
}
QPushButton *button(QWidget *d, int id)
{
    auto *b = d->findChild<QPushButton *>(QString::number(id));
    EXPECT_NE(b, nullptr) << id;
    return b;
}

struct ComplementDialogTest : ::testing::Test
{
    TempDir dir;
    CardFixture f;
    Workspace &ws = f.ws;

    ComplementDialogTest()
    {
        ws.currentPath = dir.file("X.tvg");
        setFixedText(ws.cards.header->historyFileName, "X.TV0");
        for (const char *title : { "Nager", "Courir", "Sauter" })
            f.add({ { FieldTitle, title } });
        Bytes file = historyRecordBytes("Observer\r\nImiter", "Epreuve A");
        Bytes second = historyRecordBytes("", "Epreuve B", "ELEVE.CM2", 4);
        file.insert(file.end(), second.begin(), second.end());
        writeBytes(history(), file);
    }
    std::string history() const { return dir.file("X.TV0"); }
    Bytes record(std::size_t n) const
    {
        const Bytes all = readBytes(history());
        return all.size() >= (n + 1) * kRec ? Bytes(all.begin() + n * kRec, all.begin() + (n + 1) * kRec)
                                            : Bytes();
    }
    void focus(QWidget *d, QWidget *control)
    {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitFor([control] { return QApplication::focusWidget() == control; }));
    }
};

TEST_F(ComplementDialogTest, TypingWithEnterAndOkWritesTheTextAtOnce)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Nager");
    QPlainTextEdit *first = edit(&d, 101);
    EXPECT_EQ(first->toPlainText(), "Observer\nImiter");
    EXPECT_EQ(edit(&d, 102)->toPlainText(), "Epreuve A");
    EXPECT_EQ(first->accessibleName(), "Modalités d'apprentissages :");
    focus(&d, first);
    QTest::keyClick(first, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClicks(first, "Refaire");
    EXPECT_TRUE(d.isVisible()); // Enter made a new line, it did not close the dialog
    button(&d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Lines separated by CR LF; the second text and the rest of the record as read.
    EXPECT_EQ(record(0), historyRecordBytes("Observer\r\nImiter\r\nRefaire", "Epreuve A"));
    EXPECT_FALSE(ws.cards.fileModified);
}

TEST_F(ComplementDialogTest, AThousandCharactersAreKeptAndNoMore)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    QPlainTextEdit *second = edit(&d, 102);
    focus(&d, second);
    second->selectAll();
    QTest::keyClicks(second, QString(999, QLatin1Char('x')));
    QTest::keyClick(second, Qt::Key_Return); // a line break takes two characters: it does not fit
    QTest::keyClicks(second, "yz");
    EXPECT_EQ(second->toPlainText(), QString(999, QLatin1Char('x')) + "y");
    button(&d, 1)->click();
    EXPECT_EQ(record(0), historyRecordBytes("Observer\r\nImiter", std::string(999, 'x') + "y"));
}

// Input that does not fit the 1,000 characters of a text is refused from its end; the text
// already there is never cut, the caret stays after what was kept (where it was when nothing
// was), and a text left as it was is not written.
TEST_F(ComplementDialogTest, WhatDoesNotFitOfTheNewInputIsRefusedAndTheTextThereStays)
{
    const QString full = QString(990, QLatin1Char('a')) + "0123456789";
    const QString nine = QString(900, QLatin1Char('b'));
    const QString pasted = QString(200, QLatin1Char('p'));
    QString lines; // 1,000 bytes stored with lone line feeds: more than the limit once shown
    for (int i = 0; i < 500; ++i)
        lines += "a\n";
    struct Case
    {
        const char *name;
        QString stored;
        int caret;
        QString typed; // typed key by key, else `pasted` is pasted by "Coller"
        QString paste;
        QString expected;
        int expectedCaret;
    };
    const std::vector<Case> cases = {
        { "typing at the start of a full text", full, 0, "ZZZ", {}, full, 0 },
        { "typing in the middle of a full text", full, 500, "ZZZ", {}, full, 500 },
        { "typing at the end of a text one short", full.left(999), 999, "ZZZ", {}, full.left(999) + "Z",
            1000 },
        { "pasting 200 at the start of 900", nine, 0, {}, pasted, pasted.left(100) + nine, 100 },
        { "pasting 200 in the middle of 900", nine, 450, {}, pasted,
            nine.left(450) + pasted.left(100) + nine.mid(450), 550 },
        { "pasting lines: a line break takes two", nine, 10, {}, "pp\npp\n" + pasted,
            nine.left(10) + "pp\npp\n" + pasted.left(92) + nine.mid(10), 108 },
        { "a text already over the limit stays whole", lines, 4, "Z", {}, lines, 4 },
    };
    ws.entry.exists = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(history(), historyRecordBytes(qStringToAnsi(c.stored), "Epreuve A"));
        ComplementSession session(ws);
        ComplementDialog d(nullptr, session);
        d.show();
        QPlainTextEdit *first = edit(&d, 101);
        ASSERT_EQ(first->toPlainText(), c.stored);
        focus(&d, first);
        QTextCursor cursor = first->textCursor();
        cursor.setPosition(c.caret);
        first->setTextCursor(cursor);
        if (!c.typed.isEmpty())
            QTest::keyClicks(first, c.typed);
        else {
            QGuiApplication::clipboard()->setText(c.paste);
            button(&d, 112)->click(); // "Coller"
        }
        EXPECT_EQ(first->toPlainText().size(), c.expected.size());
        EXPECT_TRUE(first->toPlainText() == c.expected);
        EXPECT_EQ(first->textCursor().position(), c.expectedCaret);
        button(&d, 1)->click();
        // A text left as it was is not written again; one that changed is stored whole.
        EXPECT_EQ(record(0),
            historyRecordBytes(
                c.expected == c.stored ? qStringToAnsi(c.stored) : ComplementDialog::storedText(c.expected),
                "Epreuve A"));
    }
}

// The dialog on the screen with its focus settled: "Coller" does nothing until the user put
// the focus in a text, then pastes there.
TEST_F(ComplementDialogTest, PasteRightAfterOpeningDoesNothing)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::qWait(50);
    QGuiApplication::clipboard()->setText("colle");
    button(&d, 112)->click(); // "Coller"
    EXPECT_EQ(edit(&d, 101)->toPlainText(), "Observer\nImiter");
    EXPECT_EQ(edit(&d, 102)->toPlainText(), "Epreuve A");

    QPlainTextEdit *second = edit(&d, 102);
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(waitFor([second] { return QApplication::focusWidget() == second; }));
    second->moveCursor(QTextCursor::End);
    button(&d, 112)->click();
    EXPECT_EQ(second->toPlainText(), "Epreuve Acolle");
    EXPECT_EQ(edit(&d, 101)->toPlainText(), "Observer\nImiter");
}

TEST_F(ComplementDialogTest, MovingSavesAndShowsTheNextCard)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    QPlainTextEdit *first = edit(&d, 101);
    focus(&d, first);
    first->selectAll();
    QTest::keyClicks(first, "Chang");
    first->insertPlainText(QString::fromUtf8("é")); // as an input method gives it
    button(&d, 115)->click(); // "Suivante"
    EXPECT_EQ(d.windowTitle(), "Courir");
    EXPECT_EQ(edit(&d, 102)->toPlainText(), "Epreuve B");
    EXPECT_EQ(ws.cards.currentCard, f.sorted()[1]);
    EXPECT_EQ(record(0), historyRecordBytes("Chang\xE9", "Epreuve A"));
    button(&d, 116)->click(); // "Dernière": the third card, beyond the end of the file
    EXPECT_EQ(d.windowTitle(), "Sauter");
    EXPECT_EQ(edit(&d, 101)->toPlainText(), "");
    EXPECT_EQ(edit(&d, 102)->toPlainText(), "");
    button(&d, 113)->click(); // "Première"
    EXPECT_EQ(edit(&d, 101)->toPlainText(), QString::fromUtf8("Changé"));
    // Annuler: what is shown is not saved; what was saved while moving stays.
    edit(&d, 102)->setPlainText("perdu");
    button(&d, 2)->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(record(0), historyRecordBytes("Chang\xE9", "Epreuve A"));
}

TEST_F(ComplementDialogTest, ClipboardButtonsActOnTheEditThatHadTheFocus)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    QGuiApplication::clipboard()->setText("colle");
    // Before any edit had the focus "Coller" does nothing.
    button(&d, 112)->click();
    EXPECT_EQ(edit(&d, 101)->toPlainText(), "Observer\nImiter");
    EXPECT_EQ(edit(&d, 102)->toPlainText(), "Epreuve A");

    QPlainTextEdit *second = edit(&d, 102);
    focus(&d, second);
    second->selectAll();
    button(&d, 110)->click(); // "Couper"
    EXPECT_EQ(second->toPlainText(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Epreuve A");
    EXPECT_TRUE(waitFor([second] { return QApplication::focusWidget() == second; }));
    button(&d, 112)->click(); // "Coller"
    button(&d, 112)->click();
    EXPECT_EQ(second->toPlainText(), "Epreuve AEpreuve A");
    button(&d, 1)->click();
    EXPECT_EQ(record(0), historyRecordBytes("Observer\r\nImiter", "Epreuve AEpreuve A"));
}

TEST_F(ComplementDialogTest, DisplayModeShowsTheTextsReadOnlyAndWritesNothing)
{
    ws.entry.exists = false;
    const Bytes before = readBytes(history());
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    EXPECT_TRUE(edit(&d, 101)->isReadOnly());
    EXPECT_TRUE(edit(&d, 102)->isReadOnly());
    for (int id : { cmd::First, cmd::Previous, cmd::Next })
        EXPECT_FALSE(button(&d, id)->isEnabled()) << id;
    for (int id : { cmd::Last, cmd::Complement, cmd::Prepared, cmd::Validate })
        EXPECT_TRUE(button(&d, id)->isEnabled()) << id;
    button(&d, 115)->click();
    EXPECT_EQ(d.windowTitle(), "Courir");
    button(&d, 1)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(history()), before);
}

TEST_F(ComplementDialogTest, ARefusedWriteKeepsTheDialogOpenWithTheText)
{
    ws.entry.exists = true;
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    std::filesystem::remove(history());
    std::filesystem::create_directory(history()); // can be neither written nor created
    edit(&d, 101)->setPlainText("nouveau");
    edit(&d, 101)->document()->setModified(true);
    button(&d, 115)->click();
    EXPECT_EQ(d.windowTitle(), "Nager"); // no move
    button(&d, 1)->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(edit(&d, 101)->toPlainText(), "nouveau");
    EXPECT_TRUE(edit(&d, 101)->document()->isModified());
    ASSERT_EQ(f.platform.messages.size(), 2u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog,
            "Les renseignements complémentaires n'ont pas pu être enregistrés dans\r\n" + history() + ".",
            "Renseignements complémentaires", MessageIcon::Exclamation, MessageButtons::Ok }));
    button(&d, 2)->click();
}

TEST_F(ComplementDialogTest, BothTextsAreNamedForScreenReadersInEitherMode)
{
    for (bool entryMode : { false, true }) {
        ws.entry.exists = entryMode;
        ComplementSession session(ws);
        ComplementDialog d(nullptr, session);
        d.show();
        EXPECT_EQ(accessibilityReport(&d), "") << entryMode;
        EXPECT_EQ(edit(&d, 101)->accessibleName(), "Modalités d'apprentissages :");
        EXPECT_EQ(edit(&d, 102)->accessibleName(), "Epreuves validant le brevet :");
        button(&d, 2)->click();
    }
}

// A card without a title gives the dialog an empty caption, its title; a screen reader
// still announces the dialog by its name.
TEST_F(ComplementDialogTest, ACardWithoutTitleHasAnEmptyCaption)
{
    setFieldText(*ws.cards.currentCard, FieldTitle, "");
    ComplementSession session(ws);
    ComplementDialog d(nullptr, session);
    d.show();
    EXPECT_EQ(d.windowTitle(), "");
    EXPECT_EQ(d.accessibleName(), "Renseignements complémentaires");
    EXPECT_EQ(accessibilityReport(&d), "");
    button(&d, 115)->click(); // "Suivante": the next card's title again
    EXPECT_EQ(d.windowTitle(), "Courir");
    EXPECT_EQ(d.accessibleName(), "");
    button(&d, 2)->click();
}

// Button 114 of the main window, once the card file has a name.
TEST(ComplementButton, OpensTheDialogOverTheCurrentCard)
{
    TempDir dir;
    FakePlatform platform;
    MainWindow w(&platform);
    EXPECT_FALSE(w.button(cmd::Complement)->isEnabled());
    platform.savePaths.push_back(dir.file("F.tvg"));
    w.dispatch(cmd::SaveAs); // "Enregistrer sous"
    ASSERT_TRUE(w.button(cmd::Complement)->isEnabled());
    bool shown = false;
    onNextModal([&](QWidget *d) {
        shown = true;
        EXPECT_EQ(d->objectName(), "dialog_6");
        EXPECT_TRUE(edit(d, 101)->isReadOnly()); // display mode
        button(d, 1)->click();
    });
    w.button(cmd::Complement)->click();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace tav::test
