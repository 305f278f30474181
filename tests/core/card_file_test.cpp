/*
 * Checks how a card list is read from and written to a card file and its two companions, down to
 * exact bytes and file names. The reading tests build the files from a CardFileLayout, load them
 * with readCardFile and, where the sorted order matters, then call rebuildOrderFromRanks, because
 * a read alone leaves that order empty. The saving tests go the other way: they fill the list of a
 * CardFixture, call writeCardFile, and compare the folder with a layout's bytes or with a snapshot
 * taken before. CardFileTest holds the folder, path and progress they share, and SaveTest adds a
 * small list ready to save.
 */
#include "card_fixture.h"

#include "cards/card_file.h"
#include "common/safe_file.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <iterator>

#include <cerrno>
#include <filesystem>
#include <map>
#include <random>
#include <set>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::CardFileLayout;
using test::CardLayout;

// Gives bare names, not paths, in a set: the order in which the directory is walked does not
// matter, and a leftover temporary or backup file shows up as an extra name.
std::set<std::string> filesIn(const test::TempDir &dir)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir.path()))
        names.insert(e.path().filename().string());
    return names;
}

// Walks the run of links that starts at the card and copies the offerer names in link order. A
// link whose offerer is null would crash here, so reads of damaged files must have dropped such
// links before. A card without links gives an empty vector.
std::vector<std::string> runNames(const CardRecord &card)
{
    std::vector<std::string> names;
    for (const CardOffererLink *l : CardList::linksOf(card))
        names.emplace_back(fixedText(l->offerer->name));
    return names;
}

// Collects pointers to the cards in the order of the file, not the sorted one, so tests can index
// them. The list still owns the cards: the pointers must not outlive it.
std::vector<CardRecord *> fileOrder(CardList &list)
{
    std::vector<CardRecord *> out;
    for (CardRecord *c : list.cards())
        out.push_back(c);
    return out;
}

// Members are initialised in the order they are declared: platform must stay above progress, which
// is built on it, and dir above path, which asks it for a name.
struct CardFileTest : ::testing::Test
{
    test::TempDir dir;
    test::FakePlatform platform;
    Progress progress { platform };
    std::string path = dir.file("x.tvg");

    // Reads whatever path names at the time of the call, so a test can change path first. The
    // result is checked with EXPECT because the ASSERT macros of GoogleTest return without a value
    // and cannot stand in a function that returns a list.
    CardList read(CardFileRead expected = CardFileRead::Ok)
    {
        CardList list;
        EXPECT_EQ(readCardFile(path, list, progress), expected);
        return list;
    }
};

// Three cards; the first names both offerers, the third the second one.
CardFileLayout threeCards()
{
    CardFileLayout layout;
    // Two keys here must come back as a sortKeyCount of 2, with the keys in this order.
    layout.header.sortKeys = { 3, 1 };
    layout.header.historyFileName = "x.TV0";
    layout.header.classColors[1] = 0x00FF8040;
    layout.header.classCodes[0] = "A";
    layout.header.classCodes[1] = "B";
    layout.header.labelsPerLine = 4;
    layout.header.labelPitchX = 650;
    // A negative pitch shows that the value keeps its sign through the 16 or more bits it takes on
    // disk; read as unsigned, it would come back as a large positive number.
    layout.header.labelPitchY = -300;
    layout.header.reservedFill = 0x5A;
    layout.header.linkBytes = 0xDEADBEEF;

    CardLayout a = test::simpleCard(0, "Lecture \xE0 voix haute", "     1");
    // The layout names fields by raw number. The read test ties the numbers to the program's
    // constants: 2 comes back as FieldClassCode, 13 as FieldYear, 5 as FieldObtainedBy, 6 as
    // FieldAvailability and 7 as FieldIndex1. Renumbering those constants would break the file
    // format, and this test with it.
    a.fields[2] = "FR-A";
    a.fields[13] = "1997";
    a.listedFlag[6] = 1;
    a.listedFlag[13] = 1;
    // The first rank is the card's place in the sorted order, counted from 1. The three cards hold
    // 2, 3 and 1, a complete set, which would sort them as third, first, second.
    a.levelRank = { 2, 1, 0, 0, 0, 0, 0, 0, 7 };
    a.offererLinks = 1;
    a.firstLinkNo = 1;
    a.markKind = 1;
    a.classIndex = 0;
    a.brevetCount = 3;
    a.studentEntry = 12;
    CardLayout b = test::simpleCard(1, "Calcul", "     2");
    b.fields[5] = "ELEVEA.CM2";
    b.fields[6] = "pr\xE9par\xE9 ";
    b.listedFlag[6] = 1;
    b.levelRank[0] = 3;
    // The sequence number 5 differs on purpose from the card's place in the file, which is 3. A
    // mix-up of the two numbers would show in the tests.
    CardLayout c = test::simpleCard(5, "Dessin", "     6");
    c.fields[7] = std::string(30, 'i'); // a field filled to its size minus one
    c.levelRank[0] = 1;
    c.offererLinks = 1;
    c.firstLinkNo = 3;
    for (CardLayout *s : { &a, &b, &c })
        s->linkBytes = 0xDEADBEEF; // link bytes carry nothing on disk
    layout.cards = { a, b, c };
    layout.offerers = { { "Mairie", 1 }, { "Biblioth\xE8que", 2 } };
    // A link holds its own number, then the record number of the card, then the number of the
    // offerer, all counted from 1. Links 1 and 2 belong to card 1 and link 3 to card 3, which
    // matches the firstLinkNo values 1 and 3 above. Card 3 is the third record, not the card of
    // sequence number 3.
    layout.links = { { 1, 1, 1 }, { 2, 1, 2 }, { 3, 3, 2 } };
    return layout;
}

TEST_F(CardFileTest, ReadsTheCardFileAndItsCompanions)
{
    threeCards().write(path);
    CardList list = read();

    // Stops the test here if there is no header, since the next line dereferences it.
    ASSERT_TRUE(list.header);
    const HeaderRecord &h = *list.header;
    EXPECT_EQ(h.sortKeyCount, 2);
    EXPECT_EQ(h.sortKeys[0], 3);
    EXPECT_EQ(h.sortKeys[1], 1);
    EXPECT_EQ(h.markCharPos, 4);
    EXPECT_EQ(fixedText(h.historyFileName), "x.TV0");
    EXPECT_EQ(fixedText(h.classificationBankName), "stdclass.tcs");
    EXPECT_EQ(fixedText(h.offererBankName), "stdmcle.tmc");
    EXPECT_EQ(h.classColors[1], 0x00FF8040u);
    EXPECT_EQ(fixedText(h.classCodes[1]), "B");
    EXPECT_EQ(h.labelsPerLine, 4);
    EXPECT_EQ(h.labelPitchX, 650);
    EXPECT_EQ(h.labelPitchY, -300);
    EXPECT_EQ(h.reserved[74], 0x5A);

    auto cards = fileOrder(list);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(list.cardCount, 3u);
    // Right after a read the current card is the first of the file. It moves to the first sorted
    // card only once the order is rebuilt from the ranks.
    EXPECT_EQ(list.currentCard, cards[0]);
    EXPECT_EQ(CardList::previousInFile(cards[0]), nullptr);
    EXPECT_EQ(CardList::previousInFile(cards[2]), cards[1]);
    const CardRecord &a = *cards[0];
    EXPECT_EQ(fieldView(a, FieldTitle), "Lecture \xE0 voix haute");
    EXPECT_EQ(fieldView(a, FieldNumber), "     1");
    EXPECT_EQ(fieldView(a, FieldClassCode), "FR-A");
    EXPECT_EQ(fieldView(a, FieldYear), "1997");
    EXPECT_EQ(a.levelRank[0], 2);
    EXPECT_EQ(a.levelRank[8], 7);
    EXPECT_EQ(a.listedFlag[13], 1);
    EXPECT_EQ(a.markKind, 1);
    EXPECT_EQ(a.classIndex, 0);
    EXPECT_EQ(a.brevetCount, 3);
    EXPECT_EQ(a.studentEntry, 12);
    EXPECT_EQ(a.fileRecordNo, 1);
    EXPECT_EQ(fieldView(*cards[1], FieldObtainedBy), "ELEVEA.CM2");
    EXPECT_EQ(fieldView(*cards[1], FieldAvailability), "pr\xE9par\xE9 ");
    // The sequence number comes back as stored, although this card is the third of the file;
    // reading does not renumber it.
    EXPECT_EQ(cards[2]->sequenceNo, 5);
    EXPECT_EQ(fieldView(*cards[2], FieldIndex1), std::string(30, 'i'));

    EXPECT_EQ(runNames(*cards[0]), (std::vector<std::string> { "Mairie", "Biblioth\xE8que" }));
    EXPECT_EQ(cards[1]->offererLinks, nullptr);
    EXPECT_EQ(runNames(*cards[2]), (std::vector<std::string> { "Biblioth\xE8que" }));
    auto offerer = list.offerers().begin();
    EXPECT_EQ((*offerer)->number, 1);
    EXPECT_EQ((*++offerer)->number, 2);
    // The sorted order is not built yet.
    EXPECT_EQ(list.firstSorted(), nullptr);
}

TEST_F(CardFileTest, WritesTheLayoutsByteByByte)
{
    // The list is built by hand through the fixture rather than read from a file, so a mistake
    // made alike by the reader and the writer cannot cancel itself out.
    test::CardFixture f;
    HeaderRecord &h = *f.ws.cards.header;
    f.setKeys({ 3, 1 });
    setFixedText(h.historyFileName, "x.TV0");
    setFixedText(h.classificationBankName, "stdclass.tcs");
    setFixedText(h.offererBankName, "stdmcle.tmc");
    h.classColors[1] = 0x00FF8040;
    setFixedText(h.classCodes[0], "A");
    setFixedText(h.classCodes[1], "B");
    h.labelsPerLine = 4;
    h.labelPitchX = 650;
    h.labelPitchY = -300;
    h.reserved.fill(0x5A);

    const CardFileLayout layout = threeCards();
    std::vector<CardRecord *> cards;
    // Copies the values of the layout into live cards but leaves out its link numbers and link
    // counts: those must come from the links made below.
    for (const CardLayout &s : layout.cards) {
        CardRecord &c = f.add();
        for (const auto &[i, text] : s.fields)
            setFieldText(c, i, text);
        c.sequenceNo = s.sequenceNo;
        c.markKind = s.markKind;
        c.classIndex = s.classIndex;
        c.levelRank = s.levelRank;
        c.listedFlag = s.listedFlag;
        c.brevetCount = s.brevetCount;
        c.studentEntry = s.studentEntry;
        c.fileRecordNo = 99; // renumbered by the save
        cards.push_back(&c);
    }
    FileOfferer &mairie = f.addOfferer("Mairie");
    FileOfferer &bibliotheque = f.addOfferer("Biblioth\xE8que");
    // The order of these calls decides the link numbers in the file: the first card gets links 1
    // and 2, the third gets link 3, as in the layout.
    f.link(*cards[0], mairie);
    f.link(*cards[0], bibliotheque);
    f.link(*cards[2], bibliotheque);

    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);

    // The layout carries 0xDEADBEEF in its link bytes to show that a read ignores them. A save
    // must put zeros there, so the expected bytes are cleared before the comparison.
    CardFileLayout expected = layout;
    expected.header.linkBytes = 0;
    for (CardLayout &s : expected.cards)
        s.linkBytes = 0;
    EXPECT_EQ(test::readBytes(path), expected.cardFileBytes());
    EXPECT_EQ(test::readBytes(dir.file("x.tv1")), expected.offererFileBytes());
    EXPECT_EQ(test::readBytes(dir.file("x.tv2")), expected.linkFileBytes());
    // The save also updates the cards in memory: 99 becomes 3, the place in the file, and the
    // first link is number 3 because the first card uses two.
    EXPECT_EQ(cards[2]->fileRecordNo, 3);
    EXPECT_EQ(cards[2]->firstLinkNo, 3);
}

// A companion name replaces the last character only, and "x.TVG" keeps its capitals. A backup name
// replaces the last three characters of the file name, so "abcd" gives "abak". A name of three
// characters or fewer is replaced whole, and the cut never reaches into the folder part: "/d.e/ab"
// gives "/d.e/bak".
TEST(CardFileNames, CompanionsAndBackupsChangeOnlyTheFileName)
{
    EXPECT_EQ(companionPath("/d/x.tvg", '1'), "/d/x.tv1");
    EXPECT_EQ(companionPath("/d/x.tvg", '0'), "/d/x.tv0");
    EXPECT_EQ(companionPath("x.TVG", '2'), "x.TV2");
    EXPECT_EQ(backupPath("/d/x.tvg", "bak"), "/d/x.bak");
    EXPECT_EQ(backupPath("/d/x.tv2", "ba2"), "/d/x.ba2");
    EXPECT_EQ(backupPath("/d.e/ab", "bak"), "/d.e/bak");
    EXPECT_EQ(backupPath("/d.e/abc", "bak"), "/d.e/bak");
    EXPECT_EQ(backupPath("/d.e/abcd", "bak"), "/d.e/abak");
}

TEST_F(CardFileTest, SortedOrderFromSavedRanksOrFileOrderWhenTheyAreDamaged)
{
    struct Case
    {
        std::vector<std::uint16_t> ranks;
        std::vector<int> sortedPositions; // positions in file order (0-based) along the sorted order
    };
    // Ranks are used only if they hold each number from 1 to the card count once. With 4, 1, 3, 2
    // the card at position 1 comes first, then those at 3, 2 and 0. A single bad rank drops them
    // all, and the cards fall back to file order.
    const Case cases[] = {
        { { 3, 1, 2 }, { 1, 2, 0 } },
        { { 1, 2, 3 }, { 0, 1, 2 } },
        { { 4, 1, 3, 2 }, { 1, 3, 2, 0 } },
        { { 1, 1, 2 }, { 0, 1, 2 } }, // a rank twice
        { { 0, 1, 2 }, { 0, 1, 2 } }, // a rank missing
        { { 1, 2, 4 }, { 0, 1, 2 } }, // a rank beyond the count
        { { 2, 3, 65535 }, { 0, 1, 2 } },
    };
    for (const Case &c : cases) {
        CardFileLayout layout;
        for (std::size_t i = 0; i < c.ranks.size(); ++i) {
            layout.cards.push_back(
                test::simpleCard(static_cast<std::uint16_t>(i), "carte " + std::to_string(i)));
            layout.cards.back().levelRank[0] = c.ranks[i];
        }
        layout.write(path);
        CardList list = read();
        rebuildOrderFromRanks(list, progress);
        auto files = fileOrder(list);
        std::vector<int> positions;
        // Turns each sorted card back into its position in the file, so the result compares with
        // plain numbers.
        for (CardRecord *s : list.sorted())
            positions.push_back(static_cast<int>(std::find(files.begin(), files.end(), s) - files.begin()));
        EXPECT_EQ(positions, c.sortedPositions) << ::testing::PrintToString(c.ranks);
        EXPECT_TRUE(test::sortedOrderConsistent(list)) << ::testing::PrintToString(c.ranks);
        EXPECT_EQ(list.currentCard, list.firstSorted());
    }
}

// A damaged record costs only itself. Links 2 and 3 name a card or an offerer that does not exist
// and are dropped, and link 6 is cut. Links 1, 4 and 5 remain, and link 5 must join link 1 in card
// 1's run although card 2's link lies between them in the file.
TEST_F(CardFileTest, DamagedCompanionsKeepWhatMakesSense)
{
    CardFileLayout layout;
    for (std::uint16_t i = 0; i < 3; ++i)
        layout.cards.push_back(test::simpleCard(i, "carte " + std::to_string(i)));
    layout.offerers = { { "Mairie", 1 }, { "Club", 2 }, { "Coll\xE8ge", 3 } };
    layout.links = {
        { 1, 1, 1 }, { 2, 9, 1 }, // no card 9
        { 3, 2, 7 }, // no offerer 7
        { 4, 2, 2 }, { 5, 1, 2 }, // card 1 again, after card 2's run
        { 6, 3, 3 }, // cut short below
    };
    layout.write(path);
    Bytes offerers = layout.offererFileBytes();
    // Two whole records of 37 bytes and 20 bytes of the third: only two offerers can be read.
    offerers.resize(2 * 37 + 20); // the third offerer is cut
    test::writeBytes(dir.file("x.tv1"), offerers);
    Bytes links = layout.linkFileBytes();
    // Five whole links of 18 bytes and 7 bytes of the sixth.
    links.resize(5 * 18 + 7);
    test::writeBytes(dir.file("x.tv2"), links);

    CardList list = read();
    auto cards = fileOrder(list);
    EXPECT_EQ(runNames(*cards[0]), (std::vector<std::string> { "Mairie", "Club" }));
    EXPECT_EQ(runNames(*cards[1]), (std::vector<std::string> { "Club" }));
    EXPECT_EQ(cards[2]->offererLinks, nullptr);
    int chain = 0;
    for (CardOffererLink *l : list.links()) {
        ASSERT_NE(l->card, nullptr);
        ASSERT_NE(l->offerer, nullptr);
        ++chain;
    }
    EXPECT_EQ(chain, 3);
    EXPECT_EQ(std::distance(list.offerers().begin(), list.offerers().end()), 2);
}

TEST_F(CardFileTest, RandomDamageNeverLeavesABrokenList)
{
    // The fixed seed gives the same 300 files at each run, so a failure can be reproduced. Adding
    // or removing a call to random() changes the files that follow.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        CardFileLayout layout;
        const int cards = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < cards; ++i) {
            layout.cards.push_back(test::simpleCard(static_cast<std::uint16_t>(i), "c"));
            // Numbers from 0 to 6 against at most five cards give missing, repeated and
            // out-of-range values as well as good ones. The offerer and link numbers below are
            // drawn in the same way.
            layout.cards.back().fileRecordNo = static_cast<std::uint16_t>(random() % 7);
            layout.cards.back().levelRank[0] = static_cast<std::uint16_t>(random() % 7);
        }
        for (int i = 0, n = static_cast<int>(random() % 5); i < n; ++i)
            layout.offerers.push_back({ "o" + std::to_string(i), static_cast<std::uint16_t>(random() % 6) });
        for (int i = 0, n = static_cast<int>(random() % 12); i < n; ++i)
            layout.links.push_back({ static_cast<std::uint16_t>(random()),
                static_cast<std::uint16_t>(random() % 7), static_cast<std::uint16_t>(random() % 6) });
        layout.write(path);
        Bytes links = layout.linkFileBytes();
        // Takes 0 to 17 bytes off the end, less than one link, so at most the last record is cut.
        // The factor 0 for an empty file keeps the unsigned size from wrapping round to a huge
        // value.
        links.resize(links.size() - random() % 18 * (links.empty() ? 0 : 1));
        test::writeBytes(dir.file("x.tv2"), links);

        CardList list = read();
        rebuildOrderFromRanks(list, progress);
        ASSERT_TRUE(test::sortedOrderConsistent(list));
        auto order = fileOrder(list);
        std::set<const FileOfferer *> offerers;
        for (const FileOfferer *o : list.offerers())
            offerers.insert(o);
        std::map<const CardRecord *, int> inChain;
        for (const CardOffererLink *l : list.links()) {
            ASSERT_TRUE(std::find(order.begin(), order.end(), l->card) != order.end());
            ASSERT_TRUE(offerers.count(l->offerer));
            ++inChain[l->card];
        }
        // Every link is reached from its card's run: the runs are contiguous.
        for (const CardRecord *c : order)
            ASSERT_EQ(static_cast<int>(runNames(*c).size()), inChain[c]);
    }
}

TEST_F(CardFileTest, MissingCompanionsGiveCardsWithoutOfferers)
{
    CardFileLayout layout = threeCards();
    // Passing false writes the card file alone, although its cards still declare links. Those
    // declarations must not leave a card pointing at links that were not read.
    layout.write(path, false);
    CardList list = read();
    EXPECT_EQ(list.cardCount, 3u);
    EXPECT_TRUE(list.offerers().empty());
    EXPECT_TRUE(list.links().empty());
    for (CardRecord *c : fileOrder(list))
        EXPECT_EQ(c->offererLinks, nullptr);
}

// The address of the card is compared as well as the count: a list that was emptied and refilled
// with an equal card would fail. A header without any card after it counts as NoCard, just like an
// empty file.
TEST_F(CardFileTest, ARefusedFileLeavesTheListItWasGiven)
{
    struct Case
    {
        const char *what;
        Bytes bytes;
        bool create;
        CardFileRead result;
    };
    const Case cases[] = {
        { "missing file", {}, false, CardFileRead::CannotOpen },
        { "empty file", {}, true, CardFileRead::NoCard },
        { "header only", test::headerBytes({}), true, CardFileRead::NoCard },
    };
    for (const Case &c : cases) {
        // Clears what the previous case left, which the missing file case depends on. Removing a
        // file that is not there is not an error.
        fs::remove(path);
        if (c.create)
            test::writeBytes(path, c.bytes);
        CardList list;
        list.header = std::make_unique<HeaderRecord>();
        // The raw pointer is kept only for the comparison below; the list takes ownership on the
        // next line.
        auto *card = new CardRecord;
        list.append(std::unique_ptr<CardRecord>(card));
        list.cardCount = 1;
        EXPECT_EQ(readCardFile(path, list, progress), c.result) << c.what;
        EXPECT_EQ(list.firstCard(), card) << c.what;
        EXPECT_EQ(list.cardCount, 1u) << c.what;
    }
}

TEST_F(CardFileTest, ProgressWindowAboveOneHundredAndTwentyRecords)
{
    for (std::size_t records : { 120u, 121u }) {
        // The same progress object serves both rounds, so its window and the recorded log are
        // cleared to make the checks speak of this read alone.
        progress.close();
        platform.progressWindows.clear();
        platform.progressLog.clear();
        CardFileLayout layout = threeCards();
        // The header counts as a record: 120 records are 119 cards and show no window, 121 records
        // are 120 cards and show one. The added cards all carry sequence number 9, which the read
        // accepts.
        layout.cards.resize(records - 1, test::simpleCard(9, "autre"));
        layout.write(path);
        CardList list = read();
        EXPECT_EQ(list.cardCount, records - 1);
        EXPECT_EQ(progress.shown(), records == 121) << records;
        if (records == 121) {
            const test::RecordedProgress *log = platform.lastProgress();
            EXPECT_EQ(log->caption, path);
            EXPECT_EQ(log->texts,
                (std::vector<std::string> { "Chargement du fichier", "Chargement des offreurs",
                    "Chargement de l'index des Offreurs", "Régénération de l'index des offreurs" }));
            EXPECT_EQ(log->bars.front(), 0);
        }
    }
}

// Starts from two cards, one offerer and one link, which save as 3 records of 407 bytes, one of 37
// and one of 18. The sizes expected in the tests below build on these counts.
struct SaveTest : CardFileTest
{
    test::CardFixture f;

    SaveTest()
    {
        setFixedText(f.ws.cards.header->offererBankName, "stdmcle.tmc");
        CardRecord &a = f.add({ { FieldTitle, "Lecture" } });
        f.add({ { FieldTitle, "Calcul" } });
        FileOfferer &o = f.addOfferer("Mairie");
        f.link(a, o);
    }
    // Maps each file name in the folder to its bytes, so one comparison finds changed contents as
    // well as added or missing files.
    std::map<std::string, Bytes> snapshot() const
    {
        std::map<std::string, Bytes> files;
        for (const std::string &name : filesIn(dir))
            files[name] = test::readBytes(dir.file(name));
        return files;
    }
};

TEST_F(SaveTest, EachSaveKeepsThePreviousVersionAsBackup)
{
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    const auto first = snapshot();
    EXPECT_EQ(filesIn(dir), (std::set<std::string> { "x.tvg", "x.tv1", "x.tv2" }));

    // The new offerer has no link, yet it is saved: the offerer file grows to two records.
    f.add({ { FieldTitle, "Dessin" } });
    f.addOfferer("Club");
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    EXPECT_EQ(filesIn(dir), (std::set<std::string> { "x.tvg", "x.tv1", "x.tv2", "x.bak", "x.ba1", "x.ba2" }));
    EXPECT_EQ(test::readBytes(dir.file("x.bak")), first.at("x.tvg"));
    EXPECT_EQ(test::readBytes(dir.file("x.ba1")), first.at("x.tv1"));
    EXPECT_EQ(test::readBytes(dir.file("x.ba2")), first.at("x.tv2"));
    EXPECT_EQ(test::readBytes(path).size(), 4 * 407u);
    EXPECT_EQ(test::readBytes(dir.file("x.tv1")).size(), 2 * 37u);

    // Only one earlier version is kept: after the third save x.bak holds the second version and
    // the first is gone.
    const auto second = snapshot();
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    EXPECT_EQ(test::readBytes(dir.file("x.bak")), second.at("x.tvg"));
}

TEST_F(SaveTest, NoLinksGiveTwoEmptyCompanionFiles)
{
    releaseCardList(f.ws.cards);
    // The new header replaces the one of the list just released, so that the save has a header to
    // write.
    f.ws.cards.header = std::make_unique<HeaderRecord>();
    f.add({ { FieldTitle, "Seule" } });
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    EXPECT_TRUE(test::fileExists(dir.file("x.tv1")));
    EXPECT_TRUE(test::fileExists(dir.file("x.tv2")));
    EXPECT_TRUE(test::readBytes(dir.file("x.tv1")).empty());
    EXPECT_TRUE(test::readBytes(dir.file("x.tv2")).empty());
    // Skips the 407 bytes of the header and looks at offset 387 of the first card, which must hold
    // zero for a card without links.
    EXPECT_EQ(test::getU32(test::readBytes(path), 407 + 387), 0u);

    CardList list = read();
    EXPECT_EQ(list.cardCount, 1u);
    EXPECT_EQ(list.firstCard()->offererLinks, nullptr);
    EXPECT_TRUE(list.links().empty());
}

// The three files succeed or fail together: a fault in a companion must leave the card file
// untouched too, and the result names the file that failed with its system error. Two saves come
// first so that the backups are also covered by the comparison.
TEST_F(SaveTest, AFailedWriteLeavesEveryFileAsItWas)
{
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    f.add({ { FieldTitle, "Dessin" } });
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok); // now with backups
    const auto before = snapshot();
    f.add({ { FieldTitle, "Chant" } });
    f.link(*f.ws.cards.lastCard(), f.addOfferer("Club"));

    struct Case
    {
        const char *what;
        WriteFaults faults;
        const char *failed;
        int error;
    };
    auto faults = [](const char *file, std::int64_t after, bool open, bool flush, bool rename) {
        WriteFaults w;
        w.onlyFor = file;
        w.failAfterBytes = after;
        w.failOnOpen = open;
        w.failOnFlush = flush;
        w.failOnRename = rename;
        return w;
    };
    // A limit of -1 means no limit. The limit of 1000 bytes falls in the third record, which spans
    // bytes 814 to 1220, and the limit of 40 falls 3 bytes into the second offerer.
    const Case cases[] = {
        { "disk full at once", faults("x.tvg", 0, false, false, false), "x.tvg", ENOSPC },
        { "disk full inside a card", faults("x.tvg", 1000, false, false, false), "x.tvg", ENOSPC },
        { "no permission", faults("x.tvg", -1, true, false, false), "x.tvg", EACCES },
        { "flush refused", faults("x.tvg", -1, false, true, false), "x.tvg", EIO },
        { "rename refused", faults("x.tvg", -1, false, false, true), "x.tvg", EACCES },
        { "offerers disk full", faults("x.tv1", 40, false, false, false), "x.tv1", ENOSPC },
        { "links flush refused", faults("x.tv2", -1, false, true, false), "x.tv2", EIO },
    };
    for (const Case &c : cases) {
        // Lives for one round of the loop, so the faults of one case do not reach the next one or
        // the save after the loop.
        ScopedWriteFaults injected(c.faults);
        CardFileWrite result = writeCardFile(f.ws.cards, path);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failedPath, dir.file(c.failed)) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what; // same names, same bytes: no temporary file left
    }
    // Without faults the same list is written.
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    // The header and four cards: the two of the fixture, "Dessin" and "Chant". The failed saves
    // have not damaged the list in memory.
    EXPECT_EQ(test::readBytes(path).size(), 5 * 407u);
    EXPECT_EQ(test::readBytes(dir.file("x.bak")), before.at("x.tvg"));
}

// A companion found under another letter case keeps its spelling when it is replaced, and its
// backup takes its stem from it: X.tv2 gives X.ba2. No second companion spelled like the card file
// may appear beside it.
TEST_F(SaveTest, CompanionsFoundIgnoringCaseAreReadAndReplaced)
{
    CardFileLayout layout = threeCards();
    layout.write(path, false);
    test::writeBytes(dir.file("x.TV1"), layout.offererFileBytes());
    test::writeBytes(dir.file("X.tv2"), layout.linkFileBytes());
    CardList list = read();
    EXPECT_EQ(runNames(*list.firstCard()), (std::vector<std::string> { "Mairie", "Biblioth\xE8que" }));

    ASSERT_TRUE(writeCardFile(list, path).ok);
    EXPECT_EQ(filesIn(dir), (std::set<std::string> { "x.tvg", "x.TV1", "X.tv2", "x.bak", "x.ba1", "X.ba2" }));
    EXPECT_EQ(test::readBytes(dir.file("x.ba1")), layout.offererFileBytes());
    EXPECT_EQ(test::readBytes(dir.file("x.TV1")), layout.offererFileBytes()); // renumbered alike
}

// For a card file called x.tv1 the offerer companion would have that very name. The save must keep
// the cards there and leave the offerers out, while x.tv2 still gets its one link of 18 bytes. On
// reading, that link finds no offerer, and the two cards load without any.
TEST_F(SaveTest, ACardFileNamedLikeItsCompanionIsNotOverwritten)
{
    path = dir.file("x.tv1");
    ASSERT_TRUE(writeCardFile(f.ws.cards, path).ok);
    EXPECT_EQ(test::readBytes(path).size(), 3 * 407u);
    EXPECT_EQ(test::readBytes(dir.file("x.tv2")).size(), 18u);
    CardList list = read();
    EXPECT_EQ(list.cardCount, 2u);
    EXPECT_TRUE(list.offerers().empty());
}

} // namespace
} // namespace tav
