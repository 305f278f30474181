/*
 * Exercises the brevet history file, which stores one fixed-size record per card, located by the
 * card's sequence number. The first test checks the byte layout; the others run in a temporary
 * folder through a shared workspace, whose current path and header name together decide which
 * history file is used. Texts travel between that file and the workspace's single history buffer,
 * while reconciliation copies the student links from the records into the cards. Files are
 * compared byte for byte, so padding, an unwanted creation or a lost record shows up. Failures are
 * provoked with absent folders, injected faults and a named pipe.
 */
#include "card_fixture.h"

#include "common/file_io.h"
#include "session/brevet_history_commands.h"
#include "students/brevet_history.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Two texts of 1001 bytes, a student file name of 13 and a two-byte entry number: 1001 + 1001 + 13
// + 2 = 2017. Each text field includes its closing NUL.
constexpr std::size_t kRec = 2017;
// The accents are single Latin-1 bytes, and the trailing space belongs to the stored value:
// without it, comparisons with the cards' availability would fail. A hex escape swallows any hex
// digit after it, so check the next letter when editing these texts.
const std::string kPrepared = "pr\xE9par\xE9 ";
const std::string kBrevete = "brevet\xE9";

// The position in the list is the record number, since records lie end to end without any
// separator.
Bytes records(std::initializer_list<Bytes> list)
{
    Bytes out;
    for (const Bytes &r : list)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}
Bytes emptyRecords(std::size_t n)
{
    return Bytes(n * kRec, 0);
}

TEST(HistoryRecord, LayoutOfTheTwoThousandAndSeventeenBytes)
{
    const Bytes image
        = test::historyRecordBytes("Observer\r\nParler", std::string(1000, 'v'), "ELEVEA.CM2", 0x1234);
    // Decoding and then encoding must give back the same 2017 bytes, so the test covers both
    // directions and the place of each field. The thousand letters are the longest text that
    // leaves room for the NUL.
    BrevetHistoryRecord r;
    decodeHistoryRecord(image.data(), r);
    EXPECT_EQ(fixedText(r.learningMethods), "Observer\r\nParler");
    EXPECT_EQ(fixedText(r.validationTests), std::string(1000, 'v'));
    EXPECT_EQ(fixedText(r.studentFile), "ELEVEA.CM2");
    EXPECT_EQ(r.studentEntry, 0x1234);
    auto encoded = encodeHistoryRecord(r);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), image);

    // Texts without their NUL are cut to their fields; bytes behind a NUL are written as zero.
    Bytes damaged(kRec, 'x');
    decodeHistoryRecord(damaged.data(), r);
    EXPECT_EQ(fixedText(r.learningMethods).size(), 1000u);
    EXPECT_EQ(fixedText(r.studentFile).size(), 12u);
    // Only index 2 is cleared, so the field still holds x's behind it. Encoding must stop at that
    // NUL and fill with zeros, otherwise stale text from an earlier, longer value would reach the
    // file.
    r.learningMethods[2] = 0;
    encoded = encodeHistoryRecord(r);
    EXPECT_EQ(encoded[1], 'x');
    EXPECT_EQ(encoded[2], 0);
    EXPECT_EQ(encoded[500], 0);
}

// The header says "X.TV0" while creation derives "X.tv0" from the card path. Tests use this
// difference on purpose: history() is the header's spelling, for files laid down beforehand, and
// "X.tv0" is the name the program creates.
struct HistoryTest : ::testing::Test
{
    test::TempDir dir;
    test::CardFixture f;
    // Bound to the fixture's workspace, so f must stay declared before it: members are initialised
    // in declaration order.
    Workspace &ws = f.ws;

    HistoryTest()
    {
        ws.currentPath = dir.file("X.tvg");
        setFixedText(ws.cards.header->historyFileName, "X.TV0");
    }
    std::string history() const { return dir.file("X.TV0"); }
    // Adds a card and sets its availability mark by hand. A marked card stands for its value in
    // the list of availabilities, so a consistent set has one mark per distinct value; passing a
    // wrong mark here makes the starting state inconsistent.
    CardRecord &card(const std::string &obtainedBy, const std::string &availability, bool mark = false)
    {
        CardRecord &c = f.add({ { FieldObtainedBy, obtainedBy }, { FieldAvailability, availability } });
        c.listedFlag[FieldAvailability] = mark ? 1 : 0;
        return c;
    }
    // Duplicates are kept, so a value marked on two cards appears twice and fails a comparison
    // with the expected list.
    std::vector<std::string> markedAvailabilities() const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.cards())
            if (c->listedFlag[FieldAvailability])
                out.emplace_back(fieldView(*c, FieldAvailability));
        return out;
    }
};

TEST_F(HistoryTest, CreationWritesOneEmptyRecordUpToTheLastSequenceNumber)
{
    for (int i = 0; i < 10; ++i)
        f.add();
    // Numbers start at 0, so a last number of 9 calls for 10 records, or 20170 bytes.
    EXPECT_EQ(ws.cards.lastCard()->sequenceNo, 9);
    ASSERT_TRUE(createHistoryFile(ws));
    // The name is the card file's path with its last character replaced by "0".
    EXPECT_EQ(test::readBytes(dir.file("X.tv0")), emptyRecords(10));
    EXPECT_EQ(historyFilePath(ws), dir.file("X.tv0"));

    // A card file without a history file name yet gets none.
    setFixedText(ws.cards.header->historyFileName, "");
    // Removed first, so that the later existence check can only succeed through a new creation.
    fs::remove(dir.file("X.tv0"));
    EXPECT_FALSE(createHistoryFile(ws));
    EXPECT_FALSE(test::fileExists(dir.file("X.tv0")));
    EXPECT_EQ(historyFilePath(ws), "");
}

// With 10 records the next free number is 10. A card numbered 15 would leave a gap, so it becomes
// 10, and the card file counts as modified because the stored number changed. Numbers 10 and 4
// need no change, and the flag stays down.
TEST_F(HistoryTest, WritingRenumbersACardBeyondTheEnd)
{
    struct Case
    {
        std::uint16_t sequenceNo;
        std::uint16_t written; // record number written and the card's sequenceNo after
        std::size_t records; // records in the file after
        bool modified;
    };
    const Case cases[] = {
        { 15, 10, 11, true }, // beyond the end: appended as record 10
        { 10, 10, 11, false }, // at the end: appended
        { 4, 4, 10, false }, // inside: rewritten in place
    };
    CardRecord &c = f.add();
    for (const Case &k : cases) {
        // Each case starts again from 10 empty records, because the previous one may have
        // lengthened the file.
        test::writeBytes(history(), emptyRecords(10));
        c.sequenceNo = k.sequenceNo;
        ws.cards.fileModified = false;
        setFixedText(ws.historyBuffer.learningMethods, "Texte");
        setFixedText(ws.historyBuffer.studentFile, "ELEVEA.CM2");
        ws.historyBuffer.studentEntry = 3;
        writeHistoryRecord(ws);
        const Bytes file = test::readBytes(history());
        EXPECT_EQ(file.size(), k.records * kRec) << k.sequenceNo;
        EXPECT_EQ(c.sequenceNo, k.written) << k.sequenceNo;
        EXPECT_EQ(ws.cards.fileModified, k.modified) << k.sequenceNo;
        Bytes record(file.begin() + static_cast<long>(k.written * kRec),
            file.begin() + static_cast<long>((k.written + 1) * kRec));
        EXPECT_EQ(record, test::historyRecordBytes("Texte", "", "ELEVEA.CM2", 3)) << k.sequenceNo;
    }
}

TEST_F(HistoryTest, WritingCreatesAMissingFileFoundIgnoringCase)
{
    f.add();
    CardRecord &c = f.add();
    // The second card has number 1, so the missing file is first made with two empty records and
    // then record 1 is filled. Record 0 must exist, or the text would land in the wrong card's
    // place.
    ws.cards.currentCard = &c;
    setFixedText(ws.historyBuffer.validationTests, "Epreuve");
    writeHistoryRecord(ws);
    // Created as X.tv0 and found again under the header's name X.TV0.
    EXPECT_EQ(test::readBytes(dir.file("X.tv0")),
        records({ test::historyRecordBytes(), test::historyRecordBytes("", "Epreuve") }));
    // Holds only where file names are case-sensitive; elsewhere X.tv0 and X.TV0 would be the same
    // file.
    EXPECT_FALSE(test::fileExists(history()));

    // A new file without a history file name writes nothing.
    setFixedText(ws.cards.header->historyFileName, "");
    ws.currentPath = "Nouveau.tvg";
    writeHistoryRecord(ws);
    EXPECT_FALSE(test::fileExists("Nouveau.tv0"));
}

TEST_F(HistoryTest, ReadingAShortFileGivesAnEmptyRecord)
{
    CardRecord &a = f.add();
    CardRecord &b = f.add();
    test::writeBytes(history(), test::historyRecordBytes("Modalit\xE9s", "Epreuves", "ELEVEB.CM2", 7));

    EXPECT_EQ(readHistoryRecord(ws, a), 0);
    EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), "Modalit\xE9s");
    EXPECT_EQ(fixedText(ws.historyBuffer.studentFile), "ELEVEB.CM2");
    EXPECT_EQ(ws.historyBuffer.studentEntry, 7);

    // The buffer still holds the first card's texts at this point. A read past the end reports
    // success but must clear them, or they could be shown for, and saved into, the second card.
    EXPECT_EQ(readHistoryRecord(ws, b), 0); // record 1 is missing
    EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), "");
    EXPECT_EQ(fixedText(ws.historyBuffer.studentFile), "");
    EXPECT_EQ(test::readBytes(history()).size(), kRec); // reading does not extend the file
}

TEST_F(HistoryTest, ReadingCreatesTheFileOrReportsTheError)
{
    CardRecord &a = f.add();
    // Leftover text makes the check meaningful: a successful read of a newly created record has to
    // replace it with empty fields.
    setFixedText(ws.historyBuffer.learningMethods, "ancien");
    EXPECT_EQ(readHistoryRecord(ws, a), 0);
    EXPECT_EQ(test::readBytes(dir.file("X.tv0")), emptyRecords(1));
    EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), "");

    // In a folder that does not exist the file can be neither opened nor created.
    ws.currentPath = dir.file("absent/X.tvg");
    // A failed read, unlike a read of a missing record, leaves the buffer as it was.
    setFixedText(ws.historyBuffer.learningMethods, "gard\xE9");
    EXPECT_NE(readHistoryRecord(ws, a), 0);
    EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), "gard\xE9");

    // A card file named like its history file is not taken for it.
    ws.currentPath = dir.file("X.tv0");
    // Replacing the last character of "X.tv0" with "0" gives the same name, so the derived history
    // path is the card file itself. The path comes back empty, and both the write and the creation
    // must then leave these bytes alone.
    test::writeBytes(ws.currentPath, Bytes(2 * 407, 7));
    EXPECT_EQ(historyFilePath(ws), "");
    writeHistoryRecord(ws);
    EXPECT_FALSE(createHistoryFile(ws));
    EXPECT_EQ(test::readBytes(ws.currentPath), Bytes(2 * 407, 7));

    // A header name with a folder in it is not followed.
    ws.currentPath = dir.file("X.tvg");
    setFixedText(ws.cards.header->historyFileName, "../X.TV0");
    EXPECT_EQ(historyFilePath(ws), "");
    EXPECT_NE(readHistoryRecord(ws, a), 0);
}

// The record wins over the card. An empty student makes the card "disponible", a new student makes
// an available card "préparé ", and a matching student leaves the availability alone, so "breveté"
// survives. The card past the end of the file is treated as if its record were empty.
TEST_F(HistoryTest, ReconciliationBringsCardsIntoLineWithTheirRecords)
{
    CardRecord &heldByA = card("ELEVEA.CM2", kPrepared, true); // record: nobody
    CardRecord &free = card("", "disponible", true); // record: ELEVEB.CM2, entry 4
    CardRecord &same = card("ELEVEC.CM2", kBrevete, true); // record: ELEVEC.CM2
    CardRecord &other = card("ELEVEA.CM2", kPrepared); // record: ELEVED.CM2, entry 9
    CardRecord &beyond = card("ELEVEE.CM2", kPrepared); // no record: the file is short
    test::writeBytes(history(),
        records({ test::historyRecordBytes("a"), test::historyRecordBytes("", "", "ELEVEB.CM2", 4),
            test::historyRecordBytes("", "", "ELEVEC.CM2", 2),
            test::historyRecordBytes("", "", "ELEVED.CM2", 9) }));
    // Emptied so that reconciliation has to rebuild the name from the card path: base "X" plus
    // ".TV0".
    setFixedText(ws.cards.header->historyFileName, "");

    EXPECT_EQ(reconcileHistory(ws), 0);
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "X.TV0");
    EXPECT_EQ(fieldView(heldByA, FieldObtainedBy), "");
    EXPECT_EQ(fieldView(heldByA, FieldAvailability), "disponible");
    EXPECT_EQ(fieldView(free, FieldObtainedBy), "ELEVEB.CM2");
    EXPECT_EQ(fieldView(free, FieldAvailability), kPrepared);
    EXPECT_EQ(free.studentEntry, 4);
    EXPECT_EQ(fieldView(same, FieldAvailability), kBrevete);
    EXPECT_EQ(fieldView(other, FieldObtainedBy), "ELEVED.CM2");
    EXPECT_EQ(other.studentEntry, 9);
    EXPECT_EQ(fieldView(beyond, FieldObtainedBy), "");
    EXPECT_EQ(fieldView(beyond, FieldAvailability), "disponible");
    // Bringing cards into line is part of loading, not a user's edit, so it must not raise the
    // modified flag.
    EXPECT_FALSE(ws.cards.fileModified);
    // One mark per availability in use.
    auto marks = markedAvailabilities();
    // Sorted because the rule fixes how many marks each value has, while this test leaves open
    // which card carries them.
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<std::string> { kBrevete, "disponible", kPrepared }));
}

TEST_F(HistoryTest, TheMarkPassesToTheFirstOtherCardOfTheOldValue)
{
    // Card a loses its student, so its "préparé " mark goes to c, the first other card with that
    // value, and d stays unmarked. Card b is already without a student in both places and keeps
    // its own mark.
    CardRecord &a = card("ELEVEA.CM2", kPrepared, true); // changes: its mark passes on
    CardRecord &b = card("", "indisponible", true);
    CardRecord &c = card("ELEVEC.CM2", kPrepared); // heir of the "préparé " mark
    CardRecord &d = card("ELEVED.CM2", kPrepared);
    CardRecord &e = card("ELEVEE.CM2", kBrevete, true); // the only "breveté": its value disappears
    test::writeBytes(history(),
        records({ test::historyRecordBytes(), test::historyRecordBytes(),
            test::historyRecordBytes("", "", "ELEVEC.CM2"), test::historyRecordBytes("", "", "ELEVED.CM2"),
            test::historyRecordBytes() }));

    EXPECT_EQ(reconcileHistory(ws), 0);
    EXPECT_EQ(fieldView(a, FieldAvailability), "disponible");
    EXPECT_EQ(fieldView(e, FieldAvailability), "disponible");
    EXPECT_EQ(c.listedFlag[FieldAvailability], 1);
    EXPECT_EQ(d.listedFlag[FieldAvailability], 0);
    EXPECT_EQ(b.listedFlag[FieldAvailability], 1);
    // "disponible" had no mark: the first card to take it keeps it, the next finds it taken.
    EXPECT_EQ(a.listedFlag[FieldAvailability], 1);
    EXPECT_EQ(e.listedFlag[FieldAvailability], 0);
    for (const std::string &v : markedAvailabilities())
        EXPECT_NE(v, kBrevete);
}

// Reconciliation does not create the missing file, whereas readHistoryRecord does. If absence were
// taken for empty records, every preparation held in the cards would be erased on loading.
TEST_F(HistoryTest, WithoutAHistoryFileTheCardsStayAsLoaded)
{
    CardRecord &a = card("ELEVEA.CM2", kPrepared, true);
    EXPECT_NE(reconcileHistory(ws), 0);
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "X.TV0");
    EXPECT_EQ(fieldView(a, FieldObtainedBy), "ELEVEA.CM2");
    EXPECT_EQ(fieldView(a, FieldAvailability), kPrepared);
    EXPECT_FALSE(test::fileExists(dir.file("X.tv0")));
}

TEST_F(HistoryTest, ReconciliationFindsTheFileWhateverTheCaseOfItsName)
{
    ws.currentPath = dir.file("x.tvg");
    CardRecord &a = card("", "disponible", true);
    test::writeBytes(dir.file("x.tv0"), test::historyRecordBytes("", "", "ELEVEB.CM2", 1));
    EXPECT_EQ(reconcileHistory(ws), 0);
    // The base name keeps the card file's case and only the extension is written in capitals, so
    // the disk lookup has to ignore case to reach "x.tv0".
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName), "x.TV0");
    EXPECT_EQ(historyFilePath(ws), dir.file("x.tv0"));
    EXPECT_EQ(fieldView(a, FieldObtainedBy), "ELEVEB.CM2");
}

TEST_F(HistoryTest, ALongBaseNameIsTakenFromTheCardFile)
{
    ws.currentPath = dir.file("brevets de la classe verte.tvg");
    f.add();
    // The full name has 30 characters and the header keeps 12, so the header alone cannot locate
    // the file and the path must come from the card file. The header is filled in even though the
    // result is ENOENT.
    EXPECT_EQ(reconcileHistory(ws), ENOENT);
    EXPECT_EQ(fixedText(ws.cards.header->historyFileName).size(), 12u);
    // Not there yet: the path it is created under, the card file's with "0" for its last character.
    EXPECT_EQ(historyFilePath(ws), dir.file("brevets de la classe verte.tv0"));
    ASSERT_TRUE(createHistoryFile(ws));
    EXPECT_TRUE(test::fileExists(dir.file("brevets de la classe verte.tv0")));
    EXPECT_EQ(historyFilePath(ws), dir.file("brevets de la classe verte.tv0"));
}

TEST_F(HistoryTest, CopyAfterSaveAs)
{
    f.add();
    f.add();
    const Bytes old
        = records({ test::historyRecordBytes("un"), test::historyRecordBytes("deux", "", "ELEVEA.CM2", 5) });
    test::writeBytes(history(), old);

    // The workspace must already carry the new path and header name when the copy is called: they
    // give the destination, and the argument gives the old file.
    ws.currentPath = dir.file("Y.tvg");
    setFixedText(ws.cards.header->historyFileName, "Y.tv0");
    copyHistoryFile(ws, history());
    EXPECT_EQ(test::readBytes(dir.file("Y.tv0")), old);

    // The old file missing: a history file of empty records for the new name.
    ws.currentPath = dir.file("Z.tvg");
    setFixedText(ws.cards.header->historyFileName, "Z.tv0");
    copyHistoryFile(ws, dir.file("0.tv0"));
    EXPECT_EQ(test::readBytes(dir.file("Z.tv0")), emptyRecords(2));

    // Copying a file onto itself leaves it whole.
    ws.currentPath = dir.file("X.tvg");
    // Ignoring case, this name leads back to X.TV0, making source and destination one file. A copy
    // that emptied its destination first would lose the records.
    setFixedText(ws.cards.header->historyFileName, "x.tv0");
    copyHistoryFile(ws, history());
    EXPECT_EQ(test::readBytes(history()), old);
}

// A history file that exists but cannot be opened (read-only, unreadable, not a regular
// file) is never replaced by empty records: the operation reports the error and the file
// keeps its free texts and preparation links.
TEST_F(HistoryTest, AFileThatCannotBeOpenedIsNeverReplaced)
{
    struct Case
    {
        const char *what;
        bool fifo; // a named pipe stands in the file's place
        ReadFaults faults;
    };
    // The faults are limited to the history file by name, so other file accesses go on working.
    auto fault = [](bool onOpen, bool onUpdate) {
        ReadFaults r;
        r.onlyFor = "X.TV0";
        r.failOnOpen = onOpen;
        r.failOnUpdate = onUpdate;
        return r;
    };
    const Case cases[] = {
        { "refused open", false, fault(true, false) },
        { "refused write", false, fault(false, true) },
        { "named pipe", true, ReadFaults {} },
    };
    f.add();
    f.add();
    const Bytes old
        = records({ test::historyRecordBytes("un"), test::historyRecordBytes("deux", "", "ELEVEA.CM2", 5) });
    for (const Case &c : cases) {
        // mkfifo fails if the name exists, so the previous case's file or pipe has to go first.
        fs::remove(history());
        if (c.fifo)
            ASSERT_EQ(::mkfifo(history().c_str(), 0644), 0);
        else
            test::writeBytes(history(), old);
        ScopedReadFaults faults(c.faults);
        ws.cards.currentCard = ws.cards.firstCard();
        ws.historyBuffer = {};
        setFixedText(ws.historyBuffer.learningMethods, "nouveau texte");
        EXPECT_NE(writeHistoryRecord(ws), 0) << c.what;
        BrevetHistoryRecord before = ws.historyBuffer;
        // When only updating is refused, the file can still be read and the buffer would rightly
        // change, so the unchanged-buffer check applies to the other two cases.
        if (!c.faults.failOnUpdate) {
            EXPECT_NE(readHistoryRecord(ws, *ws.cards.firstCard()), 0) << c.what;
            EXPECT_EQ(fixedText(ws.historyBuffer.learningMethods), fixedText(before.learningMethods))
                << c.what;
        }
        if (c.fifo) {
            struct stat st;
            // lstat examines the name without opening it. Reading the pipe as a file could block,
            // since no writer is at the other end.
            ASSERT_EQ(::lstat(history().c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left in place";
        } else
            EXPECT_EQ(test::readBytes(history()), old) << c.what;
    }
}

TEST_F(HistoryTest, SaveAsDoesNotReplaceAnUnreadableOldFileByEmptyRecords)
{
    f.add();
    const Bytes old = records({ test::historyRecordBytes("un", "deux", "ELEVEA.CM2", 5) });
    test::writeBytes(history(), old);
    // The destination already holds records, so a fallback to empty ones would be visible. That
    // fallback is meant for a source that is absent, not for one that exists but refuses to open.
    test::writeBytes(dir.file("Y.tv0"), old);
    ws.currentPath = dir.file("Y.tvg");
    setFixedText(ws.cards.header->historyFileName, "Y.tv0");
    ReadFaults r;
    r.onlyFor = "X.TV0";
    r.failOnOpen = true;
    ScopedReadFaults faults(r);
    EXPECT_NE(copyHistoryFile(ws, history()), 0);
    EXPECT_EQ(test::readBytes(dir.file("Y.tv0")), old) << "no file of empty records over it";
}

TEST_F(HistoryTest, RecordAccessByNumber)
{
    test::writeBytes(history(), records({ test::historyRecordBytes("zero") }));
    EXPECT_EQ(historyRecordCount(history()), 1u);
    // A missing file and an empty one both count 0, so the count alone does not tell whether the
    // file exists.
    EXPECT_EQ(historyRecordCount(dir.file("absent")), 0u);

    BrevetHistoryRecord r;
    setFixedText(r.learningMethods, "trois");
    // The number is used as given, without the renumbering done by writeHistoryRecord: the file
    // grows from one record to four, 8068 bytes.
    ASSERT_TRUE(writeHistoryRecordAt(history(), 3, r)); // pads records 1 and 2
    EXPECT_EQ(test::readBytes(history()),
        records({ test::historyRecordBytes("zero"), test::historyRecordBytes(), test::historyRecordBytes(),
            test::historyRecordBytes("trois") }));

    BrevetHistoryRecord back;
    ASSERT_TRUE(readHistoryRecordAt(history(), 3, back));
    EXPECT_EQ(fixedText(back.learningMethods), "trois");
    // Reading far past the end succeeds and clears the "trois" left in back by the previous read.
    ASSERT_TRUE(readHistoryRecordAt(history(), 40, back));
    EXPECT_EQ(fixedText(back.learningMethods), "");

    // A record cut short reads as empty and the next write completes it.
    Bytes cut = test::readBytes(history());
    // 3 × 2017 + 100 = 6151 bytes: three whole records and a fragment, which the count leaves out.
    // Writing record 3 starts at byte 6051, over the fragment, and ends at 8068.
    cut.resize(3 * kRec + 100);
    test::writeBytes(history(), cut);
    EXPECT_EQ(historyRecordCount(history()), 3u);
    ASSERT_TRUE(readHistoryRecordAt(history(), 3, back));
    EXPECT_EQ(fixedText(back.learningMethods), "");
    ASSERT_TRUE(writeHistoryRecordAt(history(), 3, r));
    EXPECT_EQ(test::readBytes(history()).size(), 4 * kRec);

    // At this level a missing file is a failure for reading and writing alike, and neither call
    // creates it.
    EXPECT_FALSE(readHistoryRecordAt(dir.file("absent"), 0, back));
    EXPECT_FALSE(writeHistoryRecordAt(dir.file("absent"), 0, r));
    EXPECT_FALSE(test::fileExists(dir.file("absent")));
}

} // namespace
} // namespace tav
