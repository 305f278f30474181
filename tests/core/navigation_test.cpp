/*
 * Runs the card moves and the search by number on small in-memory card lists, and checks which
 * card is current afterwards and what the fake screen recorded. A test sets the current card, and
 * where needed a selection at level 1 or sort keys, calls one or more commands and compares the
 * whole list of recorded screen calls in order. Since that list grows with each call, the table
 * tests build a new fixture per case and the longer tests clear it between steps. Cards are named
 * by their index in file order, which sorting does not change.
 */
#include "core/card_fixture.h"
#include "session/card_views.h"
#include "session/navigation.h"
#include "support/fake_dialog_set.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::CardFixture;

using Move = void (*)(Workspace &);
struct NamedMove
{
    const char *name;
    Move move;
};
// MoveCase::move is an index into this table, so its order is part of the cases below: { 2, 1, 2 }
// means goNext from card 1 to card 2.
const NamedMove kMoves[]
    = { { "first", goFirst }, { "previous", goPrevious }, { "next", goNext }, { "last", goLast } };

// Cards numbered 1..n in file order; the sorted order is the file order.
struct NavFixture : CardFixture
{
    // Stays in file order whatever the sort keys, so an index names the same card for the whole
    // test.
    std::vector<CardRecord *> cards;
    explicit NavFixture(int n)
    {
        // The card at index 0 gets number 1, so a number typed in a search is one more than the
        // index it finds: "5" finds index 4.
        for (int i = 1; i <= n; ++i)
            cards.push_back(&add({ { FieldNumber, automaticNumber(static_cast<std::uint16_t>(i - 1)) } }));
    }
    // Gives -1 when the current card is none of the fixture's cards, a null current card included.
    int currentIndex() const
    {
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i] == ws.cards.currentCard)
                return static_cast<int>(i);
        return -1;
    }
    // Selects the cards of the given indexes at level 1 and makes level 1 current.
    void selectAtLevel1(std::initializer_list<int> indexes)
    {
        // Ranks start at 1 and follow the order of the list: { 2, 5, 7 } gives card 2 rank 1, card
        // 5 rank 2, card 7 rank 3, and a count of 3. The current card is left as it was, so a test
        // may start from any card.
        std::uint16_t rank = 0;
        for (int i : indexes)
            cards[static_cast<std::size_t>(i)]->levelRank[1] = ++rank;
        ws.cards.levelCount[1] = rank;
        ws.cards.currentLevel = 1;
    }
};

struct MoveCase
{
    int move; // index into kMoves
    int from;
    int to; // -1: no move, nothing drawn
};

// Runs one move from card `from` and checks where it lands and what it drew: nothing when
// it did not move, else the rank box at `rankCall`'s level and the view.
void checkMove(NavFixture &f, const MoveCase &c, const char *rankCall)
{
    f.ws.cards.currentCard = f.cards[static_cast<std::size_t>(c.from)];
    kMoves[c.move].move(f.ws);
    const char *what = kMoves[c.move].name;
    if (c.to < 0) {
        EXPECT_EQ(f.currentIndex(), c.from) << what << " from " << c.from;
        EXPECT_TRUE(f.screen.calls.empty()) << what << " from " << c.from;
    } else {
        EXPECT_EQ(f.currentIndex(), c.to) << what << " from " << c.from;
        // The order counts: the rank box is drawn before the view.
        EXPECT_EQ(f.screen.calls, (std::vector<std::string> { rankCall, "display" })) << what;
    }
}

TEST(Navigation, MovesAlongTheSortedOrderAtLevelZero)
{
    const MoveCase cases[] = {
        { 0, 2, 0 },
        { 0, 0, -1 },
        { 1, 2, 1 },
        { 1, 0, -1 },
        { 2, 1, 2 },
        { 2, 3, -1 },
        { 3, 0, 3 },
        { 3, 3, -1 },
    };
    for (const MoveCase &c : cases) {
        // A new fixture for each case, since a move's recorded calls would otherwise show up in
        // the next comparison.
        NavFixture f(4);
        checkMove(f, c, "rank 0");
    }
}

TEST(Navigation, WithOneCardNothingMoves)
{
    for (const NamedMove &m : kMoves) {
        NavFixture f(1);
        m.move(f.ws);
        EXPECT_EQ(f.currentIndex(), 0) << m.name;
        EXPECT_TRUE(f.screen.calls.empty()) << m.name;
    }
}

TEST(Navigation, FollowsTheSortedOrderNotTheFileOrder)
{
    NavFixture f(3);
    // The titles c, a, b put the cards in the order 1, 2, 0, so next from card 1 is 2, last is 0
    // and first is 1.
    setFieldText(*f.cards[0], FieldTitle, "c");
    setFieldText(*f.cards[1], FieldTitle, "a");
    setFieldText(*f.cards[2], FieldTitle, "b");
    f.setKeys({ FieldTitle });
    rebuildSortedOrder(f.ws);
    f.ws.cards.currentCard = f.cards[1];
    goNext(f.ws);
    EXPECT_EQ(f.currentIndex(), 2);
    goLast(f.ws);
    EXPECT_EQ(f.currentIndex(), 0);
    goFirst(f.ws);
    EXPECT_EQ(f.currentIndex(), 1);
}

TEST(Navigation, MovesWithinTheSelectionOfTheCurrentLevel)
{
    // Cards 2, 5 and 7 of 10 are selected, with ranks 1, 2 and 3.
    const MoveCase cases[] = {
        { 0, 7, 2 },
        { 1, 7, 5 },
        { 1, 2, -1 },
        { 2, 2, 5 },
        { 2, 7, -1 },
        { 3, 2, 7 },
        { 3, 7, -1 },
    };
    for (const MoveCase &c : cases) {
        // Cards between the selected ones are skipped: goNext from card 2 (rank 1) lands on card 5
        // (rank 2), not on card 3.
        NavFixture f(10);
        f.selectAtLevel1({ 2, 5, 7 });
        checkMove(f, c, "rank 1");
    }
}

TEST(Navigation, FirstAtALevelShowsEvenWithoutMoving)
{
    NavFixture f(4);
    f.selectAtLevel1({ 1, 3 });
    // Card 1 already has rank 1, so goFirst has nowhere to go. At level 0 the same situation draws
    // nothing; at a selection level the rank and the view are drawn again, which is why checkMove
    // cannot express this case.
    f.ws.cards.currentCard = f.cards[1];
    goFirst(f.ws);
    EXPECT_EQ(f.currentIndex(), 1);
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 1", "display" }));
}

TEST(Navigation, MoveCommitsTheEntryViewFirst)
{
    NavFixture f(3);
    setFieldText(*f.cards[0], FieldTitle, "a");
    setFieldText(*f.cards[1], FieldTitle, "b");
    setFieldText(*f.cards[2], FieldTitle, "c");
    f.setKeys({ FieldTitle });
    f.ws.cards.currentCard = f.cards[0];
    enterDataEntryMode(f.ws);
    // Drops what entering the mode drew, so that only the effect of the edit and the move is
    // compared.
    f.screen.calls.clear();
    entryControlNotified(f.ws, 503, EntryNotice::TextChanged, "z");
    // The edited card moves to the end before the move: there is no next card any more.
    goNext(f.ws);
    // With title "z" the order becomes b, c, z: the edited card has rank 3 of 3, and the two calls
    // recorded come from the commit, not from a move.
    EXPECT_EQ(f.currentIndex(), 0);
    EXPECT_EQ(f.ws.cards.currentCard->levelRank[0], 3);
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "entry", "rank 0" }));
    f.screen.calls.clear();
    goFirst(f.ws);
    EXPECT_EQ(f.currentIndex(), 1);
    // In data entry mode a real move draws "entry" where the other tests see "display".
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 0", "entry" }));
}

TEST(FindCardByNumber, FollowsAutomaticNumbering)
{
    struct Case
    {
        bool autoNumbering;
        const char *typed;
        int found; // index, -1: none
    };
    // With automatic numbering the typed text is read as a number: "0012" finds the padded "
    // 12". Without it the text must match as typed, so "12" finds index 2 and "013" finds nothing.
    const Case cases[] = {
        { true, "12", 1 },
        { true, "0012", 1 },
        { true, "    12", 1 },
        { false, "12", 2 },
        { false, "    12", 1 },
        { false, "013", -1 },
        { true, "013", 3 },
        { true, "99", -1 },
    };
    for (const Case &c : cases) {
        CardFixture f;
        std::vector<CardRecord *> cards
            = { &f.add({ { FieldNumber, "     1" } }), &f.add({ { FieldNumber, "    12" } }),
                  &f.add({ { FieldNumber, "12" } }), &f.add({ { FieldNumber, "    13" } }) };
        f.ws.autoNumbering = c.autoNumbering;
        EXPECT_EQ(findCardByNumber(f.ws, c.typed), c.found >= 0) << c.typed;
        // A failed search must leave the first card current.
        CardRecord *expected = c.found >= 0 ? cards[static_cast<std::size_t>(c.found)] : cards[0];
        EXPECT_EQ(f.ws.cards.currentCard, expected) << c.typed;
    }
}

TEST(FindCardByNumber, LooksOnlyAtTheCurrentLevel)
{
    NavFixture f(5);
    f.selectAtLevel1({ 0, 4 });
    // Number 3 belongs to index 2, which exists but is not selected at level 1.
    EXPECT_FALSE(findCardByNumber(f.ws, "3"));
    EXPECT_EQ(f.currentIndex(), 0);
    EXPECT_TRUE(findCardByNumber(f.ws, "5"));
    EXPECT_EQ(f.currentIndex(), 4);
}

TEST(GotoCard, RetriesAfterAFailureAndShowsTheCardFound)
{
    NavFixture f(5);
    // No card has number 9, so the first text brings the message; "4" then finds index 3.
    f.dialogs.gotoTexts = { "9", "4" };
    gotoCard(f.ws);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Atteindre la fiche",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(f.currentIndex(), 3);
    EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 0", "display" }));
}

TEST(GotoCard, CancelChangesNothing)
{
    NavFixture f(5);
    f.selectAtLevel1({ 0, 4 });
    f.dialogs.gotoTexts = { "2" }; // outside the selection, then Annuler
    gotoCard(f.ws);
    EXPECT_EQ(f.platform.messages,
        (std::vector<test::RecordedMessage> { { MessageOwner::ActiveDialog, "Aucune fiche trouvée",
            "Atteindre la fiche", MessageIcon::Exclamation, MessageButtons::Ok } }));
    EXPECT_EQ(f.currentIndex(), 0);
    EXPECT_TRUE(f.screen.calls.empty());
    // One run only: the failed search did not open the dialog a second time.
    EXPECT_EQ(f.dialogs.runs, std::vector<std::string> { "goto" });
}

// Presses OK with the given texts as typed, empty ones included.
class TypingDialogs : public test::FakeDialogs
{
public:
    std::vector<std::string> typed;
    // What the search returned for each typed text, in order.
    std::vector<bool> answers;
    // Stops at the first text that is found, as OK then closes the dialog, and returns false when
    // the texts run out, as for a cancel.
    bool runGoto(const std::function<bool(const std::string &)> &find) override
    {
        for (const std::string &t : typed) {
            answers.push_back(find(t));
            if (answers.back())
                return true;
        }
        return false;
    }
};

TEST(GotoCard, EmptyTextKeepsTheDialogOpenWithoutAMessage)
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    TypingDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws(platform, screen, dialogs, fakes.all());
    // This workspace is built around TypingDialogs instead of coming from CardFixture, so the
    // header, the card count, the sorted order and the current card have to be set here before the
    // command runs.
    ws.cards.header = std::make_unique<HeaderRecord>();
    auto *card = new CardRecord;
    setFieldText(*card, FieldNumber, "     1");
    ws.cards.append(std::unique_ptr<CardRecord>(card));
    ws.cards.cardCount = 1;
    sortedAsFileOrder(ws.cards);
    ws.cards.currentCard = card;
    dialogs.typed = { "", "1" };
    gotoCard(ws);
    // The empty text is refused without a message, and the dialog goes on to "1", which finds the
    // padded number.
    EXPECT_EQ(dialogs.answers, (std::vector<bool> { false, true }));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(screen.calls, (std::vector<std::string> { "rank 0", "display" }));
}

} // namespace
} // namespace tav
