// The search dialogs driven as a user does: typing, clicking, choosing; the outcome is
// checked on the cards and the history.
#include "core/search_fixture.h"
#include "search/selection.h"
#include "search/ui/qt_search_dialogs.h"
#include "session/brevet_count_search_commands.h"
#include "session/selection_commands.h"
#include "session/student_search_commands.h"
#include "session/title_search_commands.h"
#include "ui/modal_helper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using Lines = std::vector<std::string>;

// Looks up a descendant by object name; the dialogs name their controls with numbers such as
// "101". The check is an EXPECT because gtest's ASSERT macros compile only in functions returning
// void. A missing control is therefore reported with its id, and the null pointer still goes back
// to the caller.
template <typename T> T *child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// QAbstractButton is the common base of radio and push buttons, so this helper and click() serve
// both kinds.
bool checked(QWidget *w, const char *id)
{
    return child<QAbstractButton>(w, id)->isChecked();
}
// click() runs the connected slots before it returns, so the next line of a test already sees how
// the dialog reacted. On a disabled button it does nothing.
void click(QWidget *w, const char *id)
{
    child<QAbstractButton>(w, id)->click();
}

// Whether the keyboard focus is in a control (a combo box or its edit field).
bool focusReaches(QWidget *control)
{
    // Focus moves through window events, so the condition is polled instead of read once.
    // isAncestorOf covers an editable combo box, where the focus widget may be the inner line
    // edit.
    return waitFor([control] {
        QWidget *now = QApplication::focusWidget();
        return now && (now == control || control->isAncestorOf(now));
    });
}

// Gives the focus to a control of an active dialog, as a click into it would.
void focusOn(QWidget *dialog, QWidget *control)
{
    // Qt gives a widget the keyboard focus only in the active window, so activation must be
    // complete before setFocus. A failed ASSERT leaves this helper alone: the calling handler goes
    // on with the failure recorded.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(focusReaches(control));
}

QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i));
    return out;
}

QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text());
    return out;
}

// qtDialogs comes before f because members are built in declaration order and destroyed in
// reverse: the fixture receives the dialogs in its constructor, so they must exist first and
// outlive it.
struct SearchDialogsTest : ::testing::Test
{
    QtSearchDialogs qtDialogs { nullptr };
    SearchFixture f { qtDialogs };
};

// Checks that a word typed in the word field is searched as a whole word and recorded as such in
// the history.
TEST_F(SearchDialogsTest, TitleWordTypedInTheWordField)
{
    f.addTitles({ "L'art du feu", "Artisanat", "Nage", "Le feu d'art\xE9" });
    bool seen = false;
    // The handler has to be registered before searchByTitle, which stays inside the modal dialog
    // until a button closes it. The flag seen proves that the handler ran, since its checks would
    // otherwise be skipped in silence.
    onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Recherche sur le titre"));
        // "102" and "103" are checked together, so they belong to separate choices. "103" and
        // "104" exclude each other, as the checks after the focus change show.
        EXPECT_TRUE(checked(w, "103"));
        EXPECT_TRUE(checked(w, "102"));
        auto *edit = child<QLineEdit>(w, "101");
        EXPECT_EQ(edit->accessibleName(), QStringLiteral("Mot dans un titre"));
        focusOn(w, edit); // working in the word field selects "Mot dans un titre"
        EXPECT_TRUE(checked(w, "104"));
        EXPECT_FALSE(checked(w, "103"));
        QTest::keyClicks(edit, QStringLiteral("art"));
        click(w, "1");
    });
    searchByTitle(f.ws);
    ASSERT_TRUE(seen);
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    // "Artisanat" is left out because letters follow "art". In "d'art\xE9" the word counts as
    // whole: the apostrophe ends what comes before it, and the byte \xE9 is not taken as a letter
    // that continues it.
    EXPECT_EQ(f.levelTitles(1), (Lines { "L'art du feu", "Le feu d'art\xE9" }));
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Intitul\xE9 =  art" }));
    EXPECT_EQ(f.ws.search.history.front().kind, kind::TitleWholeWord);
}

// A title in the title combo box must match in letter case: "nage" finds no card and leaves the
// dialog open, and "Nage" picked from the list then succeeds in the same dialog.
TEST_F(SearchDialogsTest, TitleTypedInOtherLettersFindsNothingThenChosenFromTheList)
{
    // "\xC9" stands in a literal of its own because c is a hexadecimal digit: in "\xC9cole" the
    // escape would swallow it.
    f.addTitles({ "Nage", "Artisanat",
        "\xC9"
        "cole",
        "L'art du feu" });
    onNextModal([&](QWidget *w) {
        auto *combo = child<QComboBox>(w, "105");
        // The list is sorted, not in card order, and É sorts as E. By byte value \xC9 would come
        // after N and put "École" last.
        EXPECT_EQ(
            items(combo), (QStringList { "Artisanat", QStringLiteral("École"), "L'art du feu", "Nage" }));
        focusOn(w, combo);
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("nage"));
        click(w, "1");
        // The fake platform records the message instead of showing a box, so click() returns and
        // the handler can go on with the dialog.
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée",
                "Recherche sur le titre", MessageIcon::Exclamation, MessageButtons::Ok }));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(focusReaches(combo));
        // findText compares exactly and with case by default, so it returns the entry's own index,
        // or -1 if the list lacks it.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Nage")));
        click(w, "1");
    });
    searchByTitle(f.ws);
    EXPECT_EQ(f.levelTitles(1), (Lines { "Nage" }));
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Intitul\xE9 =  Nage" }));
}

// The class is what follows the dot in the student file name. Card C has no student and adds
// nothing to the lists; CM2, shared by A and D, is listed once.
TEST_F(SearchDialogsTest, StudentDialogByClass)
{
    f.add({ "A", "ELEVEA.CM2" });
    f.add({ "B", "ELEVEA.CM2B" });
    f.add({ "C", "" });
    f.add({ "D", "ELEVEB.CM2" });
    onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sélection par l'Elève"));
        EXPECT_EQ(
            items(child<QComboBox>(w, "101")), (QStringList { "ELEVEA.CM2", "ELEVEA.CM2B", "ELEVEB.CM2" }));
        auto *classes = child<QComboBox>(w, "103");
        EXPECT_EQ(classes->accessibleName(), QStringLiteral("Classe"));
        EXPECT_EQ(items(classes), (QStringList { "CM2", "CM2B" }));
        EXPECT_TRUE(checked(w, "102"));
        // Working in the class combo selects "Classe"; OK with a class that is not listed
        // does nothing.
        focusOn(w, classes);
        EXPECT_TRUE(checked(w, "104"));
        EXPECT_FALSE(checked(w, "102"));
        QTest::keyClicks(classes->lineEdit(), QStringLiteral("CM3"));
        click(w, "1");
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(f.platform.messages.empty());
        // The radio buttons send the focus to their combo box.
        click(w, "102");
        EXPECT_TRUE(focusReaches(child<QComboBox>(w, "101")));
        click(w, "104");
        EXPECT_TRUE(focusReaches(classes));
        // Clears the "CM3" left by the first try, which the new keystrokes could otherwise join.
        classes->setEditText(QString());
        QTest::keyClicks(classes->lineEdit(), QStringLiteral("CM2"));
        click(w, "1");
    });
    searchByStudent(f.ws);
    // "CM2B" begins with "CM2" but B is not selected: the class is compared whole, not as a
    // prefix.
    EXPECT_EQ(f.levelTitles(1), (Lines { "A", "D" }));
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Classe = CM2" }));
}

// Four cards with the counts 3, 12, 40 and 7 give the label its limits, min 3 and max 40, and make
// the result of a comparison easy to foresee.
TEST_F(SearchDialogsTest, BrevetCountDialog)
{
    for (std::uint16_t count : { 3, 12, 40, 7 })
        f.add({ "Carte " + std::to_string(count), "", count });
    onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sélection par nombre de brevets"));
        EXPECT_EQ(child<QLabel>(w, "100")->text(), QStringLiteral("Nombre de brevets (min 3   Max 40)"));
        auto *signs = child<QComboBox>(w, "200");
        EXPECT_EQ(items(signs), (QStringList { " =", " #", " >", " <", " >=", " <=" }));
        EXPECT_EQ(signs->currentIndex(), 0);
        auto *number = child<QLineEdit>(w, "101");
        click(w, "1"); // nothing typed yet: nothing happens
        EXPECT_TRUE(w->isVisible());
        QTest::keyClicks(number, QStringLiteral("1a2"));
        EXPECT_EQ(number->text(), QStringLiteral("12")); // only digits are accepted
        // The typing goes on after "12" and would make "123456"; the field stops at five digits
        // and drops the 6.
        QTest::keyClicks(number, QStringLiteral("3456"));
        EXPECT_EQ(number->text(), QStringLiteral("12345"));
        number->setText(QStringLiteral("12"));
        // Index 4 is " >=" in the list checked above, so 12 itself is kept along with 40, while 3
        // and 7 fall out.
        signs->setCurrentIndex(4);
        click(w, "1");
    });
    searchByBrevetCount(f.ws);
    EXPECT_EQ(f.levelTitles(1), (Lines { "Carte 12", "Carte 40" }));
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Nombre de brevets  >= 12" }));
}

// Level 1 is first built with "> 10", which keeps 12 and 40. Its search is then reopened from the
// level dialog, tried with a criterion that finds nothing, and cancelled; the level must come back
// with the same cards.
TEST_F(SearchDialogsTest, ModifyLevelShowsTheHistoryAndCancelRestoresTheLevel)
{
    for (std::uint16_t count : { 3, 12, 40, 7 })
        f.add({ "Carte " + std::to_string(count), "", count });
    onNextModal([&](QWidget *w) {
        child<QLineEdit>(w, "101")->setText(QStringLiteral("10"));
        child<QComboBox>(w, "200")->setCurrentIndex(2);
        click(w, "1");
    });
    searchByBrevetCount(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    // Kept to compare card by card afterwards, since an equal count alone would not prove that the
    // same cards are back.
    const std::vector<int> ranks = f.ranks(1);

    onNextModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Modifier le niveau"));
        auto *levels = child<QListWidget>(w, "103");
        EXPECT_EQ(items(levels), (QStringList { "Niveau 1" }));
        EXPECT_EQ(levels->currentRow(), 0);
        // The handlers nest because the dialogs do: this one is registered just before the click
        // that opens the history, while the level dialog is still open beneath it.
        onNextModal(
            [&](QWidget *h) {
                EXPECT_EQ(h->windowTitle(), QStringLiteral("Historique de la recherche"));
                EXPECT_EQ(items(child<QListWidget>(h, "101")),
                    (QStringList { "Niveau 1", "Nombre de brevets  > 10" }));
                // Ids are local to a dialog: "110" opens the history in the level dialog, but here
                // it names another button, which is disabled.
                EXPECT_FALSE(child<QAbstractButton>(h, "110")->isEnabled());
                click(h, "1");
            },
            w);
        click(w, "110");
        EXPECT_TRUE(w->isVisible()); // Historique does not close the dialog
        // The search of level 1 opens filled with its criterion; Annuler.
        onNextModal(
            [&](QWidget *s) {
                EXPECT_EQ(child<QLineEdit>(s, "101")->text(), QStringLiteral("10"));
                EXPECT_EQ(child<QComboBox>(s, "200")->currentIndex(), 2);
                // The highest count is 40, so "> 100" matches no card. The search dialog reports
                // it and stays open, which leaves "2" to be clicked.
                child<QLineEdit>(s, "101")->setText(QStringLiteral("100")); // nothing found
                click(s, "1");
                EXPECT_EQ(f.platform.messages.size(), 1u);
                click(s, "2");
            },
            w);
        click(w, "1");
    });
    modifyLevel(f.ws);

    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ranks(1), ranks);
    EXPECT_EQ(f.ws.cards.levelCount[1], 2u);
    // The cancelled search still leaves its trace: a "Reprise" line, then the old criterion again.
    // The failed "> 100" is not recorded.
    EXPECT_EQ(f.history(),
        (Lines { "Niveau 1", "Nombre de brevets  > 10", "Reprise au niveau 1", "Nombre de brevets  > 10" }));
}

// Cancelling in the level dialog itself, before any search is reopened, must not even add the
// "Reprise" line seen in the previous test.
TEST_F(SearchDialogsTest, ModifyLevelAnnulerChangesNothing)
{
    for (std::uint16_t count : { 3, 12, 40, 7 })
        f.add({ "Carte " + std::to_string(count), "", count });
    onNextModal([&](QWidget *w) {
        child<QLineEdit>(w, "101")->setText(QStringLiteral("10"));
        child<QComboBox>(w, "200")->setCurrentIndex(2);
        click(w, "1");
    });
    searchByBrevetCount(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);

    onNextModal([&](QWidget *w) { click(w, "2"); });
    modifyLevel(f.ws);
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Nombre de brevets  > 10" }));
}

} // namespace
} // namespace tav::test
