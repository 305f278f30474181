/*
 * Runs the card commands (create, duplicate, delete, restore, option toggles) on a workspace owned
 * by a fixture, and checks both the records and what the user is shown. A test fills the
 * workspace, queues the answers to coming prompts, calls the command, then reads back cards,
 * flags, messages and screen.calls. Cards live in a file order and a sorted order, with their
 * offerers in one shared chain of links, and a command has to keep these in step. Answers must be
 * queued before the command runs, and where setup itself touches the screen, screen.calls is
 * cleared before the command under test.
 */
#include "core/card_fixture.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::CardFixture;

// Tells whether this card is the one that stands for its value of field f in the value lists.
// Other cards holding the same value keep 0, so deleting or changing the flagged card has to pass
// the flag on.
std::uint8_t flag(const CardRecord &c, int f)
{
    return c.listedFlag[static_cast<std::size_t>(f)];
}

// The card-offerer chain as (card, offerer name) pairs, checking each run is where its card points.
std::vector<std::pair<const CardRecord *, std::string>> chain(const CardList &list)
{
    std::vector<std::pair<const CardRecord *, std::string>> out;
    // The pairs stay flat, in chain order, so a comparison covers both the order of the cards'
    // runs and the order of offerers inside a run.
    for (const CardOffererLink *l : list.links())
        out.emplace_back(l->card, std::string(fixedText(l->offerer->name)));
    return out;
}

TEST(CreateCard, AppendsADefaultCard)
{
    // Both settings run through the same checks because only the number field may differ between
    // them.
    for (bool autoNumbering : { true, false }) {
        CardFixture f;
        for (int i = 0; i < 10; ++i)
            f.add();
        // sequenceNo counts from 0, so ten cards end at 9 and the created one must get 10.
        ASSERT_EQ(f.ws.cards.lastCard()->sequenceNo, 9);
        f.ws.autoNumbering = autoNumbering;
        // Set beforehand so that the checks below can see createCard clear them; marks left over
        // from the previous card would otherwise be taken for edits of the new one.
        f.ws.entry.editModified[3] = f.ws.entry.comboModified[2] = true;
        CardRecord *card = createCard(f.ws);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(f.ws.cards.lastCard(), card);
        EXPECT_EQ(card->sequenceNo, 10);
        // Numbers are right-aligned in six characters: four blanks and "11". With numbering off
        // the field stays empty rather than blank-filled.
        EXPECT_EQ(fieldView(*card, FieldNumber), autoNumbering ? "    11" : "");
        EXPECT_EQ(f.ws.cards.cardCount, 11u);
        // Ranks count from 1, unlike sequenceNo, so the same card has rank 11 and sequence number
        // 10.
        EXPECT_EQ(card->levelRank[0], 11);
        EXPECT_EQ(fieldView(*card, FieldCount), "1");
        EXPECT_EQ(fieldView(*card, FieldAvailability), "disponible");
        EXPECT_EQ(fieldView(*card, FieldYear), "2026");
        EXPECT_EQ(fieldView(*card, FieldTitle), "");
        EXPECT_EQ(card->classIndex, kNoClass);
        EXPECT_EQ(card->markKind, 0);
        EXPECT_EQ(f.ws.cards.currentCard, card);
        EXPECT_TRUE(f.ws.cards.orderDirty);
        EXPECT_TRUE(f.ws.cards.fileModified);
        EXPECT_FALSE(f.ws.entry.editModified[3]);
        EXPECT_FALSE(f.ws.entry.comboModified[2]);
        EXPECT_EQ(CardList::previousSorted(card), nullptr); // enters the sorted order at the next commit
        EXPECT_EQ(CardList::nextSorted(card), nullptr);
    }
}

TEST(CreateCard, ListsTheYearOnlyWhenNoCardHasIt)
{
    CardFixture f;
    // A year other than the one new cards receive, so the first created card brings in a new value
    // and the second only repeats it.
    f.add({ { FieldYear, "2025" } });
    CardRecord *first = createCard(f.ws);
    CardRecord *second = createCard(f.ws);
    // The whole array is compared to show that the year alone is flagged; the other default
    // values, such as the count "1", leave their entries at 0.
    EXPECT_EQ(first->listedFlag, (std::array<std::uint8_t, 14> { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }));
    EXPECT_EQ(flag(*second, FieldYear), 0);
}

// The refusal must come before anything is linked or counted: createCard returns null, reports a
// message and leaves the list, the current card and the modified mark as they were.
TEST(CreateCard, MemoryRefusalChangesNothing)
{
    CardFixture f;
    CardRecord &only = f.add();
    f.platform.memory = 406;
    EXPECT_EQ(createCard(f.ws), nullptr);
    EXPECT_EQ(f.ws.cards.cardCount, 1u);
    EXPECT_EQ(f.ws.cards.currentCard, &only);
    // A half-finished append would show here as a successor of the only card.
    EXPECT_EQ(CardList::nextInFile(&only), nullptr);
    EXPECT_FALSE(f.ws.cards.fileModified);
    EXPECT_FALSE(f.platform.messages.empty());

    f.platform.messages.clear();
    // With the entry form present, a successful newCard makes screen calls, as the next test
    // shows. The empty list therefore proves that it stops when no card could be created.
    f.ws.entry.exists = true;
    newCard(f.ws);
    EXPECT_EQ(f.ws.cards.cardCount, 1u);
    EXPECT_TRUE(f.screen.calls.empty());
}

TEST(NewCard, CommitsCreatesAndShowsTheCard)
{
    CardFixture f;
    f.add({ { FieldTitle, "Mur" } });
    f.add({ { FieldTitle, "Bol" } });
    f.setKeys({ FieldTitle });
    rebuildSortedOrder(f.ws);
    test::TempDir dir; // the history file of the new card is written beside the card file
    f.ws.currentPath = dir.file("BREVETS.TVG");
    setFixedText(f.ws.cards.header->historyFileName, "BREVETS.TV0");
    // Filled with old texts so that the checks below can tell a cleared history buffer from one
    // that was never used.
    setFixedText(f.ws.historyBuffer.learningMethods, "old text");
    setFixedText(f.ws.historyBuffer.studentFile, "ELEVE");
    enterDataEntryMode(f.ws);
    // No explicit commit follows this typing. newCard has to write "Arc" into the card being
    // edited before it changes the current card, or the text would be lost or land in the new one.
    entryControlNotified(f.ws, 503, EntryNotice::TextChanged, "Arc");
    f.screen.calls.clear();
    // Kept because newCard moves currentCard, and the typed title must be looked up on the old
    // card.
    CardRecord *edited = f.ws.cards.currentCard;

    newCard(f.ws);
    EXPECT_STREQ(fieldText(*edited, FieldTitle), "Arc");
    CardRecord *card = f.ws.cards.currentCard;
    ASSERT_NE(card, edited);
    EXPECT_EQ(f.ws.cards.cardCount, 3u);
    EXPECT_EQ(fixedText(f.ws.historyBuffer.learningMethods), "");
    EXPECT_EQ(fixedText(f.ws.historyBuffer.studentFile), "");
    // Compared as an exact sequence, so a missing, extra or reordered refresh fails the test.
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "entry", "rank 0", "total", "entry" }));
    EXPECT_EQ(f.ws.entry.edits[FieldNumber], "     3");
    EXPECT_EQ(f.ws.entry.edits[FieldAvailability], "disponible");
    EXPECT_TRUE(test::fileExists(dir.file("BREVETS.TV0")));

    // The next commit places the card (empty title) at the head of the order.
    EXPECT_TRUE(commitEdits(f.ws));
    EXPECT_EQ(f.ws.cards.firstSorted(), card);
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

// Two cards, the source having a distinctive value in everything a copy must either keep or reset.
// The source is current, since duplicateCard works on the current card.
struct DuplicateFixture : CardFixture
{
    CardRecord *source;
    FileOfferer *club;
    FileOfferer *mairie;
    DuplicateFixture()
    {
        CardRecord &other = add({ { FieldTitle, "Autre" } });
        source = &add({ { FieldNumber, "     2" }, { FieldClassCode, "A12B" }, { FieldTitle, "Nager" },
            { FieldCount, "4" }, { FieldObtainedBy, "DUPONT" }, { FieldAvailability, "breveté" },
            { FieldIndex1, "Eau" }, { FieldIndex2, "Sport" }, { FieldIndex3, "Ete" },
            { FieldIndex4, "Bassin" }, { FieldCreator, "Moi" }, { FieldBrevetLevel, "Deux" },
            { FieldYear, "1999" } });
        ws.cards.header->classCodes[3] = { 'B', 0 };
        ws.banks.markKind = 1;
        source->markKind = 1;
        source->classIndex = 3;
        // Nonzero so that a copy which wrongly inherits the source's brevet count or student entry
        // is noticed.
        source->brevetCount = 5;
        source->studentEntry = 8;
        // The source lists its values in fields 6 to 13; a plain copy of the record would carry
        // these flags along, which the test rules out.
        for (int fld = 6; fld <= 13; ++fld)
            source->listedFlag[static_cast<std::size_t>(fld)] = 1;
        club = &addOfferer("Club");
        mairie = &addOfferer("Mairie");
        link(other, *club);
        // Linked in the reverse of the order in which the offerers were added, so copies must
        // follow the source's own links and not the offerer list. The chain now has three links:
        // one for the other card, two for the source.
        link(*source, *mairie);
        link(*source, *club);
        setKeys({ FieldTitle, FieldNumber });
        rebuildSortedOrder(ws);
        ws.cards.currentCard = source;
        enterDataEntryMode(ws);
        screen.calls.clear();
    }
};

TEST(DuplicateCard, MakesTheRequestedCopies)
{
    DuplicateFixture f;
    f.platform.inputs.push_back("3");
    duplicateCard(f.ws);

    ASSERT_EQ(f.platform.inputRequests.size(), 1u);
    const InputRequest &r = f.platform.inputRequests[0];
    EXPECT_EQ(r.caption, "Dupliquer la fiche");
    EXPECT_EQ(r.prompt, "Nombre d'exemplaires à reproduire :");
    EXPECT_EQ(r.initialText, "1");
    EXPECT_EQ(r.maxLength, 2);
    EXPECT_TRUE(r.digitsOnly);

    // File order is other, source, then the copies at indexes 2, 3 and 4.
    std::vector<CardRecord *> cards = f.fileOrder();
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(f.ws.cards.cardCount, 5u);
    const char *numbers[] = { "     3", "     4", "     5" };
    for (int i = 0; i < 3; ++i) {
        const CardRecord &copy = *cards[static_cast<std::size_t>(i + 2)];
        // Number, ObtainedBy and Availability are left out here because a copy gets its own values
        // for them, checked just below.
        for (int fld : { 2, 3, 4, 7, 8, 9, 10, 11, 12, 13 })
            EXPECT_EQ(fieldView(copy, fld), fieldView(*f.source, fld)) << "field " << fld;
        EXPECT_EQ(fieldView(copy, FieldNumber), numbers[i]);
        EXPECT_EQ(fieldView(copy, FieldObtainedBy), "");
        EXPECT_EQ(fieldView(copy, FieldAvailability), "disponible");
        EXPECT_EQ(copy.markKind, 1);
        EXPECT_EQ(copy.classIndex, 3);
        EXPECT_EQ(copy.brevetCount, 0);
        EXPECT_EQ(copy.studentEntry, 0);
        // Copies repeat values the source already stands for, so they start with no flag at all.
        EXPECT_EQ(copy.listedFlag, (std::array<std::uint8_t, 14> {}));
        EXPECT_EQ(offererNames(copy), (std::vector<std::string> { "Mairie", "Club" }));
    }
    EXPECT_EQ(f.ws.cards.currentCard, cards[4]);
    // Each copy has its own run of links at the end of the chain.
    auto links = chain(f.ws.cards);
    // Three links from the fixture plus two for each of three copies.
    ASSERT_EQ(links.size(), 9u);
    // Two links per copy: i = 3 and 4 give cards[2], 5 and 6 give cards[3], 7 and 8 give cards[4].
    for (std::size_t i = 3; i < 9; ++i)
        EXPECT_EQ(links[i].first, cards[2 + (i - 3) / 2]);
    // Every copy is in the sorted order, after the source (same title, greater number).
    EXPECT_EQ(f.sortedTexts(FieldNumber),
        (std::vector<std::string> { "", "     2", "     3", "     4", "     5" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 0", "total", "entry" }));
    EXPECT_EQ(f.ws.entry.edits[FieldNumber], "     5");
}

TEST(DuplicateCard, NoNumberMeansNoCopy)
{
    // Zero in several spellings, an empty answer, a cancelled prompt and a text that is not wholly
    // digits. "1a" must not be read as 1, even though the prompt asks for digits only.
    const std::optional<std::string> answers[] = { "0", "", "00", std::nullopt, "1a" };
    for (const auto &answer : answers) {
        DuplicateFixture f;
        f.platform.inputs.push_back(answer);
        duplicateCard(f.ws);
        EXPECT_EQ(f.ws.cards.cardCount, 2u) << answer.value_or("(cancel)");
        EXPECT_EQ(f.ws.cards.currentCard, f.source);
        // The command ends silently: no refresh and no error message for an answer that asks for
        // nothing.
        EXPECT_TRUE(f.screen.calls.empty());
        EXPECT_TRUE(f.platform.messages.empty());
    }
}

TEST(DuplicateCard, MemoryForAllCopiesIsCheckedFirst)
{
    DuplicateFixture f;
    // This gives 24070, while 99 times 407 is 40293.
    f.platform.memory = 10 * 407 + 20000; // enough for a few, not for 99
    f.platform.inputs.push_back("99");
    duplicateCard(f.ws);
    // All or nothing: the copies that would have fitted are not made either.
    EXPECT_EQ(f.ws.cards.cardCount, 2u);
    EXPECT_FALSE(f.platform.messages.empty());
}

// Three cards: a "disponible" listing it, b "indisponible" listing it, c "disponible".
struct DeleteFixture : CardFixture
{
    CardRecord *a;
    CardRecord *b;
    CardRecord *c;
    // The flags are set by hand to match the cards: a stands for "disponible", b for
    // "indisponible", and c holds "disponible" without a flag, ready to take over from a.
    DeleteFixture()
    {
        a = &add({ { FieldTitle, "a" }, { FieldAvailability, "disponible" }, { FieldObtainedBy, "MARTIN" } });
        b = &add({ { FieldTitle, "b" }, { FieldAvailability, "indisponible" } });
        c = &add({ { FieldTitle, "c" }, { FieldAvailability, "disponible" } });
        a->listedFlag[FieldAvailability] = 1;
        b->listedFlag[FieldAvailability] = 1;
        ws.cards.currentCard = a;
        enterDataEntryMode(ws);
        screen.calls.clear();
    }
};

TEST(DeleteCard, TheOnlyCardCannotBeDeleted)
{
    CardFixture f;
    f.add();
    deleteCard(f.ws);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Première fiche d'un nouveau fichier",
            "Suppression impossible", MessageIcon::Exclamation, MessageButtons::Ok }));
    // The refusal comes before the deletion dialog is opened, not after the user has chosen.
    EXPECT_TRUE(f.dialogs.runs.empty());
    EXPECT_EQ(f.ws.cards.cardCount, 1u);
}

TEST(DeleteCard, MentionHandsTheAvailabilityEntriesOver)
{
    DeleteFixture f;
    f.platform.answers = { MessageAnswer::Yes };
    // True picks the mention, which keeps the card and marks it unavailable; false, used further
    // down, picks definitive deletion.
    f.dialogs.deleteChoices = { true };
    deleteCard(f.ws);

    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Confirmation de la suppression",
            "Suppression de la fiche", MessageIcon::Question, MessageButtons::YesNo }));

    EXPECT_EQ(fieldView(*f.a, FieldAvailability), "indisponible");
    EXPECT_EQ(fieldView(*f.a, FieldObtainedBy), "");
    // Card a gives up "disponible" and takes a value that b already lists, so it ends with no
    // flag. The flag for "disponible" goes to c, the one card still holding it.
    EXPECT_EQ(flag(*f.a, FieldAvailability), 0);
    EXPECT_EQ(flag(*f.b, FieldAvailability), 1);
    EXPECT_EQ(flag(*f.c, FieldAvailability), 1);
    EXPECT_EQ(f.ws.cards.cardCount, 3u);
    EXPECT_EQ(f.sorted(), (std::vector<CardRecord *> { f.a, f.b, f.c }));
    EXPECT_TRUE(f.ws.cards.fileModified);
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 0", "total", "entry" }));
    EXPECT_EQ(f.ws.entry.edits[FieldAvailability], "indisponible");
}

TEST(DeleteCard, NoInTheConfirmationKeepsTheDialogOpen)
{
    DeleteFixture f;
    f.platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
    // Two choices are needed because the No sends the user back to the dialog, where the second
    // choice is then confirmed with Yes.
    f.dialogs.deleteChoices = { false, false };
    deleteCard(f.ws);
    EXPECT_EQ(f.platform.messages.size(), 2u);
    EXPECT_EQ(f.ws.cards.cardCount, 2u);

    // Here the dialog is left after the No, so the card, the modified mark and the screen must all
    // be untouched.
    DeleteFixture g;
    g.platform.answers = { MessageAnswer::No };
    g.dialogs.deleteChoices = { true }; // then Annuler
    deleteCard(g.ws);
    EXPECT_EQ(fieldView(*g.a, FieldAvailability), "disponible");
    EXPECT_EQ(g.ws.cards.cardCount, 3u);
    EXPECT_FALSE(g.ws.cards.fileModified);
    EXPECT_TRUE(g.screen.calls.empty());
}

TEST(RemoveCardDefinitively, MovesToTheNextCardAndRenumbers)
{
    struct Case
    {
        int removed; // index in sorted order of 4 cards
        int current; // index of the new current card in that same order
    };
    // The next card in sorted order becomes current: removing a gives b, removing b gives c.
    // Removing d, the last one, has no next card and falls back to c.
    const Case cases[] = { { 0, 1 }, { 1, 2 }, { 3, 2 } };
    for (const Case &k : cases) {
        CardFixture f;
        // Added as d, b, a, c so that file order and sorted order differ. Removing d then takes
        // the first card of the file but the last of the sorted order.
        f.add({ { FieldTitle, "d" } });
        f.add({ { FieldTitle, "b" } });
        f.add({ { FieldTitle, "a" } });
        f.add({ { FieldTitle, "c" } });
        f.setKeys({ FieldTitle });
        rebuildSortedOrder(f.ws);
        // Taken before the removal, since the expected current card is given by its place in the
        // old order.
        std::vector<CardRecord *> order = f.sorted();
        CardRecord *gone = order[static_cast<std::size_t>(k.removed)];
        f.ws.cards.currentCard = gone;
        removeCardDefinitively(f.ws);
        EXPECT_EQ(f.ws.cards.currentCard, order[static_cast<std::size_t>(k.current)]);
        EXPECT_EQ(f.ws.cards.cardCount, 3u);
        EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
        std::vector<CardRecord *> files = f.fileOrder();
        EXPECT_EQ(files.size(), 3u);
        EXPECT_EQ(CardList::previousInFile(f.ws.cards.firstCard()), nullptr);
        // fileOrder gives the forward order; this checks the backward links against it, so a
        // removal that repairs one direction only is caught.
        for (std::size_t i = 1; i < files.size(); ++i)
            EXPECT_EQ(CardList::previousInFile(files[i]), files[i - 1]);
    }
}

TEST(RemoveCardDefinitively, DropsTheFileOfferersNoLongerNamed)
{
    CardFixture f;
    CardRecord &y = f.add();
    CardRecord &x = f.add();
    CardRecord &z = f.add();
    FileOfferer &shared = f.addOfferer("Club");
    FileOfferer &own = f.addOfferer("Mairie");
    FileOfferer &other = f.addOfferer("Ecole");
    f.link(y, shared);
    // x names one offerer nobody else has and one it shares with y, and its two links sit in the
    // middle of the chain. Removing x must drop "Mairie", keep "Club" and close the gap between y
    // and z.
    f.link(x, own);
    f.link(x, shared);
    f.link(z, other);
    f.ws.cards.currentCard = &x;
    removeCardDefinitively(f.ws);
    EXPECT_EQ(f.offererListNames(), (std::vector<std::string> { "Club", "Ecole" }));
    EXPECT_EQ(chain(f.ws.cards),
        (std::vector<std::pair<const CardRecord *, std::string>> { { &y, "Club" }, { &z, "Ecole" } }));
    // Looks the run up from z itself, to show that z still finds its offerer after the links
    // before it are gone.
    EXPECT_EQ(offererNames(z), std::vector<std::string> { "Ecole" });
}

TEST(DeleteCard, DefinitiveDeletionPassesListedValuesOnAndRebuildsTheLists)
{
    CardFixture f;
    CardRecord &x = f.add({ { FieldIndex1, "Lire" }, { FieldCreator, "Moi" } });
    CardRecord &y = f.add({ { FieldIndex1, "Lire" } });
    CardRecord &z = f.add({ { FieldIndex1, "Lire" }, { FieldCreator, "Moi" } });
    // x stands for both "Lire" and "Moi". The first remaining holder of each takes over: y for
    // "Lire", so z stays at 0 there, and z for "Moi", which y does not have.
    x.listedFlag[FieldIndex1] = x.listedFlag[FieldCreator] = 1;
    f.ws.cards.currentCard = &x;
    enterDataEntryMode(f.ws);
    // A marker that no card holds: it can only disappear if the list is really rebuilt and not
    // merely left alone.
    f.ws.entry.comboLists[1].push_back("stale");
    f.platform.answers = { MessageAnswer::Yes };
    f.dialogs.deleteChoices = { false };
    deleteCard(f.ws);
    EXPECT_EQ(flag(y, FieldIndex1), 1);
    EXPECT_EQ(flag(z, FieldIndex1), 0);
    EXPECT_EQ(flag(z, FieldCreator), 1);
    EXPECT_EQ(f.ws.entry.comboLists[1], std::vector<std::string> { "Lire" });
    EXPECT_EQ(f.ws.entry.comboLists[5], std::vector<std::string> { "Moi" });
    EXPECT_FALSE(f.ws.valueListsDirty);
    EXPECT_EQ(f.ws.cards.currentCard, &y);
    EXPECT_EQ(f.ws.cards.cardCount, 2u);
}

// The only card that lists a value is deleted: the value leaves the combo list.
TEST(DeleteCard, DeletingTheOnlyCardOfAValueTakesItOutOfTheList)
{
    CardFixture f;
    CardRecord &x = f.add({ { FieldIndex1, "Ecrire" } });
    CardRecord &y = f.add({ { FieldIndex1, "Lire" } });
    f.add({ { FieldIndex1, "Lire" } });
    // Only one of the two cards with "Lire" is flagged, so the list starts with two entries, not
    // three.
    x.listedFlag[FieldIndex1] = y.listedFlag[FieldIndex1] = 1;
    f.ws.cards.currentCard = &x;
    enterDataEntryMode(f.ws);
    ASSERT_EQ(f.ws.entry.comboLists[1].size(), 2u);
    f.platform.answers = { MessageAnswer::Yes };
    f.dialogs.deleteChoices = { false };
    deleteCard(f.ws);
    EXPECT_EQ(f.ws.entry.comboLists[1], std::vector<std::string> { "Lire" });
}

TEST(RestoreCard, RefusesACardWithoutTheMention)
{
    // The match with "indisponible" is exact: a capital letter is enough for the card to be
    // refused.
    const char *availabilities[] = { "disponible", "pr\xE9par\xE9 ", "Indisponible" };
    for (const char *availability : availabilities) {
        CardFixture f;
        CardRecord &card = f.add({ { FieldAvailability, availability } });
        restoreCard(f.ws);
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow,
                "La fiche ne porte pas\r\nla mention \"Indisponible\"", "Restauration impossible",
                MessageIcon::Exclamation, MessageButtons::Ok }));
        EXPECT_EQ(fieldView(card, FieldAvailability), availability);
        EXPECT_FALSE(f.ws.cards.fileModified);
    }
}

TEST(RestoreCard, RestoresOnlyOnYes)
{
    for (MessageAnswer answer : { MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel }) {
        DeleteFixture f;
        f.ws.cards.currentCard = f.b;
        // Outside data entry the restored card is refreshed by a single "display" call, not by the
        // "entry" calls seen in the other tests.
        leaveDataEntryMode(f.ws);
        f.screen.calls.clear();
        f.platform.answers = { answer };
        restoreCard(f.ws);
        ASSERT_EQ(f.platform.messages.size(), 1u);
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage { MessageOwner::MainWindow, "Confirmation de la restauration ?",
                "Restauration de la fiche", MessageIcon::Question, MessageButtons::YesNoCancel }));
        const bool yes = answer == MessageAnswer::Yes;
        // No and Cancel have the same effect here: value, flags and modified mark stay, and
        // nothing is redrawn.
        EXPECT_EQ(fieldView(*f.b, FieldAvailability), yes ? "disponible" : "indisponible");
        EXPECT_EQ(f.ws.cards.fileModified, yes);
        // "disponible" stays listed by a; "indisponible" is held by nobody any more.
        EXPECT_EQ(flag(*f.b, FieldAvailability), yes ? 0 : 1);
        EXPECT_EQ(flag(*f.a, FieldAvailability), 1);
        EXPECT_EQ(f.screen.calls, yes ? std::vector<std::string> { "display" } : std::vector<std::string> {});
    }
}

// The setting, the check mark of its menu item and, for the level field, its visibility on screen
// must change together. Each option is toggled twice, off and back on, so a command that only
// switches one way fails.
TEST(CardOptions, TogglesFollowTheirMenuItems)
{
    CardFixture f;
    f.add();
    toggleAutoNumbering(f.ws);
    EXPECT_FALSE(f.ws.autoNumbering);
    EXPECT_FALSE(f.ws.commands.checked(cmd::AutoNumbering));
    toggleAutoNumbering(f.ws);
    EXPECT_TRUE(f.ws.autoNumbering);
    EXPECT_TRUE(f.ws.commands.checked(cmd::AutoNumbering));

    toggleLevelField(f.ws);
    EXPECT_FALSE(f.ws.levelFieldShown);
    EXPECT_FALSE(f.ws.commands.checked(cmd::LevelField));
    EXPECT_FALSE(f.screen.levelFieldVisible);
    toggleLevelField(f.ws);
    EXPECT_TRUE(f.ws.levelFieldShown);
    EXPECT_TRUE(f.ws.commands.checked(cmd::LevelField));
    EXPECT_TRUE(f.screen.levelFieldVisible);
}

} // namespace
} // namespace tav
