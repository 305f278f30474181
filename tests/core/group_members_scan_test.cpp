// What a scan makes of the members of a group that are not whole card files: the keyword
// scan ("Mot-clé") reads the offerers companion alone, an empty card file holds no card;
// "Balayage" again empties the results before its scan runs; a keyword zoom passes over a
// link to no card of the file.
#include "core/card_fixture.h"
#include "groups/group_scan.h"
#include "session/group_commands.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::Bytes;
using test::CardFileLayout;
using Paths = std::vector<std::string>;

Bytes groupBytes(const Paths &paths)
{
    Bytes out;
    for (const std::string &p : paths) {
        Bytes r(86, 0);
        test::putText(r, 0, p);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

struct MembersTest : ::testing::Test
{
    test::TempDir dir;
    test::CardFixture f;
    Workspace &ws = f.ws;

    void open(const Paths &paths)
    {
        const std::string group = dir.file("G.TGR");
        test::writeBytes(group, groupBytes(paths));
        f.platform.openPaths.push_back(group);
        ASSERT_TRUE(openGroup(ws));
    }
    void criteria(const std::string &text, int field)
    {
        ASSERT_TRUE(acceptScanCriteria(ws.groups, { text, field, scanFieldNames()[field], true }));
    }
};

TEST_F(MembersTest, KeywordScanReadsTheOfferersCompanionWhateverTheCardFileHolds)
{
    CardFileLayout bois;
    bois.cards = { test::simpleCard(0, "Sculpter") };
    bois.offerers = { { "Artisans du bois", 1 } };
    // trunc.tvg: 1,000 bytes, not a multiple of 407, beside a whole trunc.tv1.
    const std::string trunc = dir.file("trunc.tvg");
    bois.write(trunc);
    Bytes cut = test::readBytes(trunc);
    cut.resize(1000);
    test::writeBytes(trunc, cut);
    // empty.tvg: 0 bytes, no companion.
    const std::string empty = dir.file("empty.tvg");
    test::writeBytes(empty, {});
    // alone.tvg: a whole card file without its offerers companion.
    const std::string alone = dir.file("alone.tvg");
    bois.write(alone, false);
    // damaged.tvg: a whole card file whose offerers companion is damaged.
    const std::string damaged = dir.file("damaged.tvg");
    bois.write(damaged);
    test::writeBytes(dir.file("damaged.tv1"), Bytes(36, 'a'));
    open({ trunc, empty, alone, damaged });

    struct Case
    {
        int field;
        std::string text;
        Paths found, unreadable;
    };
    const std::vector<Case> cases = {
        { kScanKeywordField, "bois", { trunc }, { damaged } },
        { kScanKeywordField, "fer", {}, { damaged } },
        // Titles read the cards: the truncated file is unreadable, the empty one holds no card.
        { 0, "Sculpter", { alone, damaged }, { trunc } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        criteria(c.text, c.field);
        scanGroup(ws);
        GroupResults results(ws);
        EXPECT_EQ(results.foundPaths(), c.found);
        EXPECT_EQ(results.unreadablePaths(), c.unreadable);
        EXPECT_TRUE(f.platform.messages.empty());
    }
}

// "Balayage" in the results: once the scan dialog closed with OK, the results show the new
// criteria and nothing found, the history is gone, before the first file is scanned.
TEST_F(MembersTest, BalayageEmptiesTheResultsBeforeItsScanRuns)
{
    CardFileLayout a;
    a.cards = { test::simpleCard(0, "L'art du feu") };
    const std::string pa = dir.file("A.tvg");
    a.write(pa);
    open({ pa });
    criteria("feu", 0);
    scanGroup(ws);
    GroupResults results(ws);
    ASSERT_TRUE(results.zoom(results.foundPaths()));
    ASSERT_TRUE(results.historyEnabled());

    struct Seen
    {
        std::string caption;
        Paths found;
        bool history;
        std::size_t scanned; // files shown by the scan window by then
    };
    std::vector<Seen> seen;
    results.scanStarting = [&] {
        seen.push_back({ results.caption(), results.foundPaths(), results.historyEnabled(),
            f.groupDialogs.scannedPaths.size() });
    };
    const std::size_t scannedBefore = f.groupDialogs.scannedPaths.size();
    f.groupDialogs.scanForms = { { "art", 0, "Titre", true } };
    ASSERT_TRUE(results.scanAgain());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Balayage sur Titre : art");
    EXPECT_TRUE(seen[0].found.empty());
    EXPECT_FALSE(seen[0].history);
    EXPECT_EQ(seen[0].scanned, scannedBefore);
    // The scan then ran and found the file again.
    EXPECT_EQ(results.foundPaths(), Paths { pa });
    EXPECT_TRUE(ws.groups.history.empty());

    // Annuler in the scan dialog starts nothing.
    f.groupDialogs.scanForms.clear();
    EXPECT_FALSE(results.scanAgain());
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(results.foundPaths(), Paths { pa });
}

// A link whose card number equals the number of records names no card (the last card is
// record count - 1): it is passed over and the zoom goes on with the next links.
TEST_F(MembersTest, KeywordZoomPassesOverALinkToNoCard)
{
    CardFileLayout a;
    a.cards = { test::simpleCard(0, "Nager"), test::simpleCard(1, "Plonger") };
    a.offerers = { { "Piscine", 1 } };
    // Three records (header and two cards): card number 3 is beyond the file.
    a.links = { { 1, 3, 1 }, { 2, 2, 1 } };
    a.cards[1].offererLinks = 1;
    a.cards[1].firstLinkNo = 2;
    const std::string pa = dir.file("A.tvg");
    a.write(pa);
    open({ pa });
    criteria("piscine", kScanKeywordField);
    GroupResults results(ws);
    scanGroup(ws);
    ASSERT_EQ(results.foundPaths(), Paths { pa });

    std::vector<GroupHistoryEntry> history;
    Progress progress(f.platform);
    EXPECT_TRUE(zoomFile(ws.groups.members.at(0), ws.groups.criteria, history, progress));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].title, "Plonger");
    EXPECT_EQ(history[0].entryNo, 1);
}

} // namespace
} // namespace tav
