/*
 * Drives the change between display and data-entry mode and the commit of typed values into the
 * current card. Entering the mode loads the view's texts and combo lists from the cards;
 * notifications from controls 501 upward (edits) and 601 upward (combos) store new text and raise
 * a modified flag; commitEdits then copies flagged texts to the current card. Its result is true
 * when the card's place in the sorted order had to be redone. A test therefore enters the mode,
 * notifies and commits, and refreshes the view after changing the current card.
 */
#include "core/card_fixture.h"
#include "session/card_views.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::CardFixture;

const int kEntryOnly[] = { cmd::CardOfferers, cmd::LinkOfferers, cmd::LinkedOfferers, cmd::Classification,
    cmd::OfferersBank, cmd::ClassificationBank, cmd::RestoreCard };
// These need both data-entry mode and level 0; at level 1 they stay disabled in either mode.
const int kLevelZeroOnly[] = { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard };

TEST(DataEntryMode, SwitchesTheCommandStates)
{
    for (int level : { 0, 1 }) {
        CardFixture f;
        f.add();
        f.ws.cards.currentLevel = level;
        enterDataEntryMode(f.ws);
        EXPECT_TRUE(f.ws.commands.checked(cmd::DataEntryMode));
        for (int id : kEntryOnly)
            EXPECT_TRUE(f.ws.commands.enabled(id)) << id;
        for (int id : kLevelZeroOnly)
            EXPECT_EQ(f.ws.commands.enabled(id), level == 0) << id << " at level " << level;

        leaveDataEntryMode(f.ws);
        EXPECT_FALSE(f.ws.commands.checked(cmd::DataEntryMode));
        for (int id : kEntryOnly)
            EXPECT_FALSE(f.ws.commands.enabled(id)) << id;
        for (int id : kLevelZeroOnly)
            EXPECT_FALSE(f.ws.commands.enabled(id)) << id;
        EXPECT_FALSE(f.ws.entry.exists);
        EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "show entry", "show display" }));
    }
}

TEST(DataEntryMode, LoadsTheEntryViewFromTheCurrentCard)
{
    CardFixture f;
    CardRecord &a = f.add({ { FieldIndex1, "Lire" }, { FieldYear, "2021" } });
    a.listedFlag[FieldIndex1] = a.listedFlag[FieldYear] = 1;
    CardRecord &b
        = f.add({ { FieldNumber, "     2" }, { FieldTitle, "Nager" }, { FieldAvailability, "disponible" },
            { FieldIndex1, "Eau" }, { FieldCreator, "Moi" }, { FieldYear, "2021" } });
    b.listedFlag[FieldIndex1] = b.listedFlag[FieldCreator] = 1;
    CardRecord &c = f.add({ { FieldIndex1, "Lire" } }); // holds a listed value without the flag
    (void)c;
    FileOfferer &o1 = f.addOfferer("Club");
    FileOfferer &o2 = f.addOfferer("Mairie");
    f.link(a, o2);
    f.link(b, o2);
    // Linked after Mairie although Club was added first: the view lists offerers in link order.
    f.link(b, o1);
    f.ws.cards.currentCard = &b;
    // Leftovers from before the switch: entering the mode has to replace the list, drop the flag
    // and forget the control.
    f.ws.entry.comboLists[1] = { "stale" };
    f.ws.entry.editModified[3] = true;
    f.ws.entry.currentControl = 103;

    enterDataEntryMode(f.ws);
    const EntryViewModel &e = f.ws.entry;
    EXPECT_TRUE(e.exists);
    EXPECT_EQ(e.edits[1], "     2");
    EXPECT_EQ(e.edits[3], "Nager");
    EXPECT_EQ(e.edits[6], "disponible");
    EXPECT_EQ(e.combos[1], "Eau");
    EXPECT_EQ(e.combos[5], "Moi");
    EXPECT_EQ(e.combos[7], "2021");
    // Flagged values are listed in file order: Lire from the first card, Eau from the second. The
    // third card's unflagged Lire adds no second entry.
    EXPECT_EQ(e.comboLists[1], (std::vector<std::string> { "Lire", "Eau" }));
    EXPECT_EQ(e.comboLists[5], std::vector<std::string> { "Moi" });
    EXPECT_EQ(e.comboLists[7], std::vector<std::string> { "2021" });
    EXPECT_TRUE(e.comboLists[2].empty());
    EXPECT_EQ(e.offerers, (std::vector<std::string> { "Mairie", "Club" }));
    EXPECT_FALSE(e.editModified[3]);
    EXPECT_EQ(e.currentControl, 0);
}

TEST(DataEntryMode, HiddenLevelFieldStaysHiddenAcrossSwitches)
{
    CardFixture f;
    f.add();
    f.ws.levelFieldShown = false;
    // Set to the opposite first, so that the value found afterwards must come from the switch
    // itself.
    f.screen.levelFieldVisible = true;
    enterDataEntryMode(f.ws);
    EXPECT_FALSE(f.screen.levelFieldVisible);
    f.screen.levelFieldVisible = true;
    leaveDataEntryMode(f.ws);
    EXPECT_FALSE(f.screen.levelFieldVisible);
    f.ws.levelFieldShown = true;
    enterDataEntryMode(f.ws);
    EXPECT_TRUE(f.screen.levelFieldVisible);
}

TEST(DataEntryMode, ToggleCommitsBeforeLeaving)
{
    CardFixture f;
    CardRecord &a = f.add();
    toggleDataEntryMode(f.ws);
    ASSERT_TRUE(f.ws.entry.exists);
    entryControlNotified(f.ws, 503, EntryNotice::TextChanged, "Courir");
    // The text has to be committed while the entry view still exists, because commitEdits does not
    // read the view's flags once it is gone.
    toggleDataEntryMode(f.ws);
    EXPECT_FALSE(f.ws.entry.exists);
    EXPECT_STREQ(fieldText(a, FieldTitle), "Courir");
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST(CardViews, RefreshReloadsTextsButNotTheLists)
{
    CardFixture f;
    CardRecord &a = f.add({ { FieldTitle, "Un" }, { FieldClassCode, "ABCB" } });
    CardRecord &b = f.add({ { FieldTitle, "Deux" }, { FieldIndex2, "x" } });
    b.listedFlag[FieldIndex2] = 1;
    f.ws.cards.header->classCodes[2] = { 'B', 0 };
    f.ws.banks.markKind = 1;
    enterDataEntryMode(f.ws);
    // No card holds this value, so it survives only if the refresh leaves the lists alone.
    f.ws.entry.comboLists[2].push_back("kept");
    f.ws.entry.edits[3] = "typed";
    f.ws.entry.editModified[3] = true;
    f.ws.entry.comboModified[4] = true;

    f.ws.cards.currentCard = &b;
    refreshEntryView(f.ws);
    EXPECT_EQ(f.ws.entry.edits[3], "Deux");
    EXPECT_EQ(f.ws.entry.combos[2], "x");
    EXPECT_FALSE(f.ws.entry.editModified[3]);
    EXPECT_FALSE(f.ws.entry.comboModified[4]);
    EXPECT_EQ(f.ws.entry.comboLists[2], (std::vector<std::string> { "x", "kept" }));
    EXPECT_EQ(f.screen.calls.back(), "entry");

    leaveDataEntryMode(f.ws);
    f.ws.cards.currentCard = &a;
    // In display mode this draws the display view and also derives the card's class again: B is
    // class code 2, and the mark kind is the 1 set in the banks.
    refreshActiveView(f.ws);
    EXPECT_EQ(f.screen.calls.back(), "display");
    EXPECT_EQ(a.classIndex, 2); // the class mark follows the card's Cote
    EXPECT_EQ(a.markKind, 1);
}

// A fixture for commits: three cards, the second current, in data-entry mode.
struct CommitFixture : CardFixture
{
    CardRecord *a;
    CardRecord *b;
    CardRecord *c;
    CommitFixture()
    {
        a = &add({ { FieldTitle, "Alpha" }, { FieldIndex1, "Eau" } });
        b = &add({ { FieldTitle, "Bravo" }, { FieldIndex1, "Feu" } });
        c = &add({ { FieldTitle, "Charlie" }, { FieldIndex1, "Feu" } });
        // Each listed value has one flagged holder. The third card also holds Feu but without the
        // flag, which makes it the heir when the second card gives Feu up.
        a->listedFlag[FieldIndex1] = 1;
        b->listedFlag[FieldIndex1] = 1;
        ws.cards.currentCard = b;
        enterDataEntryMode(ws);
        screen.calls.clear();
    }
    // Types into combo 1 (control 601) for the current card and commits; the result is that of
    // commitEdits.
    bool commitIndex1(const std::string &text)
    {
        entryControlNotified(ws, 601, EntryNotice::TextChanged, text);
        return commitEdits(ws);
    }
    std::vector<std::uint8_t> flags(int field) const
    {
        return { a->listedFlag[static_cast<std::size_t>(field)],
            b->listedFlag[static_cast<std::size_t>(field)], c->listedFlag[static_cast<std::size_t>(field)] };
    }
};

TEST(CommitEdits, HandsTheListedFlagOverWhenAComboChanges)
{
    struct Case
    {
        const char *text;
        std::vector<std::uint8_t> flags;
        std::vector<std::string> list;
    };
    // The flags start as 1, 1, 0 with the values Eau, Feu, Feu. Nobody lists Air, so the second
    // card is flagged for it and the third takes over Feu, giving 1, 1, 1. Eau is already listed
    // by the first card, so the second card's flag goes to 0.
    const Case cases[] = {
        // A new value: the card lists it, the old value passes to the next holder.
        { "Air", { 1, 1, 1 }, { "Eau", "Air", "Feu" } },
        // A value listed by another card: one entry only.
        { "Eau", { 1, 0, 1 }, { "Eau", "Feu" } },
        // Trailing blanks are not part of the value.
        { "Eau   ", { 1, 0, 1 }, { "Eau", "Feu" } },
        // The empty text clears the flag and leaves the list as it was.
        { "", { 1, 0, 1 }, { "Eau", "Feu" } },
    };
    for (const Case &k : cases) {
        CommitFixture f;
        EXPECT_FALSE(f.commitIndex1(k.text)) << k.text;
        EXPECT_EQ(f.flags(FieldIndex1), k.flags) << k.text;
        EXPECT_EQ(f.ws.entry.comboLists[1], k.list) << k.text;
        EXPECT_FALSE(f.ws.entry.comboModified[1]);
        EXPECT_TRUE(f.ws.cards.fileModified);
    }
}

TEST(CommitEdits, ValueOfASingleHolderLeavesTheListWhenChanged)
{
    CommitFixture f;
    f.ws.cards.currentCard = f.a;
    // The view still shows the second card until it is refreshed; a commit without this would
    // start from the texts of another card.
    refreshEntryView(f.ws);
    f.commitIndex1("Terre");
    // No other card holds Eau, so nobody inherits it and the rebuilt list loses it.
    EXPECT_EQ(f.flags(FieldIndex1), (std::vector<std::uint8_t> { 1, 1, 0 }));
    EXPECT_EQ(f.ws.entry.comboLists[1], (std::vector<std::string> { "Terre", "Feu" }));
    EXPECT_EQ(f.ws.entry.combos[1], "Terre");
}

TEST(CommitEdits, ValueClearedByItsOnlyHolderIsListedAgainWhenAnotherCardTakesIt)
{
    CommitFixture f;
    f.ws.cards.currentCard = f.a;
    refreshEntryView(f.ws);
    f.commitIndex1("");
    ASSERT_EQ(f.ws.entry.comboLists[1], (std::vector<std::string> { "Eau", "Feu" })); // not rebuilt
    f.ws.cards.currentCard = f.c;
    refreshEntryView(f.ws);
    f.commitIndex1("Eau");
    // The flags decide, not the visible list: after the clearing, Eau is still shown but no card
    // is flagged for it, so the third card gets the flag. The list is then rebuilt in file order.
    EXPECT_EQ(f.flags(FieldIndex1), (std::vector<std::uint8_t> { 0, 1, 1 }));
    EXPECT_EQ(f.ws.entry.comboLists[1], (std::vector<std::string> { "Feu", "Eau" }));
}

TEST(CommitEdits, StoresEditsWithinTheFieldSize)
{
    struct Case
    {
        int control;
        std::string typed;
        bool autoNumbering;
        int field;
        std::string stored;
    };
    // A field keeps its size minus one: 61 gives 60 for the title, 4 gives 3 for the count. In the
    // third case 58 + 3 + 1 = 62 characters are cut to 60, and the two blanks now at the end go,
    // leaving 58. Blanks in front stay. Inventory numbers are padded to six characters only with
    // automatic numbering on.
    const Case cases[] = {
        { 503, std::string(70, 'x'), true, FieldTitle, std::string(60, 'x') },
        { 503, "  Lire   ", true, FieldTitle, "  Lire" },
        // Cut to 60 characters first, then the blanks that end the cut text go.
        { 503, std::string(58, 'y') + "   z", true, FieldTitle, std::string(58, 'y') },
        { 504, "12345", true, FieldCount, "123" },
        { 501, "12", true, FieldNumber, "    12" },
        { 501, "12", false, FieldNumber, "12" },
        { 501, "7a", true, FieldNumber, "7a" },
        { 607, "20245", true, FieldYear, "2024" },
        { 605, std::string(25, 'c'), true, FieldCreator, std::string(20, 'c') },
    };
    for (const Case &k : cases) {
        CardFixture f;
        CardRecord &card = f.add();
        f.ws.autoNumbering = k.autoNumbering;
        enterDataEntryMode(f.ws);
        entryControlNotified(f.ws, k.control, EntryNotice::TextChanged, k.typed);
        EXPECT_FALSE(commitEdits(f.ws));
        EXPECT_EQ(fieldView(card, k.field), k.stored) << k.control << " " << k.typed;
        EXPECT_TRUE(f.ws.cards.fileModified);
    }
}

TEST(CommitEdits, NothingModifiedChangesNothing)
{
    CommitFixture f;
    EXPECT_FALSE(commitEdits(f.ws));
    EXPECT_FALSE(f.ws.cards.fileModified);
    EXPECT_TRUE(f.screen.calls.empty());

    // A card operation left orderDirty set: the commit consumes it.
    f.ws.cards.orderDirty = true;
    EXPECT_TRUE(commitEdits(f.ws));
    EXPECT_FALSE(f.ws.cards.orderDirty);
    EXPECT_FALSE(commitEdits(f.ws));
}

TEST(CommitEdits, ChangedSortKeyMovesTheCard)
{
    CommitFixture f;
    f.setKeys({ FieldTitle });
    // Builds the order on the new key first, so that the commit starts from Alpha, Bravo, Charlie.
    rebuildSortedOrder(f.ws);
    entryControlNotified(f.ws, 503, EntryNotice::TextChanged, "Delta");
    EXPECT_TRUE(commitEdits(f.ws));
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "Alpha", "Charlie", "Delta" }));
    EXPECT_EQ(f.b->levelRank[0], 3);
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
    EXPECT_FALSE(f.ws.cards.orderDirty);

    // A field that is not a key: the card stays.
    entryControlNotified(f.ws, 601, EntryNotice::TextChanged, "Air");
    EXPECT_FALSE(commitEdits(f.ws));
    EXPECT_EQ(f.b->levelRank[0], 3);
}

TEST(CommitEdits, ComboSortKeyMovesTheCardOnlyWhenItsTextChanges)
{
    CommitFixture f;
    f.setKeys({ FieldIndex1, FieldTitle });
    rebuildSortedOrder(f.ws);
    ASSERT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "Alpha", "Bravo", "Charlie" }));
    // The same text again raises the modified flag but changes no key. Air then sorts before Eau,
    // so the card goes from second to first.
    EXPECT_FALSE(f.commitIndex1("Feu"));
    EXPECT_TRUE(f.commitIndex1("Air"));
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "Bravo", "Alpha", "Charlie" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

TEST(CommitEdits, WithoutSortKeysTheOrderStays)
{
    CommitFixture f;
    entryControlNotified(f.ws, 503, EntryNotice::TextChanged, "Aaa");
    EXPECT_FALSE(commitEdits(f.ws));
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "Alpha", "Aaa", "Charlie" }));
}

TEST(CommitEdits, NewCardWithoutSortKeysGoesAfterItsFileOrderPredecessor)
{
    CommitFixture f;
    // The list takes ownership; the plain pointer is kept for the checks below.
    auto *card = new CardRecord;
    f.ws.cards.append(std::unique_ptr<CardRecord>(card));
    ++f.ws.cards.cardCount;
    // Rank 4 follows the three existing cards, and orderDirty makes the commit give the card its
    // place even though no text was typed.
    card->levelRank[0] = 4;
    f.ws.cards.currentCard = card;
    f.ws.cards.orderDirty = true;
    EXPECT_TRUE(commitEdits(f.ws));
    EXPECT_EQ(CardList::nextSorted(f.c), card);
    EXPECT_EQ(CardList::previousSorted(card), f.c);
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

TEST(CommitEdits, OnlyCardAndMissingEntryView)
{
    CardFixture f;
    CardRecord &only = f.add({ { FieldTitle, "Seule" } });
    f.setKeys({ FieldTitle });
    f.ws.cards.orderDirty = true;
    EXPECT_TRUE(commitEdits(f.ws));
    EXPECT_EQ(f.ws.cards.firstSorted(), &only);
    EXPECT_EQ(CardList::nextSorted(&only), nullptr);

    // Without the entry view the model's flags are not read.
    f.ws.entry.edits[3] = "Autre";
    f.ws.entry.editModified[3] = true;
    EXPECT_FALSE(commitEdits(f.ws));
    EXPECT_STREQ(fieldText(only, FieldTitle), "Seule");
    EXPECT_FALSE(f.ws.cards.fileModified);
}

TEST(EntryView, NotificationsSetTheCurrentControlAndTheModifiedFlags)
{
    CardFixture f;
    f.add();
    enterDataEntryMode(f.ws);
    EXPECT_FALSE(entryControlNotified(f.ws, 603, EntryNotice::Selection, "Lire"));
    // Combos are stored as 100 plus their number, edits as the number alone, and 0 stands for
    // none.
    EXPECT_EQ(f.ws.entry.currentControl, 103);
    EXPECT_TRUE(f.ws.entry.comboModified[3]);
    EXPECT_EQ(f.ws.entry.combos[3], "Lire");
    EXPECT_FALSE(entryControlNotified(f.ws, 502, EntryNotice::TextChanged, "A.1"));
    EXPECT_EQ(f.ws.entry.currentControl, 2);
    EXPECT_TRUE(f.ws.entry.editModified[2]);
    EXPECT_FALSE(entryControlNotified(f.ws, 504, EntryNotice::Focus));
    EXPECT_FALSE(f.ws.entry.editModified[4]);
    EXPECT_EQ(f.ws.entry.currentControl, 4);
    // 900 is neither an edit nor a combo: it resets the current control and is the one call here
    // answered with true.
    EXPECT_TRUE(entryControlNotified(f.ws, 900, EntryNotice::Focus));
    EXPECT_EQ(f.ws.entry.currentControl, 0);
}

TEST(EntryView, ClipboardCommandsGoToTheControlLastUsed)
{
    CardFixture f;
    f.add();
    // Set by hand while there is no entry view, so it counts for nothing; entering the mode then
    // resets it to 0.
    f.ws.entry.currentControl = 3;
    EXPECT_FALSE(clipboardTarget(f.ws)) << "display mode";
    enterDataEntryMode(f.ws);
    EXPECT_FALSE(clipboardTarget(f.ws)) << "no control used yet";
    entryControlNotified(f.ws, 503, EntryNotice::Focus);
    auto edit = clipboardTarget(f.ws);
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->combo);
    EXPECT_EQ(edit->index, 3);
    entryControlNotified(f.ws, 605, EntryNotice::Focus);
    auto combo = clipboardTarget(f.ws);
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->combo);
    EXPECT_EQ(combo->index, 5);
    entryControlNotified(f.ws, 900, EntryNotice::Focus);
    EXPECT_FALSE(clipboardTarget(f.ws));
}

} // namespace
} // namespace tav
