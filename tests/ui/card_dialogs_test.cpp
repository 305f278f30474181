// The card dialogs driven as a user does: the sort keys ("dialog_3", Classement des fiches), the deletion
// ("dialog_7", Suppression d'une fiche), the duplication's input dialog and Goto ("dialog_35", Atteindre la
// fiche); and the outside library told of each card file in use.
#include "app/card_entry_view.h"
#include "app/main_window.h"
#include "modal_helper.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::onNextModal;

// Takes the order from cards.sorted() and copies each title into a string of its own, so the
// result can be compared as one vector and does not depend on the records afterwards.
std::vector<std::string> sortedTitles(const Workspace &ws)
{
    std::vector<std::string> out;
    for (const CardRecord *c : ws.cards.sorted())
        out.emplace_back(fieldView(*c, FieldTitle));
    return out;
}

// A main window in data-entry mode with cards of the given titles, in file order.
void typeCards(MainWindow &w, const std::vector<std::string> &titles)
{
    // The title field is looked up in the entry view, so the window has to be in data-entry mode
    // before the loop starts.
    w.dispatch(cmd::DataEntryMode);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // A new window already holds one card, which takes the first title; a new card is asked
        // for from the second title on. Three titles thus give two NewCard commands and three
        // cards, and the last one typed is left current.
        if (i > 0)
            w.dispatch(cmd::NewCard);
        // The field is found by its object name after each NewCard, so no pointer is carried from
        // one card to the next. The result is not tested for null: a renamed field stops the test
        // here.
        QLineEdit *title = w.entryView()->findChild<QLineEdit *>("503");
        title->clear();
        QTest::keyClicks(title, QString::fromStdString(titles[i]));
    }
}

// An ASSERT in a void helper leaves that helper alone. If the text is missing or appears twice,
// the failure is recorded and the calling test goes on with the old current item.
void select(QListWidget *list, const QString &text)
{
    QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items[0]);
}

// Copies the rows by value, which lets a test compare them after the dialog and its list are gone.
QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

TEST(SortKeysDialog, AddInsertRemoveThenOkSortsTheCards)
{
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    typeCards(w, { "Lecture", "ABC", "lecture" });
    QStringList availableAtStart, chosenAtEnd;
    // The handler is set up before the command is dispatched, because the dispatch does not return
    // until the dialog has closed. What the handler notes in the captured variables is checked
    // after that.
    onNextModal([&](QWidget *d) {
        auto *available = d->findChild<QListWidget *>("101");
        auto *chosen = d->findChild<QListWidget *>("102");
        availableAtStart = texts(available);
        select(available, QString::fromUtf8("Année :"));
        QTest::mouseClick(d->findChild<QPushButton *>("110"), Qt::LeftButton); // Ajouter
        select(available, QString::fromUtf8("Intitulé :"));
        // Insérer puts the new key before the current row. With Année alone in the list, row 0 is
        // Année, and the list becomes Intitulé, Année; Année is then row 1, the row made current
        // for Supprimer below.
        chosen->setCurrentRow(0);
        QTest::mouseClick(d->findChild<QPushButton *>("111"), Qt::LeftButton); // Insérer before Année
        chosen->setCurrentRow(1);
        QTest::mouseClick(d->findChild<QPushButton *>("112"), Qt::LeftButton); // Supprimer Année
        chosenAtEnd = texts(chosen);
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::SortCards);
    EXPECT_EQ(availableAtStart.size(), 9);
    EXPECT_EQ(availableAtStart.front(), QString::fromUtf8("Numéro :"));
    EXPECT_EQ(availableAtStart.back(), QString::fromUtf8("Créateur :"));
    EXPECT_EQ(chosenAtEnd, QStringList { QString::fromUtf8("Intitulé :") });
    const HeaderRecord &h = *w.workspace().cards.header;
    // Fatal, since the first sort key is worth reading only when the header counts one.
    ASSERT_EQ(h.sortKeyCount, 1);
    EXPECT_EQ(h.sortKeys[0], FieldTitle);
    // One key: equal titles (ignoring case) in reverse file order, after ABC.
    EXPECT_EQ(sortedTitles(w.workspace()), (std::vector<std::string> { "ABC", "lecture", "Lecture" }));
    EXPECT_TRUE(w.workspace().cards.fileModified);

    // Reopened, the dialog shows the key chosen; Annuler changes nothing.
    onNextModal([&](QWidget *d) {
        EXPECT_EQ(texts(d->findChild<QListWidget *>("102")), QStringList { QString::fromUtf8("Intitulé :") });
        // A key in use is taken out of the available list: nine fields at the start less the one
        // chosen leaves eight.
        EXPECT_EQ(d->findChild<QListWidget *>("101")->count(), 8);
        QTest::mouseClick(d->findChild<QPushButton *>("2"), Qt::LeftButton);
    });
    w.dispatch(cmd::SortCards);
    EXPECT_EQ(w.workspace().cards.header->sortKeyCount, 1);
}

TEST(DeleteCardDialog, NoKeepsItOpenThenYesRemovesTheCard)
{
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    typeCards(w, { "Lecture", "Calcul", "Dessin" });
    Workspace &ws = w.workspace();
    w.dispatch(cmd::Previous); // back to Calcul
    ASSERT_EQ(fieldView(*ws.cards.currentCard, FieldTitle), "Calcul");

    // The answers are used up in order, one for each confirmation: the first OK gets No, the
    // second gets Yes.
    platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
    bool stillOpenAfterNo = false, choiceKept = false, mentionCheckedAtStart = false;
    onNextModal([&](QWidget *d) {
        mentionCheckedAtStart = d->findChild<QRadioButton *>("101")->isChecked();
        // Moves the choice away from the button checked at the start. If the dialog reset itself
        // after the No, choiceKept would come out false.
        d->findChild<QRadioButton *>("102")->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton); // confirmation: No
        // Read between the two clicks, the one moment at which a refused deletion can be told from
        // an accepted one.
        stillOpenAfterNo = d->isVisible();
        choiceKept = d->findChild<QRadioButton *>("102")->isChecked();
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton); // confirmation: Yes
    });
    w.dispatch(cmd::DeleteCard);
    EXPECT_TRUE(mentionCheckedAtStart);
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_TRUE(choiceKept);
    // Stops the test before at(0) if no message was recorded. Two messages mean that the second OK
    // asked again rather than reusing the first answer.
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Confirmation de la suppression",
            "Suppression de la fiche", MessageIcon::Question, MessageButtons::YesNo }));
    EXPECT_EQ(ws.cards.cardCount, 2u);
    // No sort key has been chosen in this test, so the cards come in file order: Lecture before
    // Dessin is the order of typing, not of the alphabet.
    EXPECT_EQ(sortedTitles(ws), (std::vector<std::string> { "Lecture", "Dessin" }));
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldTitle), "Dessin"); // its successor
}

TEST(DuplicateInput, AcceptsTwoDigitsOnlyAndMakesThatManyCopies)
{
    MainWindow w; // the real input dialog
    w.show();
    typeCards(w, { "Natation" });
    QString typed;
    // No fake platform is given to this window, so the handler meets the dialog a user would see
    // and has to close it itself.
    onNextModal([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QString("Dupliquer la fiche"));
        auto *edit = d->findChild<QLineEdit *>("101");
        EXPECT_EQ(edit->text(), QString("1"));
        edit->selectAll();
        // Traced key by key: 3 is taken, x is refused, 4 is taken, and 5 would be a third digit,
        // so the field ends as 34.
        QTest::keyClicks(edit, "3x45"); // letters refused, at most two digits
        typed = edit->text();
        // Replaces the 34 before OK, so that three copies are made: the original and three copies
        // give the four cards expected below.
        edit->setText("3");
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::DuplicateCard);
    EXPECT_EQ(typed, QString("34"));
    Workspace &ws = w.workspace();
    EXPECT_EQ(ws.cards.cardCount, 4u);
    // The number is right-aligned in six characters, five blanks and the digit. The current card
    // is number 4, so the command leaves the user on the last of the cards.
    EXPECT_EQ(fieldView(*ws.cards.currentCard, FieldNumber), "     4");
    EXPECT_EQ(sortedTitles(ws), (std::vector<std::string>(4, "Natation")));
    ws.cards.fileModified = false; // nothing to ask when the window closes
}

TEST(GotoDialog, EmptyStaysOpenUnknownWarnsKnownMoves)
{
    test::FakePlatform platform;
    MainWindow w(&platform);
    w.show();
    typeCards(w, { "Lecture", "Calcul", "Dessin" });
    bool openAfterEmpty = false, openAfterUnknown = false;
    onNextModal([&](QWidget *d) {
        auto *edit = d->findChild<QLineEdit *>("101");
        auto *ok = d->findChild<QPushButton *>("1");
        // The field is still empty at this first OK. It must keep the dialog open without a
        // message, which the count of one message after the dialog confirms.
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterEmpty = d->isVisible();
        QTest::keyClicks(edit, "9");
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterUnknown = d->isVisible();
        // Without this the next key would be added to the 9 and the dialog would look for card 92.
        edit->clear();
        QTest::keyClicks(edit, "2");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    w.dispatch(cmd::Goto);
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_TRUE(openAfterUnknown);
    // One message for three presses of OK: it belongs to the unknown number 9, neither to the
    // empty field nor to the known number 2.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Atteindre la fiche",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    // Typing left Dessin, the third card, current, so finding Calcul here shows that Goto moved to
    // card 2.
    EXPECT_EQ(fieldView(*w.workspace().cards.currentCard, FieldTitle), "Calcul");
}

TEST(OutsideLibrary, IsToldOfEachCardFileInUse)
{
    test::TempDir dir;
    test::FakePlatform platform;
    std::string path = dir.file("ecole.tvg");
    {
        // The window lives in a block of its own, so it is destroyed before the calls are compared
        // and anything reported while it closes is counted. The platform is declared outside
        // because the window works through a pointer to it.
        MainWindow w(&platform);
        w.show();
        // The path is queued before the command that asks for it. Saving comes first so that a
        // file exists for the Open further down.
        platform.savePaths.push_back(path);
        w.dispatch(cmd::SaveAs);
        w.dispatch(cmd::New);
        platform.openPaths.push_back(path);
        w.dispatch(cmd::Open);
    }
    using P = std::optional<std::string>;
    // The whole vector is compared, so the number and the order of the calls matter as well as
    // their values. The path appears once, although both SaveAs and Open were given it.
    EXPECT_EQ(
        platform.outsideLibraryCalls, (std::vector<P> { std::nullopt, std::nullopt, P(path), std::nullopt }));
}

} // namespace
} // namespace tav

namespace tav {
namespace {

TEST(DocMenu, AboutAndMemoryDialogsShowTheirTexts)
{
    test::FakePlatform platform;
    // Set to a value with nine different digits, so a figure that was rounded, grouped or cut
    // short in the dialog would not match.
    platform.memory = 123456789;
    MainWindow w(&platform);
    w.show();
    QString version, caption, memory;
    test::onNextModal([&](QWidget *d) {
        caption = d->windowTitle();
        version = d->findChild<QLabel *>("400")->text();
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::About);
    EXPECT_EQ(caption, QString("Tavornex"));
    EXPECT_EQ(version, QString("Version 01-10-00"));
    // A handler serves one dialog, so a second one is set up for the next command. It writes to
    // the same caption variable, which is why the first caption is checked before this point.
    test::onNextModal([&](QWidget *d) {
        caption = d->windowTitle();
        memory = d->findChild<QLineEdit *>("101")->text();
        QTest::mouseClick(d->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::Memory);
    EXPECT_EQ(caption, QString::fromUtf8("Taille mémoire"));
    EXPECT_EQ(memory, QString("123456789"));
}

} // namespace
} // namespace tav
