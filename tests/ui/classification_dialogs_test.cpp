// The classification dialogs driven as a user does: choosing sections and levels with the
// mouse, the Rang with the scroll bar's arrows, OK and Annuler; the outcome is checked on
// the card, the header and the searches.
#include "banks/classification_bank.h"
#include "banks/ui/bank_file_chooser.h"
#include "banks/ui/qt_classification_dialogs.h"
#include "core/classification_fixture.h"
#include "search/cotation_search.h"
#include "search/ui/qt_search_dialogs.h"
#include "session/classification_bank_commands.h"
#include "session/classification_commands.h"
#include "session/cotation_search_commands.h"
#include "session/criteria_search_commands.h"
#include "ui/modal_helper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// A missing widget is recorded as a failure with its id, yet null is still returned. The callers
// use the result at once, so the id in the message tells which lookup went wrong.
template <typename T> T *child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// Gives the rows as they are now. The lists are filled again after each choice, so the tests call
// it anew each time.
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text());
    return out;
}

// Clicks the item of the list whose text is `text`, then lets the dialog act on it.
void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // The rectangle of an item is relative to the visible part of the list, so an item further
    // down has to be scrolled into view before its centre can be clicked.
    list->scrollToItem(found[0]);
    // The click goes to the viewport, the child widget that receives the mouse events of a list
    // view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    // The dialog changes its lists after a click. Both rounds let that finish before the test
    // reads them, the second one taking up events posted during the first.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Presses the scroll bar's line-down (Key_Down) or line-up (Key_Up) arrow `times` times.
void pressArrow(QScrollBar *bar, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(bar, key);
}

struct ClassificationDialogsTest : ::testing::Test
{
    // The two sets of dialogs come before the fixture because it is built from them and must be
    // destroyed first.
    QtClassificationDialogs qtDialogs { nullptr };
    QtSearchDialogs qtSearch { nullptr };
    ClassificationFixture f { qtDialogs, qtSearch };

    // A file whose first card has the Cote 796, a Rang of 5 and the bank beside it.
    explicit ClassificationDialogsTest(std::vector<std::string> sections = artsAndSciences())
    {
        // The bank is written next to the card file before that file is opened, so the sections
        // are there when the dialogs need them.
        BankLayout { 1, { 0x000000FF, 0x00FF0000 }, {}, std::move(sections) }.write(
            f.dir.file("stdclass.tcs"));
        CardFileLayout fileLayout;
        // With a Rang of 5 and the Cote 796, a chosen section goes after one blank: characters 1
        // to 3 are kept, 4 is blank, and the class letter is the fifth.
        fileLayout.header.markCharPos = 5;
        fileLayout.cards = { coteCard(0, "Chant", "796"), coteCard(1, "Herbier", "SB 12"),
            coteCard(2, "Peinture", "ABP") };
        f.open(fileLayout);
        // Cleared after opening, so that each test can tell whether the dialog itself modified the
        // file.
        f.ws.cards.fileModified = false;
    }
    // Reads the current card at each call, so after a search it gives the card found and not the
    // one the test began with.
    CardRecord &card() { return *f.ws.cards.currentCard; }
};

TEST_F(ClassificationDialogsTest, CotationBuildsTheCoteByWalkingTheSections)
{
    onNextModal([](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), "Cotation");
        auto *cote = child<QLineEdit>(d, "101");
        auto *rang = child<QLineEdit>(d, "104");
        auto *levels = child<QListWidget>(d, "102");
        auto *sections = child<QListWidget>(d, "103");
        EXPECT_EQ(cote->accessibleName(), "Cote :");
        EXPECT_EQ(sections->accessibleName(), "Sections :");
        EXPECT_TRUE(cote->isReadOnly());
        // The list of sections has the focus, and nothing is chosen until the user chooses.
        d->activateWindow();
        QApplication::processEvents();
        // The dialog shows the Cote filled up with blanks to 30 characters, while the card gives
        // it back without them, as the checks after the dialog show.
        EXPECT_EQ(cote->text(), QString("796").leftJustified(30));
        EXPECT_TRUE(levels->count() == 0);
        EXPECT_EQ(rang->text(), "5");
        EXPECT_EQ(items(sections), (QStringList { "A Arts", "S Sciences" }));

        clickItem(sections, "A Arts");
        EXPECT_EQ(items(levels), QStringList { "Niveau 1" });
        EXPECT_EQ(items(sections), (QStringList { "AB Beaux-arts", "AM Musique" }));
        // The first letter went to position 5 and the list now shows the sections under A, so this
        // click writes the B at position 6.
        clickItem(sections, "AB Beaux-arts");
        EXPECT_EQ(cote->text(), QString("796 AB").leftJustified(30));
        EXPECT_EQ(items(levels), (QStringList { "Niveau 1", "Niveau 2" }));

        // Back to the second level: its character is blank again.
        clickItem(levels, "Niveau 2");
        EXPECT_EQ(cote->text(), QString("796 A").leftJustified(30));
        EXPECT_EQ(items(levels), QStringList { "Niveau 1" });
        EXPECT_EQ(items(sections), (QStringList { "AB Beaux-arts", "AM Musique" }));
        clickItem(sections, "AM Musique");
        EXPECT_EQ(cote->text(), QString("796 AM").leftJustified(30));
        // OK is what writes the Cote to the card; until then the walk changes the dialog's own
        // text.
        child<QAbstractButton>(d, "1")->click();
    });
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(card(), FieldClassCode), "796 AM");
    // Classes are numbered from 0 in the order of the bank: A is 0, and S, checked in the next
    // test, is 1.
    EXPECT_EQ(card().classIndex, 0);
    EXPECT_EQ(card().markKind, 1);
    EXPECT_EQ(f.ws.cards.header->markCharPos, 5);
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST_F(ClassificationDialogsTest, TheRangArrowsStayWithinOneAndTwentyAndAnnulerKeepsAll)
{
    onNextModal([](QWidget *d) {
        auto *rang = child<QLineEdit>(d, "104");
        auto *bar = child<QScrollBar>(d, "105");
        // From 5, twenty presses would lead to 25, so the value must stop at 20. The 25 presses
        // back would lead to -5 and must stop at 1.
        pressArrow(bar, Qt::Key_Down, 20);
        EXPECT_EQ(rang->text(), "20");
        pressArrow(bar, Qt::Key_Up, 25);
        EXPECT_EQ(rang->text(), "1");
        clickItem(child<QListWidget>(d, "103"), "S Sciences");
        // At Rang 1 the class letter takes the place of the first character, so 796 becomes S96.
        EXPECT_EQ(child<QLineEdit>(d, "101")->text(), QString("S96").leftJustified(30));
        child<QAbstractButton>(d, "2")->click();
    });
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(card(), FieldClassCode), "796");
    EXPECT_EQ(f.ws.cards.header->markCharPos, 5);
    EXPECT_FALSE(f.ws.cards.fileModified);

    // OK after moving the Rang stores it, and the section chosen goes where it points.
    onNextModal([](QWidget *d) {
        // Two presses from 5 give 7, which also shows that the cancelled dialog did not leave its
        // 1 behind. The S then stands at position 7, after 796 and three blanks.
        pressArrow(child<QScrollBar>(d, "105"), Qt::Key_Down, 2);
        clickItem(child<QListWidget>(d, "103"), "S Sciences");
        child<QAbstractButton>(d, "1")->click();
    });
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(card(), FieldClassCode), "796   S");
    EXPECT_EQ(f.ws.cards.header->markCharPos, 7);
    EXPECT_EQ(card().classIndex, 1);
}

TEST_F(ClassificationDialogsTest, CotationSearchTakesItsWordFromTheClassificationDialog)
{
    onNextModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Sélection par la Cotation"));
        auto *word = child<QLineEdit>(d, "101");
        auto *rang = child<QLineEdit>(d, "102");
        EXPECT_EQ(rang->text(), "5");
        // Four presses from 5 bring the Rang to 1, so the word is compared from the start of the
        // Cote.
        pressArrow(child<QScrollBar>(d, "103"), Qt::Key_Up, 4);
        EXPECT_EQ(rang->text(), "1");
        onNextModal(
            [](QWidget *pick) {
                EXPECT_EQ(pick->windowTitle(), "Classification");
                auto *sections = child<QListWidget>(pick, "103");
                clickItem(sections, "A Arts");
                clickItem(sections, "AB Beaux-arts");
                // Going back to the second level takes away the B chosen just before, so the word
                // handed back is A and not AB.
                clickItem(child<QListWidget>(pick, "102"), "Niveau 2");
                EXPECT_EQ(child<QLineEdit>(pick, "101")->text(), "A");
                child<QAbstractButton>(pick, "1")->click();
            },
            d);
        // This click returns when the Classification dialog has closed, so the word can be read on
        // the next line.
        child<QAbstractButton>(d, "110")->click();
        EXPECT_EQ(word->text(), "A");
        child<QAbstractButton>(d, "1")->click();
        EXPECT_FALSE(d->isVisible());
        // The search has already run when OK returns, while the handler is still active. Of the
        // Cotes 796, SB 12 and ABP, one begins with A.
        EXPECT_EQ(f.ws.cards.levelCount[1], 1u);
    });
    searchByCotation(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(fieldView(*f.ws.cards.currentCard, FieldTitle), "Peinture");
}

TEST_F(ClassificationDialogsTest, OtherCriteriaWithTwoFieldsAndTheirSigns)
{
    CardRecord *c = f.ws.cards.firstCard();
    // The pairs go to the cards in file order: Chant gets Jeu and Marie, Herbier gets Jeu and
    // Paul, Peinture gets Sport and Marie.
    const char *values[][2] = { { "Jeu", "Marie" }, { "Jeu", "Paul" }, { "Sport", "Marie" } };
    for (auto &v : values) {
        setFieldText(*c, FieldIndex1, v[0]);
        setFieldText(*c, FieldCreator, v[1]);
        c->listedFlag[FieldIndex1] = c->listedFlag[FieldCreator] = 1;
        // There are as many pairs as cards, so the step after the last card is not followed by
        // another use of the pointer.
        c = CardList::nextInFile(c);
    }
    onNextModal([](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Critères de sélection"));
        auto *index1 = child<QComboBox>(d, "101");
        auto *creator = child<QComboBox>(d, "105");
        EXPECT_EQ(index1->accessibleName(), "Index1 :");
        EXPECT_EQ(creator->accessibleName(), QString::fromUtf8("Créateur :"));
        // findText gives the row, so this checks both that the value is listed and that it comes
        // first.
        EXPECT_EQ(index1->findText("Jeu"), 0);
        index1->setFocus();
        QTest::keyClicks(index1->lineEdit(), "jeu"); // other letter case: listed, compared as typed
        child<QAbstractButton>(d, "1")->click();
        EXPECT_TRUE(d->isVisible()); // "Aucune fiche trouvée"
        // The refused word is still in the field and new keys would be added to it.
        index1->lineEdit()->clear();
        QTest::keyClicks(index1->lineEdit(), "Jeu");
        QTest::keyClicks(creator->lineEdit(), "Paul");
        // The sign turns the second condition round: Index1 must be Jeu and Créateur must not be
        // Paul. Herbier fails the second, Peinture the first, and Chant alone remains.
        child<QComboBox>(d, "205")->setCurrentIndex(1); // " #"
        child<QAbstractButton>(d, "1")->click();
    });
    searchByCriteria(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ws.cards.levelCount[1], 1u);
    EXPECT_EQ(fieldView(*f.ws.cards.currentCard, FieldTitle), "Chant");
}

TEST_F(ClassificationDialogsTest, TheKeyboardWalksTheSectionsFromTheFirstLine)
{
    onNextModal([](QWidget *d) {
        auto *sections = child<QListWidget>(d, "103");
        // The keys are meant for the focused list, and it can have the focus only once the window
        // is active; both are waited for before the first key.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        sections->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([sections] { return sections->hasFocus(); }));
        QApplication::processEvents();
        // The focus alone has chosen nothing, so the first Down takes the first line rather than
        // the second.
        QTest::keyClick(sections, Qt::Key_Down); // the first class, A Arts
        QApplication::processEvents();
        // The list now holds the sections under A with none chosen, so Down again takes the first
        // line. The events in between must be handled first, or the key would reach the old list.
        QTest::keyClick(sections, Qt::Key_Down); // its first section, AB Beaux-arts
        QApplication::processEvents();
        EXPECT_EQ(child<QLineEdit>(d, "101")->text(), QString("796 AB").leftJustified(30));
        QTest::keyClick(d, Qt::Key_Return); // OK is the default button
    });
    classifyCard(f.ws);
    EXPECT_EQ(fieldView(card(), FieldClassCode), "796 AB");
}

TEST(BankConfigurationDialog, ShowsBothBankNames)
{
    QtClassificationDialogs qt(nullptr);
    // No card file is opened here, so the names shown are the ones a session has from the start.
    ClassificationFixture f(qt);
    onNextModal([](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), "Configuration des banques");
        EXPECT_EQ(child<QLabel>(d, "101")->text(), "stdmcle.tmc");
        EXPECT_EQ(child<QLabel>(d, "102")->text(), "stdclass.tcs");
        EXPECT_EQ(child<QLabel>(d, "102")->accessibleName(), "Classification :");
        child<QAbstractButton>(d, "1")->click();
    });
    showBankConfiguration(f.ws);
}

TEST(BankFileChooser, AcceptsANameOfTheListInAnyLetterCase)
{
    BankFileChooser chooser(nullptr, "/tmp", { "stdclass.tcs", "Images.tcs" });
    // Shown without a modal loop of its own, so the test drives the dialog directly and needs no
    // handler.
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), "Ouvrir un fichier");
    auto *name = child<QLineEdit>(&chooser, "100");
    auto *files = child<QListWidget>(&chooser, "102");
    // The names were given in the other order, so the chooser sorts them itself.
    EXPECT_EQ(items(files), (QStringList { "Images.tcs", "stdclass.tcs" }));
    // A name that is not in the list keeps the dialog open, even when its extension fits.
    QTest::keyClicks(name, "autre.tcs");
    child<QAbstractButton>(&chooser, "1")->click();
    EXPECT_TRUE(chooser.isVisible());
    clickItem(files, "Images.tcs");
    EXPECT_EQ(name->text(), "Images.tcs");
    name->clear();
    QTest::keyClicks(name, "STDCLASS.TCS");
    child<QAbstractButton>(&chooser, "1")->click();
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    // The name comes back as typed, not as the list spells it, so whoever uses it has to compare
    // without regard to letter case.
    EXPECT_EQ(chooser.chosenName(), "STDCLASS.TCS");
}

} // namespace
} // namespace tav::test
