/*
 * Drives the group commands over card files in a temporary folder: a group is opened, criteria are
 * accepted, scanGroup marks the members that match, and a zoom collects their matching cards into
 * a history to show or print. The steps share ws.groups, which holds members, criteria and
 * history, so members must be opened before a scan and scanned before found files can be zoomed.
 * Fake dialogs, printer and platform replay queued answers and record what they receive. The word
 * matcher and the printout are also tested alone, on texts and entries built in memory.
 */
#include "card_fixture.h"

#include "common/ansi.h"
#include "groups/group_scan.h"
#include "print/group_history_printout.h"
#include "search/word_match.h"
#include "session/group_commands.h"
#include "support/fake_group_dialogs.h"
#include "support/fixtures.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <random>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::CardFileLayout;
using test::simpleCard;

// A card with a title and four indexes.
test::CardLayout card(std::uint16_t seq, const std::string &title, const std::string &index2 = {})
{
    test::CardLayout c = simpleCard(seq, title);
    // Index1 carries the title, "i1-Nager" for "Nager", so an index line in a history or printout
    // can be traced to its card.
    c.fields[FieldIndex1] = "i1-" + title;
    if (!index2.empty())
        c.fields[FieldIndex2] = index2;
    return c;
}

// A group file image naming `paths` in order.
Bytes groupBytes(const std::vector<std::string> &paths)
{
    Bytes out;
    for (const std::string &p : paths) {
        Bytes r(kGroupRecordSize, 0);
        test::putText(r, 0, p);
        r[80] = 7; // marks and link are not interpreted
        r[82] = 0xFF;
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// The scan's matcher decides what containsWord decides on the capitals of both texts.
TEST(GroupWordMatcher, AgreesWithContainsWordOnCapitals)
{
    struct Case
    {
        const char *text, *word;
        bool wholeWord, found;
    };
    // The texts are Windows-1252 bytes. \xE9 and \xC9 are é and É, 32 apart like a and A, but ÿ
    // (\xFF) has its capital Ÿ at \x9F, so a fold that merely subtracts 32 would miss the
    // "\xFFves" case.
    const Case cases[] = {
        { "L'art du feu", "ART", true, true },
        { "Artisanat", "art", true, false },
        { "Artisanat", "art", false, true },
        { "ABAB", "AB", true, false }, // the end of a longer word is no whole word
        { "AB ABAB AB", "ab", true, true },
        { "\xE9t\xE9 \xC9T\xC9", "\xC9T\xC9", true, true },
        { "\xFFves", "\x9F", false, true },
        { "x2feu", "feu", true, false }, // a digit joins a word
        { "feu", "", false, false },
        { "fe", "feu", false, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordMatcher(c.word, c.wholeWord)(c.text), c.found) << c.text << " / " << c.word;

    // Texts and words drawn from a few bytes that upper-case, join words or not.
    const char alphabet[] = { 'a', 'A', 'b', 'B', ' ', '-', '1', '\xE9', '\xC9', '\xFF', '\x9F', '\'' };
    // The default seed is replaced by a fixed one of our own, so a failing pair comes back on the
    // next run.
    std::mt19937 rng(16);
    // alphabet is a list of characters without a closing zero: sizeof gives 12 and 11 is the last
    // index. Texts may be empty, words have at least one character; the empty word is covered by
    // the table above.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1), textLength(0, 14), wordLength(1, 6);
    auto draw = [&](int n) {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += alphabet[pick(rng)];
        return t;
    };
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = draw(textLength(rng)), word = draw(wordLength(rng));
        for (bool whole : { false, true }) {
            // containsWord gets both texts already in capitals, while WordMatcher gets them raw
            // and has to fold them itself. Any difference in folding or in what joins a word shows
            // up here.
            const bool expected = containsWord(ansiUpper(text), ansiUpper(word), whole);
            // Adds 1 for a hit. Of the 40,000 comparisons more than 1,000 must be hits, otherwise
            // two functions that answer false to everything would agree and pass.
            found += expected;
            ASSERT_EQ(WordMatcher(word, whole)(text), expected) << text << " / " << word << " " << whole;
        }
    }
    EXPECT_GT(found, 1000); // the draw does hit words
}

// Shared ground of the group tests. dialogs, printing and ws are references into f, so f has to
// stay declared above them: members are initialised in declaration order. dir comes first and is
// therefore destroyed last, after the fixture that works on its files.
struct GroupTest : ::testing::Test
{
    test::TempDir dir;
    test::CardFixture f;
    test::FakeGroupDialogs &dialogs = f.groupDialogs;
    test::RecordingPrintingService &printing = f.printing;
    Workspace &ws = f.ws;

    std::string cardFile(const std::string &name, const CardFileLayout &fileLayout)
    {
        const std::string path = dir.file(name);
        // Besides the card file, write puts the layout's offerers (.tv1) and links (.tv2) beside
        // it under the same base name. The returned path is the form in which the results name the
        // file.
        fileLayout.write(path);
        return path;
    }
    // Opens a group of the given card files through command 501.
    void open(const std::vector<std::string> &paths)
    {
        const std::string group = dir.file("G.TGR");
        test::writeBytes(group, groupBytes(paths));
        // The path is queued as the answer of the fake file dialog; with nothing queued the dialog
        // counts as cancelled. A failing ASSERT in a helper leaves the helper, not the test, so
        // look here first when a test goes on without its group.
        f.platform.openPaths.push_back(group);
        ASSERT_TRUE(openGroup(ws));
    }
    void criteria(const std::string &text, int field, bool wholeWord = true)
    {
        // The field's name goes along with its number because a form without a name keeps the
        // former field, as the test of the scan dialog shows.
        ASSERT_TRUE(acceptScanCriteria(ws.groups, { text, field, scanFieldNames()[field], wholeWord }));
    }
    // Scans, then zooms over every file found.
    void scanAndZoom(GroupResults &results)
    {
        scanGroup(ws);
        results.zoom(results.foundPaths());
    }
};

TEST_F(GroupTest, OpeningReadsEveryCompleteRecordAndEnablesTheScan)
{
    EXPECT_FALSE(ws.commands.enabled(cmd::Scan));
    EXPECT_FALSE(ws.commands.enabled(cmd::GroupConfiguration));
    const std::string group = dir.file("G.TGR");
    Bytes bytes = groupBytes({ "/a/one.tvg", "/b/two.tvg" });
    bytes.insert(bytes.end(), 40, 'x'); // an incomplete last record is ignored
    test::writeBytes(group, bytes);
    f.platform.openPaths.push_back(group);
    // The file has 2 × 86 + 40 = 212 bytes. Its odd size does not make the command fail: the two
    // whole records become members.
    ASSERT_TRUE(openGroup(ws));
    EXPECT_EQ(f.platform.fileDialogExtensions.back(), "TGR");
    EXPECT_EQ(ws.groups.groupPath, group);
    ASSERT_EQ(ws.groups.members.size(), 2u);
    EXPECT_EQ(memberLocalPath(ws.groups.members[1]), "/b/two.tvg");
    // The record holds 7 in its found byte, yet the opened member starts at 0, so a mark saved in
    // the file cannot pass for the result of a scan.
    EXPECT_EQ(ws.groups.members[0].foundMark, 0);
    EXPECT_TRUE(ws.commands.enabled(cmd::Scan));
    EXPECT_TRUE(ws.commands.enabled(cmd::GroupConfiguration));

    showGroupFiles(ws);
    ASSERT_EQ(dialogs.groupFilesShown.size(), 1u);
    EXPECT_EQ(dialogs.groupFilesShown[0].first, group);
    EXPECT_EQ(dialogs.groupFilesShown[0].second, (std::vector<std::string> { "/a/one.tvg", "/b/two.tvg" }));

    // A file that cannot be opened keeps the group; a folder is refused with a message.
    f.platform.openPaths.push_back(dir.file("missing.TGR"));
    EXPECT_FALSE(openGroup(ws));
    EXPECT_TRUE(f.platform.messages.empty());
    fs::create_directory(dir.file("folder.TGR"));
    f.platform.openPaths.push_back(dir.file("folder.TGR"));
    EXPECT_FALSE(openGroup(ws));
    // Messages pile up over the test: none for the missing file, one after the folder, two after
    // the pipe.
    EXPECT_EQ(f.platform.messages.size(), 1u);
    // A named pipe is refused without waiting for a writer.
    ASSERT_EQ(::mkfifo(dir.file("pipe.TGR").c_str(), 0600), 0);
    f.platform.openPaths.push_back(dir.file("pipe.TGR"));
    // Opening a pipe for reading normally blocks until someone writes, and nobody does here. A
    // plain open would hang the test rather than fail it.
    EXPECT_FALSE(openGroup(ws));
    EXPECT_EQ(f.platform.messages.size(), 2u);
    EXPECT_EQ(ws.groups.groupPath, group);
    EXPECT_EQ(ws.groups.members.size(), 2u);

    // Cancelling the file dialog changes nothing.
    EXPECT_FALSE(openGroup(ws));
    EXPECT_EQ(ws.groups.groupPath, group);
}

TEST_F(GroupTest, WholeWordDecidesWhichFilesAreFound)
{
    CardFileLayout a, b;
    a.cards = { card(0, "Cuisine"), card(1, "L'art du feu") };
    b.cards = { card(0, "Artisanat") };
    const std::string pa = cardFile("A.tvg", a), pb = cardFile("B.tvg", b);
    open({ pa, pb });
    struct Case
    {
        bool wholeWord;
        std::vector<std::string> found;
    };
    // The apostrophe in "L'art du feu" ends a word, so "art" stands alone there and A.tvg is found
    // both times. In "Artisanat" it is a mere beginning, so B.tvg joins once wholeWord is false.
    for (const Case &c : { Case { true, { pa } }, Case { false, { pa, pb } } }) {
        criteria("art", 0, c.wholeWord);
        scanGroup(ws);
        GroupResults results(ws);
        EXPECT_EQ(results.foundPaths(), c.found) << c.wholeWord;
        EXPECT_EQ(ws.groups.members[0].foundMark, 1);
    }
}

TEST_F(GroupTest, EachIndexFieldIsScannedAndNamedInTheCaption)
{
    CardFileLayout a;
    a.cards = { card(0, "Nager", "eau") };
    open({ cardFile("A.tvg", a) });
    // Fields 0 to 4 are the title and the four indexes. "eau" was put in Index2, so field 2 alone
    // may find the file; a hit elsewhere would mean that a number reads the wrong field.
    for (int field = 0; field < 5; ++field) {
        criteria("eau", field);
        scanGroup(ws);
        GroupResults results(ws);
        EXPECT_EQ(results.foundPaths().size(), field == 2 ? 1u : 0u) << field;
        if (field == 2) {
            // The field name enters the caption with its padding; trimming it would change this
            // text.
            EXPECT_EQ(results.caption(), "Balayage sur Index2       : eau");
        }
    }
}

TEST_F(GroupTest, KeywordScanLooksAtEveryOffererOfTheFile)
{
    CardFileLayout a, b;
    a.cards = { card(0, "Nager") };
    a.offerers = { { "Piscine municipale", 1 } }; // used by no card
    b.cards = { card(0, "Courir") };
    b.offerers = { { "Stade", 1 } };
    const std::string pa = cardFile("A.tvg", a), pb = cardFile("B.tvg", b);
    open({ pa, pb });
    criteria("PISCINE", kScanKeywordField);
    // The scan compares offerer names without following links, so A.tvg is found through an
    // offerer that no card uses. The zoom needs a link to reach a card, which is why it comes back
    // empty below.
    scanGroup(ws);
    GroupResults results(ws);
    EXPECT_EQ(results.foundPaths(), std::vector<std::string> { pa });

    // Its zoom finds no card: nothing to browse or print.
    EXPECT_FALSE(results.zoom(results.foundPaths()));
    EXPECT_EQ(f.platform.messages,
        (std::vector<test::RecordedMessage> { { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Zoom",
            MessageIcon::Exclamation, MessageButtons::Ok } }));
    EXPECT_FALSE(results.historyEnabled());
    EXPECT_TRUE(dialogs.historiesShown.empty());
    // With an empty history the call returns without starting a print job, so no printer kind is
    // recorded.
    results.printHistory();
    EXPECT_TRUE(printing.kinds.empty());
}

TEST_F(GroupTest, DamagedMissingAndSpecialMembersAreSkippedAsUnreadable)
{
    CardFileLayout good;
    good.cards = { card(0, "Feu") };
    const std::string ok = cardFile("ok.tvg", good);
    Bytes shortFile = good.cardFileBytes();
    shortFile.pop_back(); // not a multiple of 407 bytes
    const std::string damaged = dir.file("damaged.tvg");
    test::writeBytes(damaged, shortFile);
    const std::string folder = dir.file("folder.tvg");
    fs::create_directory(folder);
    const std::string pipe = dir.file("pipe.tvg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string missing = dir.file("missing.tvg");
    // A card file whose offerers companion is damaged (not a multiple of 37 bytes).
    const std::string badOfferers = cardFile("badoff.tvg", good);
    test::writeBytes(dir.file("badoff.tv1"), Bytes(36, 'a'));

    // Both result lists follow this member order. badoff.tvg changes sides with the field: its
    // cards are whole, so a title scan finds it, while the keyword scan fails on its 36-byte
    // companion.
    open({ damaged, folder, pipe, missing, ok, badOfferers });
    for (int field : { 0, kScanKeywordField }) {
        criteria(field == 0 ? "feu" : "x", field);
        scanGroup(ws); // returns: the named pipe is never waited for
        GroupResults results(ws);
        // "Mot-clé" reads the offerers companion alone: a member without one is not found.
        const std::vector<std::string> unreadable = field == 0
            ? std::vector<std::string> { damaged, folder, pipe, missing }
            : std::vector<std::string> { badOfferers };
        EXPECT_EQ(results.unreadablePaths(), unreadable) << field;
        const std::vector<std::string> found
            = field == 0 ? std::vector<std::string> { ok, badOfferers } : std::vector<std::string> {};
        EXPECT_EQ(results.foundPaths(), found);
        EXPECT_TRUE(f.platform.messages.empty());
    }
}

TEST_F(GroupTest, MembersAreNeverWrittenNotEvenTheOpenCardFile)
{
    CardFileLayout a;
    a.cards = { card(0, "Feu"), card(1, "Feu de camp") };
    a.offerers = { { "Feu vert", 1 } };
    a.links = { { 1, 1, 1 } };
    // The link number alone is not enough: a card whose offererLinks is not set counts as saved
    // without offerers, and its history entry lists none.
    a.cards[0].offererLinks = 1;
    a.cards[0].firstLinkNo = 1;
    const std::string path = cardFile("A.tvg", a);
    ws.currentPath = path; // the open card file is a member too
    std::vector<Bytes> before;
    std::vector<fs::file_time_type> times;
    // Write times are kept as well as contents, because a rewrite with the same bytes would pass a
    // comparison of contents.
    for (const std::string &p : { path, dir.file("A.tv1"), dir.file("A.tv2") }) {
        before.push_back(test::readBytes(p));
        times.push_back(fs::last_write_time(p));
    }
    open({ path });
    // The two fields take different routes: the title scan reads the cards, the keyword scan and
    // its zoom read the companions. Both are needed to cover the three files.
    for (int field : { 0, kScanKeywordField }) {
        criteria("feu", field);
        GroupResults results(ws);
        scanAndZoom(results);
        EXPECT_TRUE(results.historyEnabled());
        results.showHistory();
        // front() relies on a zoom that found something: "Feu" is in both titles, and the keyword
        // run reaches card 1 through its link to "Feu vert".
        groupEntryOfferers(ws.groups.history.front());
    }
    int i = 0;
    for (const std::string &p : { path, dir.file("A.tv1"), dir.file("A.tv2") }) {
        EXPECT_EQ(test::readBytes(p), before[static_cast<std::size_t>(i)]) << p;
        EXPECT_EQ(fs::last_write_time(p), times[static_cast<std::size_t>(i)]) << p;
        ++i;
    }
    // Nothing was created beside them (G.TGR is the group).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST_F(GroupTest, StoppingTheScanKeepsWhatWasFound)
{
    CardFileLayout a;
    a.cards = { card(0, "Feu") };
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.push_back(cardFile("F" + std::to_string(i) + ".tvg", a));
    open(paths);
    criteria("feu", 0);
    dialogs.stopAfter = 2;
    scanGroup(ws);
    EXPECT_EQ(dialogs.scanWindowsOpened, 1);
    EXPECT_EQ(dialogs.scanWindowsOpen, 0); // closed at the end
    // A depth of 0 means that the wait cursor was taken down as often as it was put up, on the
    // interrupted path too.
    EXPECT_EQ(f.platform.waitCursorDepth, 0);
    GroupResults results(ws);
    // The stop takes effect between files: the second one is still examined and kept. The two that
    // remain are neither found nor unreadable, and the note alone tells that they were left out.
    EXPECT_EQ(results.foundPaths(), (std::vector<std::string> { paths[0], paths[1] }));
    EXPECT_TRUE(results.unreadablePaths().empty());
    EXPECT_EQ(results.stoppedNote(), "Balayage interrompu : 2 fichier(s) sur 4 examiné(s)");
    EXPECT_EQ(dialogs.scannedPaths, (std::vector<std::string> { paths[0], paths[1] }));

    dialogs.stopAfter.reset();
    scanGroup(ws);
    // results was built before this second scan and is not rebuilt. It reads the group's state
    // when asked, so it shows the four files and the note is gone.
    EXPECT_EQ(results.foundPaths().size(), 4u);
    EXPECT_EQ(results.stoppedNote(), "");
}

TEST_F(GroupTest, TheScanDialogKeepsItsCriteriaForTheWholeRun)
{
    CardFileLayout a;
    a.cards = { card(0, "Feu") };
    open({ cardFile("A.tvg", a) });
    // At the first use: "Titre" and "Mot entier".
    dialogs.scanForms = {
        { "", 3, "Index3 ", false }, // no text: the dialog stays open
        { "feu", 3, "Index3 ", false },
    };
    // The two forms are two presses of OK in the same dialog. The first is refused for its empty
    // text and the second is accepted, so a single display is recorded.
    scanCommand(ws);
    ASSERT_EQ(dialogs.scanShown.size(), 1u);
    EXPECT_EQ(dialogs.scanShown[0].text, "");
    EXPECT_EQ(dialogs.scanShown[0].field, 0);
    EXPECT_EQ(dialogs.scanShown[0].fieldName, "Titre");
    EXPECT_TRUE(dialogs.scanShown[0].wholeWord);
    EXPECT_EQ(dialogs.scannedPaths.size(), 1u);

    // Reopened (here by the results' "Balayage", then cancelled): the previous criteria.
    dialogs.resultsScript = [](GroupResults &r) { EXPECT_FALSE(r.scanAgain()); };
    dialogs.scanForms = { { "feu", 1, "Index1", true } };
    // One form serves two dialogs: the command's own takes it, then the script's scanAgain finds
    // none left, which counts as cancelled. With the display of the first run that makes three.
    scanCommand(ws);
    ASSERT_EQ(dialogs.scanShown.size(), 3u);
    EXPECT_EQ(dialogs.scanShown[1].text, "feu");
    EXPECT_EQ(dialogs.scanShown[1].field, 3);
    EXPECT_EQ(dialogs.scanShown[1].fieldName, "Index3 ");
    EXPECT_FALSE(dialogs.scanShown[1].wholeWord);
    // The cancelled dialog opened with what the form before it had set, Index1 and whole word, not
    // with the older Index3.
    EXPECT_EQ(dialogs.scanShown[2].field, 1);
    EXPECT_TRUE(dialogs.scanShown[2].wholeWord);

    // The text is kept to 60 characters; a field without a name keeps the field.
    EXPECT_FALSE(acceptScanCriteria(ws.groups, { std::string(70, 'a'), 4, "", true }));
    // The form is turned down, yet its text is stored, cut from 70 to 60 characters. Field 4 came
    // without a name, so field 1 from the last accepted form stays.
    EXPECT_EQ(ws.groups.criteria.text.size(), 60u);
    EXPECT_EQ(ws.groups.criteria.field, 1);
}

TEST_F(GroupTest, ZoomTakesTheFirstFiftySelectedFiles)
{
    CardFileLayout a;
    a.cards = { card(0, "Feu") };
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back(cardFile("F" + std::to_string(100 + i) + ".tvg", a));
    open(paths);
    criteria("feu", 0);
    GroupResults results(ws);
    scanAndZoom(results);
    ASSERT_EQ(results.foundPaths().size(), 60u);
    // Of the 60 paths handed to the zoom the first 50 are taken, one card each. The last entry is
    // therefore paths[49], and the zoom marks below stop at the same place.
    ASSERT_EQ(ws.groups.history.size(), 50u);
    EXPECT_EQ(ws.groups.history.back().filePath, paths[49]);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ws.groups.members[i].zoomMark, i < 50 ? 1 : 0) << i;
    EXPECT_EQ(dialogs.historiesShown.size(), 1u); // shown at once
    // Nothing selected: nothing happens.
    EXPECT_FALSE(results.zoom({}));
    // An empty selection leaves the former history alone, whereas a zoom over files starts a new
    // one.
    EXPECT_EQ(ws.groups.history.size(), 50u);
}

TEST_F(GroupTest, ZoomStopsAtOneHundredEntries)
{
    CardFileLayout a, b;
    // A.tvg gives 80 hits. B.tvg gives 41: the 40 even numbers from 0 to 78, and card 80 added
    // after the loop. That is 121 in all, so the limit of 100 falls inside B.tvg, at its 20th hit.
    for (std::uint16_t i = 0; i < 80; ++i) {
        a.cards.push_back(card(i, "Feu " + std::to_string(i)));
        b.cards.push_back(card(i, i % 2 ? "Eau" : "Feu"));
    }
    b.cards.push_back(card(80, "Feu"));
    const std::string pa = cardFile("A.tvg", a), pb = cardFile("B.tvg", b);
    open({ pa, pb });
    criteria("feu", 0);
    GroupResults results(ws);
    scanAndZoom(results);
    const auto &h = ws.groups.history;
    ASSERT_EQ(h.size(), 100u);
    // Entry numbers start at 1 and run on across files: the first card of B.tvg, h[80], is entry
    // 81.
    for (std::size_t i = 0; i < h.size(); ++i)
        EXPECT_EQ(h[i].entryNo, i + 1);
    EXPECT_EQ(h[79].filePath, pa);
    EXPECT_EQ(h[80].filePath, pb);
    EXPECT_EQ(h[0].title, "Feu 0");
    EXPECT_EQ(h[0].index1, "i1-Feu 0");
    // These cards have no offerers; -1 in the entry says that there is no first link to follow.
    EXPECT_EQ(h[0].firstLinkNo, -1);
    // The progress walked every record of both files, header included.
    const test::RecordedProgress *p = f.platform.lastProgress();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->caption, "Zoom");
    ASSERT_EQ(dialogs.historiesShown.size(), 1u);
    EXPECT_EQ(dialogs.historiesShown[0].size(), 100u);
}

TEST_F(GroupTest, KeywordZoomAddsEachCardOnceWithItsOfferers)
{
    CardFileLayout a;
    a.cards = { card(0, "Nager"), card(1, "Plonger"), card(2, "Courir") };
    a.offerers = { { "Piscine", 1 }, { "Club nautique", 2 }, { "Stade", 3 }, { "Piscine olympique", 4 } };
    // Card 1 has two matching offerers; card 3 has three offerers, the last three links.
    a.links = { { 1, 1, 1 }, { 2, 1, 4 }, { 3, 2, 3 }, { 4, 3, 3 }, { 5, 3, 2 }, { 6, 3, 4 } };
    // A link holds its own number, a card number counted from 1 and an offerer number. firstLinkNo
    // points at a card's first link and the others follow it directly: links 1 and 2 for card 1,
    // link 3 for card 2, links 4 to 6 for card 3. offererLinks is 1 for card 3 as well, so it
    // tells that links exist, not how many.
    a.cards[0].offererLinks = 1;
    a.cards[0].firstLinkNo = 1;
    a.cards[1].offererLinks = 1;
    a.cards[1].firstLinkNo = 3;
    a.cards[2].offererLinks = 1;
    a.cards[2].firstLinkNo = 4;
    CardFileLayout b;
    b.cards = { card(0, "Sans offreur") };
    b.offerers = { { "Piscine", 1 } };
    // The link names card 1 although that card does not claim any offerers. The zoom goes by the
    // links and adds the card; the list of its offerers goes by the card and stays empty.
    b.links = { { 1, 1, 1 } };
    const std::string pa = cardFile("A.tvg", a), pb = cardFile("B.tvg", b);
    open({ pa, pb });
    criteria("piscine", kScanKeywordField);
    GroupResults results(ws);
    scanAndZoom(results);
    const auto &h = ws.groups.history;
    // The links to an offerer with "piscine" are 1, 2 and 6 in A.tvg and 1 in B.tvg. Links 1 and 2
    // share a card, so four links make three entries. "Plonger" is tied to "Stade" alone and stays
    // out.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].title, "Nager");
    EXPECT_EQ(h[1].title, "Courir");
    EXPECT_EQ(h[2].title, "Sans offreur");
    EXPECT_EQ(groupEntryOfferers(h[0]), (std::vector<std::string> { "Piscine", "Piscine olympique" }));
    // Links 4, 5 and 6 lead to offerers 3, 2 and 4: the list keeps link order and includes
    // offerers that do not hold the keyword.
    EXPECT_EQ(groupEntryOfferers(h[1]),
        (std::vector<std::string> { "Stade", "Club nautique", "Piscine olympique" }));
    // A card saved without offerers lists none, whatever its link number says.
    EXPECT_EQ(h[2].firstLinkNo, -1);
    EXPECT_TRUE(groupEntryOfferers(h[2]).empty());

    // A file whose link companion is missing is skipped by the zoom.
    fs::remove(dir.file("A.tv2"));
    // A.tvg is still among the found paths, as no new scan has run; its loss shows in the zoom. h
    // refers to the workspace's own history and so follows the change.
    results.zoom(results.foundPaths());
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].filePath, pb);
}

TEST_F(GroupTest, ImpHistPrintsTheGroupHistoryOnTheHistoryPrinter)
{
    CardFileLayout a;
    for (std::uint16_t i = 0; i < 5; ++i)
        a.cards.push_back(card(i, "Feu " + std::to_string(i), "x" + std::to_string(i)));
    open({ cardFile("A.tvg", a) });
    criteria("feu", 0);
    GroupResults results(ws);
    scanAndZoom(results);
    // Entry n is titled "Feu n-1", so the range 3 to 4 chosen here must print "Feu 2" and "Feu 3".
    printing.first = 3;
    printing.last = 4;
    results.printHistory();
    ASSERT_EQ(printing.kinds, std::vector<PrinterKind> { PrinterKind::Card });
    EXPECT_EQ(printing.jobTitles, std::vector<std::string> { "Historique Groupe" });
    // The print dialog is told of one page per entry, five here, so its page range selects
    // entries, even though several fit on one sheet.
    EXPECT_EQ(printing.pageCounts[0].pages, 5);
    EXPECT_TRUE(printing.pageCounts[0].showDialog);
    const std::string path = dir.file("A.tvg");
    // Six texts per entry; an empty index still prints its label.
    EXPECT_EQ(printing.canvas.texts(),
        (std::vector<std::string> { path, "Feu 2", "Index1 : i1-Feu 2", "Index2       : x2",
            "Index3  : ", "Index4     : ", path, "Feu 3", "Index1 : i1-Feu 3", "Index2       : x3",
            "Index3  : ", "Index4     : " }));
}

// The printout alone: entries 3 to 4, seven lines and two of space each, and the sheet
// ends when a whole entry no longer fits.
TEST(GroupHistoryPrintoutTest, PrintsTheRangeOnTheArialNineGrid)
{
    std::vector<GroupHistoryEntry> entries;
    for (int i = 1; i <= 6; ++i) {
        GroupHistoryEntry e;
        e.entryNo = static_cast<std::uint16_t>(i);
        e.filePath = "C:\\F" + std::to_string(i) + ".TVG";
        // Entries hold Windows-1252 bytes, while the canvas is expected to receive UTF-8: \xE9
        // must arrive as the é of "Brévet 3" below.
        e.title = "Br\xE9vet " + std::to_string(i);
        entries.push_back(e);
    }
    GroupHistoryPrintout printout(entries);
    test::RecordingCanvas canvas;
    printout.beginDocument(3, 4);
    printout.printPage(canvas, 3);
    // 9 × 600 / 72 = 75 dots, the height of one grid line. The positions below are counted in such
    // lines.
    const int h = 75; // Arial 9 points at 600 dpi
    struct Line
    {
        std::string text;
        int line;
        double points;
    };
    const std::vector<Line> expected = {
        { "C:\\F3.TVG", 2, 9 },
        { "Brévet 3", 3, 18 },
        { "Index1 : ", 5, 9 },
        { "Index2       : ", 6, 9 },
        { "Index3  : ", 7, 9 },
        { "Index4     : ", 8, 9 },
        { "C:\\F4.TVG", 11, 9 },
        { "Brévet 4", 12, 18 },
        { "Index1 : ", 14, 9 },
        { "Index2       : ", 15, 9 },
        { "Index3  : ", 16, 9 },
        { "Index4     : ", 17, 9 },
    };
    // The loop indexes both lists by the same number, so their sizes have to match before it runs.
    ASSERT_EQ(canvas.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(canvas.items[i].text, expected[i].text) << i;
        EXPECT_EQ(canvas.items[i].x1, 128) << i;
        EXPECT_EQ(canvas.items[i].y1, expected[i].line * h) << i;
        EXPECT_EQ(canvas.items[i].font.face, "Arial") << i;
        EXPECT_EQ(canvas.items[i].font.points, expected[i].points) << i;
    }

    // A sheet of 27 lines holds two entries: the third would end on line 27, the last one.
    // Entries 1 to 6 take three sheets, each continuing at line 2.
    test::RecordingCanvas small;
    small.height = 27 * h;
    // The same printout serves a second job: this call replaces the range 3 to 4, and the range 1
    // to 6 still holds for the refused canvas further down.
    printout.beginDocument(1, 6);
    printout.printPage(small, 1);
    EXPECT_EQ(small.pages, 3);
    for (const auto &item : small.items)
        if (item.text.rfind("C:\\F", 0) == 0) {
            EXPECT_EQ(item.y1, ((item.text[4] - '1') % 2 == 0 ? 2 : 11) * h) << item.text;
        }
    // A job that can no longer go on stops drawing.
    test::RecordingCanvas refused;
    refused.height = 20 * h;
    refused.refuseNewPage = true;
    printout.printPage(refused, 1);
    // Two entries of six texts fit in 20 lines. The third needs a new sheet, which is refused, so
    // drawing ends at 12 texts instead of going on over the full sheet.
    EXPECT_EQ(refused.items.size(), 12u);
}

} // namespace
} // namespace tav
