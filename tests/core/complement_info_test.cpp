/*
 * Exercises the session behind the complementary information dialog, which shows two texts per
 * card kept in a history file beside the card file. Loading reads the current card's record into
 * the workspace buffer; saving rewrites only the texts passed in, nullopt meaning unmodified.
 * Moving saves first and then changes the current card, so a failed save also stops the move. The
 * tests compare raw records on disk with expected bytes, and the last one runs the command that
 * opens the dialog.
 */
#include "card_fixture.h"

#include "session/brevet_history_commands.h"
#include "session/complement_info.h"
#include "students/brevet_history.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Size of one history record in bytes; record n starts at n * 2017.
constexpr std::size_t kRec = 2017;

struct ComplementTest : ::testing::Test
{
    test::TempDir dir;
    test::CardFixture f;
    // Bound to a member of f, so f must stay declared before it.
    Workspace &ws = f.ws;

    ComplementTest()
    {
        // The history name in the header has no folder. It is looked up beside the current path,
        // which puts it in the temporary directory.
        ws.currentPath = dir.file("X.tvg");
        setFixedText(ws.cards.header->historyFileName, "X.TV0");
    }
    std::string history() const { return dir.file("X.TV0"); }
    void writeHistory(std::initializer_list<Bytes> records)
    {
        // Replaces the whole file with the records end to end; an empty list leaves an empty file.
        Bytes out;
        for (const Bytes &r : records)
            out.insert(out.end(), r.begin(), r.end());
        test::writeBytes(history(), out);
    }
    // Answers empty bytes when the file ends before record n is complete, so a comparison fails
    // instead of reading past the end.
    Bytes record(std::size_t n) const
    {
        const Bytes all = test::readBytes(history());
        return all.size() >= (n + 1) * kRec ? Bytes(all.begin() + n * kRec, all.begin() + (n + 1) * kRec)
                                            : Bytes();
    }
    // Cards titled A, B, C ... in both orders.
    void cards(int n)
    {
        // One letter per card, so the titles are single capitals only up to 26 cards.
        for (int i = 0; i < n; ++i)
            f.add({ { FieldTitle, std::string(1, static_cast<char>('A' + i)) } });
    }
};

TEST_F(ComplementTest, OnlyTheModifiedTextIsRewrittenAndAThousandCharactersAreKept)
{
    cards(2);
    writeHistory(
        { test::historyRecordBytes("m0", "v0", "ELEVE.CM2", 3), test::historyRecordBytes("m1", "v1") });
    ComplementSession session(ws);
    ComplementTexts t = session.load();
    EXPECT_EQ(t.learningMethods, "m0");
    EXPECT_EQ(t.validationTests, "v0");
    EXPECT_EQ(t.title, "A");

    // Only the first text modified: the second is written as it was read, the rest of the
    // record too, and the other card's record is untouched.
    const std::string thousand = "Observer\r\n" + std::string(990, 'o');
    // "Observer" and the line break are 10 characters, so with 990 more the text is exactly 1000.
    // The four letters of "trop" fall beyond the limit and are dropped.
    ASSERT_TRUE(session.save(thousand + "trop", std::nullopt));
    EXPECT_EQ(record(0), test::historyRecordBytes(thousand, "v0", "ELEVE.CM2", 3));
    EXPECT_EQ(record(1), test::historyRecordBytes("m1", "v1"));
    // The texts live in the history file, so saving them does not mark the card file as modified.
    EXPECT_FALSE(ws.cards.fileModified);
    EXPECT_EQ(session.load().learningMethods, thousand);

    // Nothing modified: nothing written (the removed file is not created again).
    fs::remove(history());
    ASSERT_TRUE(session.save(std::nullopt, std::nullopt));
    EXPECT_FALSE(test::fileExists(history()));
}

TEST_F(ComplementTest, ARefusedWriteIsReportedAndNothingIsShownAsSaved)
{
    cards(1);
    writeHistory({ test::historyRecordBytes("m0", "v0") });
    ComplementSession session(ws);
    session.load();
    // The history file replaced by a folder: it can neither be written nor created.
    fs::remove(history());
    fs::create_directory(history());
    // A failed save answers false and shows exactly one message, owned by the dialog that is still
    // open.
    EXPECT_FALSE(session.save(std::string("nouveau"), std::nullopt));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_NE(f.platform.messages[0].text.find("n'ont pas pu être enregistrés"), std::string::npos);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog,
            "Les renseignements complémentaires n'ont pas pu être enregistrés dans\r\n" + history() + ".",
            "Renseignements complémentaires", MessageIcon::Exclamation, MessageButtons::Ok }));
    // The buffer still holds what the file held; a move is refused as well.
    EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), "m0");
    EXPECT_FALSE(session.move(ComplementMove::Next, std::string("nouveau"), std::nullopt));
    EXPECT_EQ(ws.cards.currentCard, ws.cards.firstSorted());
}

TEST_F(ComplementTest, AnUnreadableRecordShowsTwoEmptyTextsOfNoOtherCard)
{
    cards(2);
    writeHistory({ test::historyRecordBytes("m0", "v0", "ELEVE.CM2") });
    ComplementSession session(ws);
    EXPECT_EQ(session.load().learningMethods, "m0");
    // The second card's record lies beyond the end: empty, not the first card's texts.
    ASSERT_TRUE(session.move(ComplementMove::Next, std::nullopt, std::nullopt));
    // The second record would need bytes 2017 to 4033, but the file holds only the first 2017.
    const ComplementTexts t = session.load();
    EXPECT_EQ(t.learningMethods, "");
    EXPECT_EQ(t.validationTests, "");
    EXPECT_EQ(t.title, "B");
    // A card file without a history file name yet: empty texts as well.
    setFixedText(ws.cards.header->historyFileName, "");
    // The buffer is filled with a leftover text on purpose: without a file to read, load must
    // empty it, not hand back what was there.
    ws.historyBuffer = {};
    setFixedText(ws.historyBuffer.learningMethods, "stale");
    EXPECT_EQ(session.load().learningMethods, "");
}

TEST_F(ComplementTest, MovesFollowTheSortedOrderWithinTheCurrentLevel)
{
    cards(5); // A B C D E
    std::vector<CardRecord *> s = f.sorted();
    // Both indexes count in the order of all the sorted cards, whatever the level, so 0 is A and 4
    // is E.
    struct Case
    {
        int level;
        int from; // index in sorted order
        ComplementMove move;
        int to; // -1: no move
    };
    // At level 2 the cards B, D and E hold ranks 1, 2 and 3.
    const Case cases[] = {
        { 0, 4, ComplementMove::Next, -1 },
        { 0, 0, ComplementMove::Previous, -1 },
        { 0, 0, ComplementMove::First, -1 },
        { 0, 2, ComplementMove::Next, 3 },
        { 0, 2, ComplementMove::Previous, 1 },
        { 0, 2, ComplementMove::Last, 4 },
        { 0, 3, ComplementMove::First, 0 },
        { 2, 1, ComplementMove::Last, 4 },
        { 2, 1, ComplementMove::Next, 3 },
        { 2, 4, ComplementMove::Previous, 3 },
        { 2, 4, ComplementMove::First, 1 },
        { 2, 1, ComplementMove::First, -1 },
        { 2, 1, ComplementMove::Previous, -1 },
        { 2, 4, ComplementMove::Next, -1 },
        { 2, 4, ComplementMove::Last, -1 },
    };
    // Ranks start at 1. Next from B, rank 1, leads to D, rank 2, and passes over C, which is not
    // in the level. Last goes to the card whose rank equals the level count, here E with 3.
    s[1]->levelRank[2] = 1;
    s[3]->levelRank[2] = 2;
    s[4]->levelRank[2] = 3;
    ws.cards.levelCount[2] = 3;
    // The empty history does no harm here, because moves without modified texts have nothing to
    // write.
    writeHistory({});
    for (const Case &c : cases) {
        ws.cards.currentLevel = c.level;
        ws.cards.currentCard = s[static_cast<std::size_t>(c.from)];
        f.screen.calls.clear();
        // Each case gets its own session, created after the level and the current card are set.
        ComplementSession session(ws);
        const bool moved = session.move(c.move, std::nullopt, std::nullopt);
        EXPECT_EQ(moved, c.to >= 0) << c.level << " " << c.from << " " << int(c.move);
        EXPECT_EQ(ws.cards.currentCard, s[static_cast<std::size_t>(c.to >= 0 ? c.to : c.from)])
            << c.level << " " << c.from << " " << int(c.move);
        // The rank display is refreshed for a real move only. The recorded calls are cleared for
        // each case so an earlier refresh cannot count.
        EXPECT_EQ(f.screen.called("rank " + std::to_string(c.level)), moved);
    }
}

TEST_F(ComplementTest, MovingSavesFirstEvenWhenItDoesNotMove)
{
    cards(2);
    writeHistory({ test::historyRecordBytes("m0", "v0"), test::historyRecordBytes("m1", "v1") });
    // Starts on the last card, where Next has nowhere to go. The answer is false, yet the text
    // must already be in record 1.
    ws.cards.currentCard = f.sorted()[1];
    ComplementSession session(ws);
    session.load();
    EXPECT_FALSE(session.move(ComplementMove::Next, std::nullopt, std::string("v1 changé")));
    EXPECT_EQ(record(1), test::historyRecordBytes("m1", "v1 changé"));
    EXPECT_EQ(ws.cards.currentCard, f.sorted()[1]);
}

TEST_F(ComplementTest, TheButtonCommitsEditsAndTheDialogIsReadOnlyInDisplayMode)
{
    cards(1);
    writeHistory({ test::historyRecordBytes("m0", "v0") });
    bool readOnly = false;
    // The state is captured while the dialog script runs, since the session belongs to the
    // command.
    f.dialogs.complementScript = [&](ComplementSession &s) { readOnly = s.readOnly(); };
    editComplementaryInfo(ws);
    EXPECT_EQ(f.dialogs.runs, std::vector<std::string> { "complement" });
    EXPECT_TRUE(readOnly); // no entry view: display mode
    // An existing entry view is what makes the same dialog editable.
    ws.entry.exists = true;
    editComplementaryInfo(ws);
    EXPECT_FALSE(readOnly);
}

} // namespace
} // namespace tav
