// The offerer dialogs driven as a user does: the offerers of a card ("dialog_2", Offreurs), the links between
// offerers ("dialog_20" (Lien entre offreurs) with "dialog_26" (Offreurs liés)) and the search by offerers
// ("dialog_11" (Sélection par offreurs) with "dialog_37"); the outcome is checked on the cards and the bank.
#include "core/offerer_fixture.h"
#include "core/search_fixture.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "banks/ui/qt_offerer_dialogs.h"
#include "search/ui/qt_search_dialogs.h"
#include "session/card_offerer_commands.h"
#include "session/card_views.h"
#include "session/offerer_bank_commands.h"
#include "session/offerer_search_commands.h"
#include "support/temp_dir.h"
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

using Names = std::vector<std::string>;

// Searches all descendants for both the type and the object name, which in these dialogs is a
// control number written as text. It uses EXPECT because gtest's ASSERT needs a function returning
// void; the id in the message tells which control was not found.
template <typename T> T *child(QWidget *w, const char *id)
{
    T *c = w->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}
// Going through QAbstractButton lets one helper serve push buttons and check boxes. The click is
// delivered before the call returns, so a button that opens a nested dialog holds the test here
// until that dialog closes. Qt ignores the click on a disabled button.
void click(QWidget *w, const char *id)
{
    child<QAbstractButton>(w, id)->click();
}
QStringList items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text());
    return out;
}
// Selects the line of a list as a click on it would.
void select(QListWidget *list, const QString &text)
{
    // The whole text has to match, so a line shown as "Club*" is not found under "Club"; callers
    // pass the mark too.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Moves the current line and the selection together, so a dialog listening to either one
    // reacts.
    list->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
}
// Sends one key event per character, so the dialog sees the text grow as under a user's hands,
// which setText would not do. Clearing first keeps an earlier entry from being prefixed to the new
// one.
void type(QWidget *w, const char *id, const QString &text)
{
    auto *edit = child<QLineEdit>(w, id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Cards A: Mairie, B: Club, C: Ecole, D: (none); bank Mairie -> Club, Club -> Ecole, and
// ATELIER without links.
struct OffererDialogsTest : ::testing::Test
{
    // The two dialog objects come before the fixture because it is built from them, and members
    // are initialized in order of declaration.
    QtOffererDialogs qtDialogs { nullptr };
    QtSearchDialogs searchDialogs { nullptr };
    SearchFixture f { qtDialogs, searchDialogs };

    OffererDialogsTest()
    {
        const std::vector<std::pair<const char *, const char *>> cards
            = { { "A", "Mairie" }, { "B", "Club" }, { "C", "Ecole" }, { "D", nullptr } };
        for (const auto &[title, offerer] : cards) {
            CardRecord &c = f.add({ title });
            if (offerer)
                attachOfferer(f.ws.cards, c, offerer);
        }
        // The bank is filled apart from the cards and in this order, which bank() gives back:
        // Mairie is 0 and ATELIER is 3. The names must be there before the links below, which
        // dereference what find returns.
        for (const char *n : { "Mairie", "Club", "Ecole", "ATELIER" })
            addBankOfferer(f.ws, n);
        OffererBank &bank = f.ws.banks.offerers;
        addOffererLink(bank, *bank.find("Mairie"), *bank.find("Club"));
        addOffererLink(bank, *bank.find("Club"), *bank.find("Ecole"));
        // offererBankModified returns a reference to the flag. It is cleared so that a test sees
        // the changes of its own commands and not those of this setup.
        offererBankModified(f.ws) = false;
    }
    Names bank()
    {
        Names out;
        for (const BankOfferer &o : bankOfferers(f.ws))
            out.emplace_back(fixedText(o.name));
        return out;
    }
    // The name must be in the bank in exactly the spelling given, as the result of find is
    // dereferenced.
    Names linkedOf(const std::string &name)
    {
        return linkedOffererNames(f.ws.banks.offerers, *f.ws.banks.offerers.find(name));
    }
};

TEST_F(OffererDialogsTest, CardOfferersAddedAndRemoved)
{
    // Adds "Zone 10" to "Zone 49", enough lines to make the reference list scroll in the small
    // window set below.
    for (int i = 0; i < 40; ++i)
        addBankOfferer(f.ws, "Zone " + std::to_string(10 + i));
    offererBankModified(f.ws) = false;
    f.ws.cards.currentCard = f.sorted()[0]; // A: Mairie
    // Set inside the callback and asserted after the command: an ASSERT in the callback leaves
    // just the callback, so the test needs its own proof that the dialog was reached.
    bool seen = false;
    onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Offreurs"));
        auto *reference = child<QListWidget>(w, "102");
        auto *card = child<QListWidget>(w, "103");
        EXPECT_EQ(reference->accessibleName(), QStringLiteral("Liste de référence :"));
        EXPECT_EQ(card->accessibleName(), QStringLiteral("Liste fiche :"));
        EXPECT_EQ(items(reference).mid(0, 4), (QStringList { "ATELIER", "Club", "Ecole", "Mairie" }));
        EXPECT_EQ(items(card), QStringList { "Mairie" });

        // Typing scrolls the reference list to the first line of that prefix, selecting nothing.
        w->resize(500, 260);
        type(w, "101", QStringLiteral("zone 3"));
        ASSERT_TRUE(waitFor([&] {
            // indexAt counts from the corner of the visible area, so a point near its top left
            // gives the first line in view, not the first of the list.
            const QModelIndex top = reference->indexAt(QPoint(4, 4));
            return top.isValid() && reference->item(top.row())->text() == QStringLiteral("Zone 10");
        }));
        EXPECT_TRUE(reference->selectedItems().isEmpty());

        // A name of the bank chosen in the list, and a new one typed with trailing blanks.
        select(reference, QStringLiteral("Club"));
        // Choosing a line copies its name to the edit field, and button 110 adds what stands in
        // that field, so chosen and typed names take the same path.
        EXPECT_EQ(child<QLineEdit>(w, "101")->text(), QStringLiteral("Club"));
        click(w, "110");
        type(w, "101", QStringLiteral("Atelier  "));
        click(w, "110");
        // An accepted name empties the field; a refused one stays in it, as "CLUB" does below.
        // This tells the two outcomes apart.
        EXPECT_TRUE(child<QLineEdit>(w, "101")->text().isEmpty());
        // The card's list refuses a name it holds in other letters.
        type(w, "101", QStringLiteral("CLUB"));
        click(w, "110");
        EXPECT_EQ(child<QLineEdit>(w, "101")->text(), QStringLiteral("CLUB"));
        EXPECT_EQ(items(card), (QStringList { "Atelier", "Club", "Mairie" }));

        select(card, QStringLiteral("Mairie"));
        click(w, "111");
        EXPECT_EQ(items(card), (QStringList { "Atelier", "Club" }));
        click(w, "1");
    });
    editCardOfferers(f.ws);
    ASSERT_TRUE(seen);
    // The card's run keeps the order of the list; the bank lookups are exact.
    EXPECT_EQ(offererNames(*f.sorted()[0]), (Names { "Atelier", "Club" }));
    // The bank tells letters apart where the card's list does not: "Atelier" is appended as a new
    // offerer at index 44, after the four of the setup and the forty zones, while "ATELIER" keeps
    // index 3.
    EXPECT_EQ(bank().back(), "Atelier");
    EXPECT_EQ(bank()[3], "ATELIER");
    EXPECT_TRUE(offererBankModified(f.ws));
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST_F(OffererDialogsTest, CardOfferersAnnulerChangesNothing)
{
    onNextModal([&](QWidget *w) {
        type(w, "101", QStringLiteral("Neuf"));
        click(w, "110");
        // Button 2 abandons the edits. "Neuf" was already in the dialog's list, so this shows that
        // neither the card nor the bank is touched before button 1; a fifth bank entry would
        // betray it.
        click(w, "2");
    });
    editCardOfferers(f.ws);
    EXPECT_EQ(offererNames(*f.sorted()[0]), Names { "Mairie" });
    EXPECT_EQ(bank().size(), 4u);
    EXPECT_FALSE(f.ws.cards.fileModified);
}

TEST_F(OffererDialogsTest, LinksOfAnOfferer)
{
    bool seen = false;
    onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Lien entre offreurs"));
        auto *reference = child<QListWidget>(w, "102");
        auto *linked = child<QListWidget>(w, "103");
        // The star marks offerers that have links of their own. Ecole has none although Club links
        // to it, so being the target of a link does not count.
        EXPECT_EQ(items(reference), (QStringList { "ATELIER", "Club*", "Ecole", "Mairie*" }));

        // OK without an offerer to link does nothing.
        click(w, "1");
        EXPECT_TRUE(w->isVisible());

        select(reference, QStringLiteral("Mairie*"));
        // Button 112 makes the selected line the offerer whose links are edited: its name goes to
        // the field without the star, and list 103 fills with its present links.
        click(w, "112");
        EXPECT_EQ(child<QLineEdit>(w, "101")->text(), QStringLiteral("Mairie"));
        EXPECT_EQ(items(linked), QStringList { "Club" });
        select(reference, QStringLiteral("Ecole"));
        click(w, "110");
        select(reference, QStringLiteral("Club*"));
        // The line reads "Club*" and the linked list holds "Club", so the star has to be dropped
        // before the names are compared.
        click(w, "110"); // already there
        EXPECT_EQ(items(linked), (QStringList { "Club", "Ecole" }));
        select(linked, QStringLiteral("Club"));
        click(w, "111");
        EXPECT_EQ(items(linked), QStringList { "Ecole" });
        click(w, "1");
    });
    editOffererLinks(f.ws);
    ASSERT_TRUE(seen);
    // Confirming replaces the links of Mairie by the list shown, so Club is gone and Ecole is in.
    // Club's own link to Ecole is checked next, since unlinking it from Mairie must not alter it.
    EXPECT_EQ(linkedOf("Mairie"), Names { "Ecole" });
    EXPECT_EQ(linkedOf("Club"), Names { "Ecole" });
    EXPECT_TRUE(offererBankModified(f.ws));
    EXPECT_FALSE(f.ws.cards.fileModified);
}

TEST_F(OffererDialogsTest, MotsDejaLiesChoosesTheOffererToLink)
{
    bool nested = false;
    onNextModal([&](QWidget *w) {
        // Queued before button 113 is clicked, because that click does not return until the nested
        // dialog closes. Passing w as the exception matters: the outer dialog is itself a visible
        // modal window and would otherwise be taken for the nested one.
        onNextModal(
            [&](QWidget *d) {
                nested = true;
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Offreurs liés"));
                auto *reference = child<QListWidget>(d, "102");
                // Just the offerers that have links are offered here, and without the star.
                EXPECT_EQ(items(reference), (QStringList { "Club", "Mairie" }));
                select(reference, QStringLiteral("Club"));
                EXPECT_EQ(child<QLineEdit>(d, "101")->text(), QStringLiteral("Club"));
                EXPECT_EQ(items(child<QListWidget>(d, "103")), QStringList { "Ecole" });
                click(d, "1");
            },
            w);
        click(w, "113");
        EXPECT_EQ(child<QLineEdit>(w, "101")->text(), QStringLiteral("Club"));
        EXPECT_EQ(items(child<QListWidget>(w, "103")), QStringList { "Ecole" });
        select(child<QListWidget>(w, "102"), QStringLiteral("Mairie*"));
        click(w, "110");
        click(w, "1");
    });
    editOffererLinks(f.ws);
    ASSERT_TRUE(nested);
    // Club gains Mairie while Mairie keeps its link to Club, so two offerers may link to each
    // other, each direction being stored on its own.
    EXPECT_EQ(linkedOf("Club"), (Names { "Ecole", "Mairie" }));
    EXPECT_EQ(linkedOf("Mairie"), Names { "Club" });
}

TEST_F(OffererDialogsTest, BankFileChosenAmongTheFilesOfTheFolder)
{
    TempDir dir;
    test::writeBytes(dir.file("autre.tmc"), bankBytes({ "X", "Y" }));
    test::writeBytes(dir.file("notes.txt"), Bytes { 1 });
    // The dialog lists the folder of this path; the card file itself is never created. The notes
    // file beside the bank shows that other extensions are left out.
    f.ws.currentPath = dir.file("c.tvg");
    setFixedText(f.ws.cards.header->offererBankName, "stdmcle.tmc");
    bool seen = false;
    onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ouvrir un fichier"));
        EXPECT_EQ(child<QLabel>(w, "101")->text(), QString::fromStdString(dir.path().string()));
        auto *files = child<QListWidget>(w, "102");
        EXPECT_EQ(items(files), QStringList { "autre.tmc" });
        // A name that is not one of the files leaves the dialog open.
        type(w, "100", QStringLiteral("absente.tmc"));
        click(w, "1");
        EXPECT_TRUE(w->isVisible());
        select(files, QStringLiteral("autre.tmc"));
        EXPECT_EQ(child<QLineEdit>(w, "100")->text(), QStringLiteral("autre.tmc"));
        // The name is matched without regard to case, and the spelling typed, not that of the
        // file, is what the card header receives.
        type(w, "100", QStringLiteral("AUTRE.TMC"));
        click(w, "1");
    });
    chooseOffererBank(f.ws);
    ASSERT_TRUE(seen);
    EXPECT_EQ(fixedText(f.ws.cards.header->offererBankName), "AUTRE.TMC");
    EXPECT_EQ(bank(), (Names { "X", "Y" }));
    // The name of the bank is kept in the card file's header, so choosing another bank modifies
    // the card file.
    EXPECT_TRUE(f.ws.cards.fileModified);
}

// The search by offerers runs the Qt search dialogs of the fixture.
using OffererSearchDialogTest = OffererDialogsTest;

TEST_F(OffererSearchDialogTest, OneOffererWithItsLinks)
{
    bool seen = false;
    onNextModal([&](QWidget *w) {
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sélection par offreurs"));
        auto *reference = child<QListWidget>(w, "102");
        auto *chosen = child<QListWidget>(w, "103");
        auto *withLinks = child<QAbstractButton>(w, "105");
        EXPECT_EQ(chosen->accessibleName(), QStringLiteral("Offreurs choisis :"));
        // ATELIER is in the bank but on no card and without links, and it is not offered for the
        // search.
        EXPECT_EQ(items(reference), (QStringList { "Club", "Ecole", "Mairie" }));
        EXPECT_FALSE(withLinks->isChecked());

        // A name that is not in the list is not added.
        type(w, "101", QStringLiteral("Inconnu"));
        click(w, "110");
        EXPECT_TRUE(child<QLineEdit>(w, "101")->text().isEmpty());
        EXPECT_EQ(chosen->count(), 0);

        // Two offerers turn the links off; removing one offers them again.
        select(reference, QStringLiteral("Club"));
        click(w, "110");
        type(w, "101", QStringLiteral("mairie"));
        child<QComboBox>(w, "104")->setCurrentIndex(1); // " #"
        click(w, "110");
        // Each chosen line is the name as typed followed by the sign picked in the combo box, " ="
        // unless changed. "mairie" is accepted for "Mairie" and keeps its small letter, even when
        // it goes back to the reference list below.
        EXPECT_EQ(items(chosen), (QStringList { "Club =", "mairie #" }));
        EXPECT_EQ(items(reference), QStringList { "Ecole" });
        EXPECT_FALSE(withLinks->isEnabled());
        select(chosen, QStringLiteral("mairie #"));
        click(w, "111");
        EXPECT_EQ(items(reference), (QStringList { "Ecole", "mairie" }));
        EXPECT_TRUE(withLinks->isEnabled());

        // Works now that a single offerer is left; while two were chosen the button was disabled
        // and the click would have been ignored.
        withLinks->click();
        click(w, "1");
    });
    searchByOfferers(f.ws);
    ASSERT_TRUE(seen);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    // Links are followed in one direction: card A is absent although its offerer, Mairie, links to
    // Club.
    EXPECT_EQ(f.levelTitles(1), (Names { "B", "C" })); // Club, and Ecole linked with it
    ASSERT_EQ(f.ws.search.history.size(), 1u);
    EXPECT_EQ(f.ws.search.history.front().kind, kind::OffererWithLinks);
}

TEST_F(OffererSearchDialogTest, VoirLiensShowsTheLinksOrSaysThereAreNone)
{
    bool shown = false;
    onNextModal([&](QWidget *w) {
        onNextModal(
            [&](QWidget *d) {
                shown = true;
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Mairie"));
                EXPECT_EQ(items(child<QListWidget>(d, "102")), QStringList { "Club" });
                click(d, "1");
            },
            w);
        type(w, "101", QStringLiteral("Mairie"));
        click(w, "112");
        // The message list is checked before the second try, so the one message counted later can
        // come from Ecole alone.
        EXPECT_TRUE(f.platform.messages.empty());
        type(w, "101", QStringLiteral("Ecole"));
        // Ecole is linked from Club but has no link of its own, so the platform receives a message
        // and no second window opens; that is why no further modal action is queued.
        click(w, "112");
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucun lien pour ce mot",
                "Lien entre offreurs", MessageIcon::Exclamation, MessageButtons::Ok }));
        click(w, "2");
    });
    searchByOfferers(f.ws);
    EXPECT_TRUE(shown);
    // Leaving by button 2 runs no search, so the level stays at 0 even though a name was still in
    // the field.
    EXPECT_EQ(f.ws.cards.currentLevel, 0);
}

} // namespace
} // namespace tav::test
