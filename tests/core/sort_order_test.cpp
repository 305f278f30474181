/*
 * Pins down how cards are put in sorted order, from the comparison of two cards up to the dialog
 * that chooses the sort keys. The tests fill a fixture, set the keys in the header, run a rebuild
 * or an insertion, then compare the resulting texts and the consistency of the links. The order of
 * equal cards depends on the number of keys, and a plain list-based walk written here serves as
 * the reference for the faster routines. Insertion and renumbering are separate steps, so tests
 * that insert cards renumber the ranks before they check the result. The last group drives the
 * whole command with fake dialogs and a fake screen, from the chosen list positions to the
 * repainted rank.
 */
#include "cards/sort_order.h"
#include "common/ansi.h"
#include "core/card_fixture.h"
#include "session/card_views.h"
#include "session/sort_commands.h"
#include "support/fake_dialog_set.h"

#include <gtest/gtest.h>

#include <random>

namespace tav {
namespace {

using test::CardFixture;

TEST(CompareKeys, ComparesUpperCasedBytes)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\xC9cole"
    // would read the c as part of the escape.
    const Case cases[] = {
        { "lecture", "LECTURE", 0 },
        { "abc", "abd", -1 },
        { "\xC9"
          "cole",
            "Zoo", 1 }, // É after Z
        { "\xE9"
          "cole",
            "\xC9"
            "COLE",
            0 }, // é upper-cases to É
        { " 9", "1", -1 }, // a blank before a digit
        { "9", "A", -1 }, // digits before capitals
        { "ab", "abc", -1 }, // a prefix is smaller
        { "abc", "ab", 1 },
        { "    10", "     2", 1 }, // right-aligned numbers sort numerically
        { "", "", 0 },
    };
    for (const Case &c : cases) {
        CardFixture f;
        f.setKeys({ FieldTitle });
        CardRecord &a = f.add({ { FieldTitle, c.a } });
        CardRecord &b = f.add({ { FieldTitle, c.b } });
        int r = compareKeys(f.ws.cards, a, b, 1);
        // Only the sign counts in this table, so the expression reduces the result to -1, 0 or 1.
        // The exact difference is checked in the next test.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        EXPECT_STREQ(fieldText(a, FieldTitle), c.a) << "the stored text is not changed";
    }
}

TEST(CompareKeys, AnswersTheDifferenceOfTheFirstDifferingBytes)
{
    CardFixture f;
    f.setKeys({ FieldTitle });
    CardRecord &a = f.add({ { FieldTitle, "AB" } });
    CardRecord &b = f.add({ { FieldTitle, "AD" } });
    CardRecord &c = f.add({ { FieldTitle, "ABC" } });
    // The result is a byte difference and not just a sign: 'B' - 'D' is -2. Where one text ends
    // first, its end counts as byte 0, so "AB" against "ABC" gives 0 - 67.
    EXPECT_EQ(compareKeys(f.ws.cards, a, b, 1), 'B' - 'D');
    EXPECT_EQ(compareKeys(f.ws.cards, a, c, 1), -'C');
}

TEST(CompareKeys, UsesTheFieldOfEachKey)
{
    CardFixture f;
    f.setKeys({ FieldTitle, FieldYear });
    CardRecord &a = f.add({ { FieldTitle, "same" }, { FieldYear, "2020" } });
    CardRecord &b = f.add({ { FieldTitle, "SAME" }, { FieldYear, "2019" } });
    // The last argument is how many keys take part. With 1 the titles are equal apart from case
    // and the answer is 0; with 2 the years decide, '2' against '1' in the third place.
    EXPECT_EQ(compareKeys(f.ws.cards, a, b, 1), 0);
    EXPECT_GT(compareKeys(f.ws.cards, a, b, 2), 0);
}

TEST(SortOrder, OneKeyPutsEqualCardsInReverseFileOrder)
{
    CardFixture f;
    f.add({ { FieldTitle, "lecture" }, { FieldNumber, "a" } });
    f.add({ { FieldTitle, "Lecture" }, { FieldNumber, "b" } });
    f.add({ { FieldTitle, "ABC" }, { FieldNumber, "c" } });
    f.setKeys({ FieldTitle });
    rebuildSortedOrder(f.ws);
    // With a single key a card goes in front of the first card it equals. "lecture" is there
    // first, "Lecture" goes before it, and "ABC" then goes before both.
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "ABC", "Lecture", "lecture" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

TEST(SortOrder, SeveralKeysKeepEqualCardsInFileOrder)
{
    CardFixture f;
    f.add({ { FieldTitle, "Calcul" }, { FieldNumber, "    10" }, { FieldIndex2, "first" } });
    f.add({ { FieldTitle, "Calcul" }, { FieldNumber, "     2" } });
    f.add({ { FieldTitle, "Calcul" }, { FieldNumber, "    10" }, { FieldIndex2, "second" } });
    f.add({ { FieldTitle, "Atelier" }, { FieldNumber, "    99" } });
    f.setKeys({ FieldTitle, FieldNumber });
    rebuildSortedOrder(f.ws);
    // The title decides first, so "Atelier" leads in spite of its number 99. Within "Calcul" the
    // padded numbers put 2 before 10.
    EXPECT_EQ(
        f.sortedTexts(FieldNumber), (std::vector<std::string> { "    99", "     2", "    10", "    10" }));
    // The two cards equal on both keys keep their file order here, unlike with a single key,
    // because the walk passes over cards that are equal on the last key.
    EXPECT_EQ(f.sortedTexts(FieldIndex2), (std::vector<std::string> { "", "", "first", "second" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

// The order the cards get when they are inserted one by one in file order, walking the
// order from its head each time: the reference for rebuildSortedOrder and insertSorted.
std::vector<int> insertionWalk(const std::vector<std::vector<std::string>> &keys)
{
    // Compares cards a and b, given as positions in the file, on key k alone. Upper-casing both
    // sides matches the comparison under test.
    auto cmp = [&](int a, int b, std::size_t k) {
        return ansiUpper(keys[static_cast<std::size_t>(a)][k])
            .compare(ansiUpper(keys[static_cast<std::size_t>(b)][k]));
    };
    std::vector<int> order;
    for (int x = 0; x < static_cast<int>(keys.size()); ++x) {
        // The row length is the number of keys, so callers must cut the rows to the keys in use. A
        // row needs at least one key, since key 0 is read without a check.
        const std::size_t count = keys[static_cast<std::size_t>(x)].size();
        std::size_t pos = 0;
        for (;;) {
            // Passes the cards whose first key is smaller. On leaving the loop, x is either at the
            // end or not greater than the card at pos on the first key.
            while (pos < order.size() && cmp(x, order[pos], 0) > 0)
                ++pos;
            if (pos == order.size()) {
                order.push_back(x);
                break;
            }
            int first = cmp(x, order[pos], 0);
            // A smaller first key settles the place. With one key, equality settles it too, and x
            // goes before its equals, which gives the reverse file order.
            if (first < 0 || count == 1) {
                order.insert(order.begin() + static_cast<long>(pos), x);
                break;
            }
            std::size_t k = 1;
            // Looks for the first later key that differs, but stops at the last key even if that
            // one is equal. With three keys, equality on key 1 leads to key 2, whose result then
            // decides whatever it is.
            while (k + 1 < count && cmp(x, order[pos], k) == 0)
                ++k;
            if (cmp(x, order[pos], k) < 0) {
                order.insert(order.begin() + static_cast<long>(pos), x);
                break;
            }
            // x is equal or greater on the deciding key, so it moves one card on and starts again
            // with the first key. Equal cards are passed this way and stay in file order.
            ++pos;
        }
    }
    return order;
}

TEST(SortOrder, RebuildAndInsertionGiveTheOrderOfTheInsertionWalk)
{
    const std::vector<int> keyFields = { FieldTitle, FieldIndex1, FieldYear };
    // Letter pairs in both cases, accented letters, a blank, an empty text and the prefix pair "a"
    // and "ab" give many ties and near-ties.
    const char *const values[] = { "a", "A", "b", "B", "\xE9", "\xC9", " ", "ab", "", "z" };
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pick(0, 9);
    for (std::size_t keyCount = 1; keyCount <= 3; ++keyCount) {
        CardFixture rebuilt;
        CardFixture inserted;
        std::vector<std::vector<std::string>> keys;
        for (int i = 0; i < 150; ++i) {
            std::vector<std::string> row;
            // The first key uses only the first four values, which upper-case to just A and B.
            // This leaves large groups in which the later keys, or the rule for equal cards,
            // decide.
            for (std::size_t k = 0; k < 3; ++k)
                row.push_back(values[pick(rng) % (k == 0 ? 4 : 10)]);
            CardRecord &a = rebuilt.add(
                { { keyFields[0], row[0] }, { keyFields[1], row[1] }, { keyFields[2], row[2] } });
            CardRecord &b = inserted.add(
                { { keyFields[0], row[0] }, { keyFields[1], row[1] }, { keyFields[2], row[2] } });
            // The file position is stored in a field that is no sort key. It identifies each card
            // in the result even when the keys are the same.
            setFieldText(a, FieldNumber, std::to_string(i));
            setFieldText(b, FieldNumber, std::to_string(i));
            // Both cards hold all three texts, but the reference must see only the keys in use, as
            // it takes their number from the row length.
            row.resize(keyCount);
            keys.push_back(row);
        }
        std::vector<std::string> expected;
        for (int i : insertionWalk(keys))
            expected.push_back(std::to_string(i));

        std::vector<int> fields(keyFields.begin(), keyFields.begin() + static_cast<long>(keyCount));
        for (CardFixture *f : { &rebuilt, &inserted }) {
            HeaderRecord &h = *f->ws.cards.header;
            h.sortKeyCount = static_cast<std::uint8_t>(keyCount);
            for (std::size_t k = 0; k < keyCount; ++k)
                h.sortKeys[k] = static_cast<std::uint8_t>(fields[k]);
        }
        rebuildSortedOrder(rebuilt.ws);
        EXPECT_EQ(rebuilt.sortedTexts(FieldNumber), expected) << keyCount << " keys, rebuild";
        EXPECT_TRUE(test::sortedOrderConsistent(rebuilt.ws.cards));

        // The same walk done one insertSorted at a time.
        CardList &list = inserted.ws.cards;
        // Starts from an order that holds the first card alone, so each later insertion meets the
        // same partial order as in the reference walk.
        list.setSortedOrder({ list.firstCard() });
        for (CardRecord *c = CardList::nextInFile(list.firstCard()); c; c = CardList::nextInFile(c))
            insertSorted(list, c);
        // One renumbering after all the insertions is enough; the ranks play no part in the
        // comparison of keys.
        renumberRanks(list);
        EXPECT_EQ(inserted.sortedTexts(FieldNumber), expected) << keyCount << " keys, insertSorted";
        EXPECT_TRUE(test::sortedOrderConsistent(list));
    }
}

// Keys longer than the two words each entry of the rebuild carries, alike over their first
// 16 bytes and more, and differing in letter case only: the rebuild gives the order of the
// one-by-one insertion walk, with one key and with two.
TEST(SortOrder, RebuildOfLongKeysGivesTheOrderOfTheInsertionWalk)
{
    // Titles 0 and 1 are equal once upper-cased, 3 is a prefix of 2 and 2 of 0, and two others add
    // one character to 0. "voix basse" parts from the rest at the 16th byte, while the others
    // agree over 20 bytes.
    const char *const titles[] = { "Lecture \xE0 voix haute et lecture silencieuse",
        "LECTURE \xC0 VOIX HAUTE ET LECTURE SILENCIEUSE", "Lecture \xE0 voix haute et lecture",
        "Lecture \xE0 voix haute", "Lecture \xE0 voix haute et lecture silencieuses",
        "Lecture \xE0 voix basse", "Lecture \xE0 voix haute et lecture silencieuse!" };
    const char *const indexes[] = { "Fran\xE7"
                                    "ais oral",
        "FRAN\xC7"
        "AIS ORAL",
        "Fran\xE7"
        "ais",
        "" };
    std::mt19937 rng(8080);
    for (int keyCount = 1; keyCount <= 2; ++keyCount) {
        CardFixture rebuilt;
        CardFixture inserted;
        for (CardFixture *f : { &rebuilt, &inserted }) {
            if (keyCount == 1)
                f->setKeys({ FieldTitle });
            else
                f->setKeys({ FieldTitle, FieldIndex1 });
        }
        for (int i = 0; i < 200; ++i) {
            // Title and index are drawn once per card and given to both fixtures, so the two lists
            // hold the same cards in the same file order.
            const char *title = titles[rng() % 7];
            const char *index = indexes[rng() % 4];
            for (CardFixture *f : { &rebuilt, &inserted })
                f->add({ { FieldTitle, title }, { FieldIndex1, index }, { FieldNumber, std::to_string(i) } });
        }
        rebuildSortedOrder(rebuilt.ws);
        CardList &list = inserted.ws.cards;
        list.setSortedOrder({ list.firstCard() });
        for (CardRecord *c = CardList::nextInFile(list.firstCard()); c; c = CardList::nextInFile(c))
            insertSorted(list, c);
        renumberRanks(list);
        // Insertion is the reference here; the test before this one compares it with the
        // independent walk.
        EXPECT_EQ(rebuilt.sortedTexts(FieldNumber), inserted.sortedTexts(FieldNumber)) << keyCount << " keys";
        EXPECT_TRUE(test::sortedOrderConsistent(rebuilt.ws.cards));
    }
}

TEST(SortOrder, InsertSortedPlacesAtTheHeadAndAtTheEnd)
{
    CardFixture f;
    f.setKeys({ FieldTitle });
    f.add({ { FieldTitle, "M" } });
    f.add({ { FieldTitle, "N" } });
    auto *low = new CardRecord;
    setFieldText(*low, FieldTitle, "A");
    auto *high = new CardRecord;
    setFieldText(*high, FieldTitle, "Z");
    for (CardRecord *c : { low, high }) {
        // The list takes ownership while the raw pointers stay in use for the checks. Appending
        // puts the card in file order only; insertSorted then links it into the sorted order.
        f.ws.cards.append(std::unique_ptr<CardRecord>(c));
        ++f.ws.cards.cardCount;
        // "A" is smaller than the head and has to become the new head, while "Z" runs past the
        // last card. These are the two ends of the walk, where a neighbour is missing.
        insertSorted(f.ws.cards, c);
    }
    renumberRanks(f.ws.cards);
    EXPECT_EQ(f.ws.cards.firstSorted(), low);
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "A", "M", "N", "Z" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

TEST(SortOrder, UnlinkSortedJoinsTheNeighboursAndMovesTheHead)
{
    CardFixture f;
    CardRecord &a = f.add({ { FieldTitle, "a" } });
    CardRecord &b = f.add({ { FieldTitle, "b" } });
    CardRecord &c = f.add({ { FieldTitle, "c" } });
    // The fixture links added cards into the sorted order as they come, so a, b and c are already
    // chained without a rebuild.
    unlinkSorted(f.ws.cards, &b);
    EXPECT_EQ(CardList::nextSorted(&a), &c);
    EXPECT_EQ(CardList::previousSorted(&c), &a);
    EXPECT_EQ(CardList::previousSorted(&b), nullptr);
    EXPECT_EQ(CardList::nextSorted(&b), nullptr);
    EXPECT_FALSE(f.ws.cards.isSorted(&b));
    unlinkSorted(f.ws.cards, &b); // not in the order: nothing happens
    EXPECT_EQ(CardList::nextSorted(&a), &c);
    // Removing the head has no previous card to join, so the start of the order must move to c,
    // which is then the only card left.
    unlinkSorted(f.ws.cards, &a);
    EXPECT_EQ(f.ws.cards.firstSorted(), &c);
    EXPECT_EQ(CardList::previousSorted(&c), nullptr);
}

TEST(RenumberRanks, NumbersEachLevelUpToTheCurrentOne)
{
    CardFixture f;
    // Ranks before: level 1 and level 2 selections with stale numbers, level 3 stale.
    const std::uint16_t before[5][4] = {
        { 9, 4, 0, 5 },
        { 9, 0, 7, 6 },
        { 9, 8, 8, 7 },
        { 9, 2, 0, 8 },
        { 9, 5, 3, 9 },
    };
    // Word 0 numbers all cards from 1. On level 1, the stale 4, 8, 2 and 5 become 1 to 4 and a
    // zero stays zero. The second card keeps its stale 7 on level 2 because it is not selected on
    // level 1: a card's numbering ends at its first zero. Level 3 lies above the current level and
    // is not touched.
    const std::uint16_t after[5][4] = {
        { 1, 1, 0, 5 },
        { 2, 0, 7, 6 },
        { 3, 2, 1, 7 },
        { 4, 3, 0, 8 },
        { 5, 4, 2, 9 },
    };
    for (int i = 0; i < 5; ++i) {
        CardRecord &c = f.add();
        for (int l = 0; l < 4; ++l)
            c.levelRank[static_cast<std::size_t>(l)] = before[i][l];
    }
    f.ws.cards.currentLevel = 2;
    renumberRanks(f.ws.cards);
    auto cards = f.sorted();
    for (int i = 0; i < 5; ++i)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(cards[static_cast<std::size_t>(i)]->levelRank[static_cast<std::size_t>(l)], after[i][l])
                << "card " << i << " level " << l;
}

// The one walk of replaceSorted gives the order and every rank word that the unlink, the
// insertion walk and the whole renumbering give: cards moved towards the head and towards
// the end, to their own place, from the head and the end, new cards not yet in the order,
// with one and several keys and selections down to level 2.
TEST(ReplaceSorted, GivesTheOrderAndRanksOfTheUnlinkInsertAndRenumber)
{
    const char *const values[] = { "a", "B", "c", "\xE9", "", "ab" };
    std::mt19937 rng(4242);
    for (int keyCount = 1; keyCount <= 2; ++keyCount) {
        for (int level = 0; level <= 2; ++level) {
            for (int round = 0; round < 40; ++round) {
                CardFixture one;
                CardFixture three;
                for (CardFixture *f : { &one, &three }) {
                    if (keyCount == 1)
                        f->setKeys({ FieldTitle });
                    else
                        f->setKeys({ FieldTitle, FieldIndex1 });
                }
                // One seed per round serves both fixtures. The generator is passed to fill by
                // value, so both runs draw the same numbers and build identical lists.
                std::mt19937 same(rng());
                auto fill = [&](CardFixture &f, std::mt19937 r) {
                    for (int i = 0; i < 30; ++i)
                        f.add({ { FieldTitle, values[r() % 6] }, { FieldIndex1, values[r() % 6] },
                            { FieldNumber, std::to_string(i) } });
                    // The order must be built before the selections are drawn, since the flags are
                    // handed out and numbered along it.
                    rebuildSortedOrder(f.ws);
                    // Nested selections numbered along the sorted order.
                    for (CardRecord *c : f.ws.cards.sorted()) {
                        // A card can be on level 2 only if it is on level 1, which keeps the
                        // selections nested. The 1 stored here is just a mark that the renumbering
                        // turns into a rank.
                        const bool in1 = r() % 2 == 0;
                        c->levelRank[1] = in1;
                        c->levelRank[2] = in1 && r() % 2 == 0;
                        c->levelRank[3] = static_cast<std::uint16_t>(r() % 5); // above the level: left alone
                    }
                    // Both selection levels are numbered first, whatever level is tested, and the
                    // tested level is set afterwards. Otherwise a round at level 0 would start
                    // with bare marks instead of ranks in the deeper words.
                    f.ws.cards.currentLevel = 2;
                    renumberRanks(f.ws.cards);
                    f.ws.cards.currentLevel = level;
                };
                fill(one, same);
                fill(three, same);
                // The card moved, by its place in the sorted order; the last rounds add a new card.
                const bool fresh = round % 8 == 7;
                // Rounds alternate between the head, the last of the 30 cards and a random place.
                // A new card is used when the round is 7, 15, 23, 31 or 39, and the place is then
                // ignored.
                const std::size_t at = fresh ? 0 : round % 3 == 0 ? 0 : round % 3 == 1 ? 29 : same() % 30;
                const char *title = values[same() % 6];
                const char *index = values[same() % 6];
                // Applies the same change to each fixture. A new card has to be unlinked again
                // because the fixture's add links it; an existing card gets its new keys while
                // still linked, so the order around it may be wrong until it is moved.
                auto target = [&](CardFixture &f) -> CardRecord * {
                    if (fresh) {
                        CardRecord &c = f.add({ { FieldTitle, title }, { FieldIndex1, index } });
                        f.ws.cards.unlinkSorted(&c);
                        return &c;
                    }
                    CardRecord *c = f.sorted()[at];
                    setFieldText(*c, FieldTitle, title);
                    setFieldText(*c, FieldIndex1, index);
                    return c;
                };
                CardRecord *a = target(one);
                CardRecord *b = target(three);
                replaceSorted(one.ws.cards, a);
                // For a new card this step does nothing, as the card is not in the order; the
                // insertion and the renumbering still apply.
                unlinkSorted(three.ws.cards, b);
                insertSorted(three.ws.cards, b);
                renumberRanks(three.ws.cards);

                const std::string what = std::to_string(keyCount) + " keys, level " + std::to_string(level)
                    + ", round " + std::to_string(round);
                EXPECT_EQ(one.sortedTexts(FieldNumber), three.sortedTexts(FieldNumber)) << what;
                EXPECT_TRUE(test::sortedOrderConsistent(one.ws.cards)) << what;
                const auto x = one.sorted();
                const auto y = three.sorted();
                // Sizes must match before the loop, which indexes both lists by the length of the
                // first.
                ASSERT_EQ(x.size(), y.size()) << what;
                for (std::size_t i = 0; i < x.size(); ++i)
                    EXPECT_EQ(x[i]->levelRank, y[i]->levelRank) << what << ", card " << i;
            }
        }
    }
}

TEST(SortOrder, RebuildShowsProgressAboveOneHundredCards)
{
    // The two counts sit on either side of the limit: 100 cards sort without a progress window,
    // 101 open one.
    for (int count : { 100, 101 }) {
        CardFixture f;
        f.ws.currentPath = "/data/brevets.tvg";
        for (int i = 0; i < count; ++i)
            f.add({ { FieldTitle, std::to_string(count - i) } });
        f.setKeys({ FieldTitle });
        rebuildSortedOrder(f.ws);
        EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
        if (count == 100) {
            EXPECT_TRUE(f.platform.progressLog.empty());
            continue;
        }
        ASSERT_EQ(f.platform.progressLog.size(), 1u);
        const test::RecordedProgress *p = f.platform.lastProgress();
        EXPECT_EQ(p->caption, "/data/brevets.tvg");
        EXPECT_EQ(p->texts, std::vector<std::string> { "Classement des fiches" });
        EXPECT_EQ(f.ws.progress.shown(), false);
        EXPECT_TRUE(p->closed);
        // A total of 100 gives steps of 10: the empty bar, then the ten steps.
        ASSERT_FALSE(p->bars.empty());
        EXPECT_EQ(p->bars.front(), 0);
        EXPECT_EQ(p->bars.back(), 10);
        EXPECT_EQ(p->bars.size(), 11u);
    }
}

TEST(SortOrder, DamagedKeysInTheHeaderCompareAsEmptyTexts)
{
    CardFixture f;
    f.add({ { FieldTitle, "b" }, { FieldNumber, "1" } });
    f.add({ { FieldTitle, "a" }, { FieldNumber, "2" } });
    HeaderRecord &h = *f.ws.cards.header;
    h.sortKeyCount = 200; // more keys than the header holds
    h.sortKeys.fill(0);
    h.sortKeys[0] = 99; // no such field
    h.sortKeys[1] = FieldTitle;
    rebuildSortedOrder(f.ws);
    // Key 0 names no field, so both cards count as equal on it. The title in key 1 then decides,
    // and "a" comes before "b" although the file has them the other way round.
    EXPECT_EQ(f.sortedTexts(FieldTitle), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

// Records what "dialog_3" (Classement des fiches) was given and answers from a script.
class SortKeyDialogs : public test::FakeDialogs
{
public:
    std::vector<std::string> labels;
    std::vector<int> selected;
    // The optional tells two answers apart: no value means the dialog was cancelled, while an
    // empty list means it was confirmed with no key.
    std::optional<std::vector<int>> runSortKeys(
        const std::vector<std::string> &l, const std::vector<int> &s) override
    {
        labels = l;
        selected = s;
        return FakeDialogs::runSortKeys(l, s);
    }
};

struct SortKeysFixture
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    SortKeyDialogs dialogs;
    test::FakeDialogSet fakes;
    // Holds references to the fakes above, so it must be declared after them: members are built in
    // this order and destroyed in the reverse one.
    Workspace ws { platform, screen, dialogs, fakes.all() };

    SortKeysFixture()
    {
        ws.cards.header = std::make_unique<HeaderRecord>();
        // The numbers rank the cards as the titles do, Arc 1, Mur 2, Tri 3, whereas the file order
        // is Tri, Arc, Mur. A sort by either field is thus visible and gives the same result.
        const char *titles[] = { "Tri", "Arc", "Mur" };
        const char *numbers[] = { "     3", "     1", "     2" };
        for (int i = 0; i < 3; ++i) {
            auto *c = new CardRecord;
            setFieldText(*c, FieldTitle, titles[i]);
            setFieldText(*c, FieldNumber, numbers[i]);
            ws.cards.append(std::unique_ptr<CardRecord>(c));
            ++ws.cards.cardCount;
        }
        // Links the sorted order once all cards are appended; before that, they are only in file
        // order.
        sortedAsFileOrder(ws.cards);
        ws.cards.currentCard = CardList::nextInFile(ws.cards.firstCard()); // "Arc"
    }
    std::vector<std::string> sortedTitles() const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.emplace_back(fieldView(*c, FieldTitle));
        return out;
    }
};

TEST(ChooseSortKeys, OffersTheNineFieldsAndTheCurrentKeys)
{
    SortKeysFixture f;
    HeaderRecord &h = *f.ws.cards.header;
    h.sortKeyCount = 3;
    h.sortKeys = { FieldYear, FieldTitle, FieldCreator };
    // No answer was queued, so the dialog acts as cancelled.
    chooseSortKeys(f.ws);
    EXPECT_EQ(f.dialogs.labels,
        (std::vector<std::string> { "Numéro :", "Cote :", "Intitulé :", "Index1 :", "Index2 :", "Index3 :",
            "Index4 :", "Année :", "Créateur :" }));
    // The dialog works with positions in the label list, not field codes: year is at 7, title at 2
    // and creator at 8, in the order of the keys.
    EXPECT_EQ(f.dialogs.selected, (std::vector<int> { 7, 2, 8 }));
    // Annuler changes nothing.
    EXPECT_FALSE(f.ws.cards.fileModified);
    EXPECT_EQ(h.sortKeyCount, 3);
    EXPECT_TRUE(f.screen.calls.empty());
}

TEST(ChooseSortKeys, StoresTheChosenFieldsAndRebuildsTheOrder)
{
    struct Case
    {
        std::vector<int> answer;
        std::vector<std::uint8_t> fields;
        std::vector<std::string> titles;
    };
    // Each answer lists positions in the order of the keys, and the stored fields must follow that
    // order. The last case sorts by six fields that these cards leave empty.
    const Case cases[] = {
        { { 2 }, { FieldTitle }, { "Arc", "Mur", "Tri" } },
        { { 0, 2 }, { FieldNumber, FieldTitle }, { "Arc", "Mur", "Tri" } },
        { { 8, 3, 4, 5, 6, 7 },
            { FieldCreator, FieldIndex1, FieldIndex2, FieldIndex3, FieldIndex4, FieldYear },
            { "Tri", "Arc", "Mur" } }, // all keys equal: file order
    };
    for (const Case &c : cases) {
        SortKeysFixture f;
        CardRecord *current = f.ws.cards.currentCard;
        f.dialogs.sortKeyAnswers.push_back(c.answer);
        chooseSortKeys(f.ws);
        const HeaderRecord &h = *f.ws.cards.header;
        // Must hold before the loop reads that many keys from the header.
        ASSERT_EQ(h.sortKeyCount, c.fields.size());
        for (std::size_t k = 0; k < c.fields.size(); ++k)
            EXPECT_EQ(h.sortKeys[k], c.fields[k]);
        EXPECT_EQ(f.sortedTitles(), c.titles);
        EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
        EXPECT_TRUE(f.ws.cards.fileModified);
        EXPECT_EQ(f.ws.cards.currentCard, current);
        // Two calls that end at depth 0 mean the wait cursor was put up and taken down again.
        EXPECT_EQ(f.platform.waitCursorCalls, 2);
        EXPECT_EQ(f.platform.waitCursorDepth, 0);
        EXPECT_EQ(f.screen.calls, std::vector<std::string> { "rank 0" });
    }
}

TEST(ChooseSortKeys, NoKeyMakesTheSortedOrderTheFileOrder)
{
    SortKeysFixture f;
    // Sorting by title first moves the order away from the file order, so that the return to it
    // can be seen.
    f.dialogs.sortKeyAnswers.push_back(std::vector<int> { 2 });
    chooseSortKeys(f.ws);
    ASSERT_EQ(f.sortedTitles(), (std::vector<std::string> { "Arc", "Mur", "Tri" }));
    // Cleared so that the last check shows the second call setting it, not the first.
    f.ws.cards.fileModified = false;
    f.dialogs.sortKeyAnswers.push_back(std::vector<int> {});
    chooseSortKeys(f.ws);
    EXPECT_EQ(f.ws.cards.header->sortKeyCount, 0);
    EXPECT_EQ(f.sortedTitles(), (std::vector<std::string> { "Tri", "Arc", "Mur" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
    EXPECT_TRUE(f.ws.cards.fileModified);
}

TEST(ChooseSortKeys, CommitsFirstAndPaintsTheRankOfTheCurrentLevel)
{
    SortKeysFixture f;
    f.ws.entry.exists = true;
    // An edit of the current card, "Arc", that is still pending in the entry and not yet in the
    // record.
    f.ws.entry.edits[FieldTitle] = "Bol";
    f.ws.entry.editModified[FieldTitle] = true;
    f.ws.cards.currentLevel = 2;
    // Marks every card on both levels; the next loop clears the marks of all but the current one.
    for (CardRecord *c : f.ws.cards.cards())
        c->levelRank[1] = c->levelRank[2] = 1; // only the current card is selected
    for (CardRecord *c : f.ws.cards.cards())
        if (c != f.ws.cards.currentCard)
            c->levelRank[1] = c->levelRank[2] = 0;
    f.dialogs.sortKeyAnswers.push_back(std::vector<int> { 2 });
    chooseSortKeys(f.ws);
    // "Bol" stands where "Arc" was, so the pending text reached the card, and its modified flag is
    // cleared by the same commit.
    EXPECT_EQ(f.sortedTitles(), (std::vector<std::string> { "Bol", "Mur", "Tri" }));
    EXPECT_FALSE(f.ws.entry.editModified[FieldTitle]);
    ASSERT_FALSE(f.screen.calls.empty());
    // Only the last call is checked, so other painting may come before it. The number is the
    // current level, 2 here and 0 in the earlier test.
    EXPECT_EQ(f.screen.calls.back(), "rank 2");
}

} // namespace
} // namespace tav
