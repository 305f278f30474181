/*
 * Runs the brevet commands on a small card file and class in a temporary folder, then checks the
 * cards, the bytes of both history files, the messages and the beeps. Preparing a brevet appends
 * an entry to the student's file and names the student in the card's history record; validating
 * dates that entry, empties the record and frees the card. The two halves are tied by the entry
 * number, kept in the card and in the record. The fixture queues the answer to the confirmation
 * before each command, because the command asks while it runs. Later tests refuse one file at a
 * time and check that nothing is half done.
 */
#include "common/file_io.h"
#include "session/brevet_commands.h"
#include "session/brevet_history_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/brevets.h"
#include "students/classes.h"

#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_student_dialogs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tav {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::getText;
using test::getU16;
using test::putText;
using test::putU16;
using test::readBytes;
using test::writeBytes;

// Dates are given as year, month, day and day of the week, with Sunday as 0 and Saturday as 6.
// Without a validation date the entry counts as a brevet still in preparation, which is how the
// history view sorts it.
StudentHistoryEntry entry(const std::string &title, CalendarDate prepared, CalendarDate validated = {})
{
    StudentHistoryEntry e;
    setFixedText(e.title, title);
    e.preparedYear = static_cast<std::uint16_t>(prepared.year);
    e.preparedMonth = static_cast<std::uint16_t>(prepared.month);
    e.preparedDay = static_cast<std::uint16_t>(prepared.day);
    e.preparedDayOfWeek = static_cast<std::uint16_t>(prepared.dayOfWeek);
    e.validatedYear = static_cast<std::uint16_t>(validated.year);
    e.validatedMonth = static_cast<std::uint16_t>(validated.month);
    e.validatedDay = static_cast<std::uint16_t>(validated.day);
    e.validatedDayOfWeek = static_cast<std::uint16_t>(validated.dayOfWeek);
    return e;
}

// Replaces the whole file. Entry n starts at byte n * 142, so its place in the list is the entry
// number a card uses to name it.
void writeEntries(const std::string &path, const std::vector<StudentHistoryEntry> &entries)
{
    Bytes b;
    for (const auto &e : entries) {
        auto r = encodeStudentHistoryEntry(e);
        b.insert(b.end(), r.begin(), r.end());
    }
    writeBytes(path, b);
}

// Within a record the tests use two texts at 0 and 1001, the student file name at 2002 (13 bytes)
// and the entry number at 2015 (2 bytes).
constexpr std::size_t kHist = kHistoryRecordSize;

// A card file X.tvg with four cards and its history file X.TV0 of four records, and the
// class CM2 (ELEVEA, ELEVEB) in the folder "classe".
class BrevetsTest : public ::testing::Test
{
protected:
    BrevetsTest()
        : ws(platform, screen, dialogs, fakes.all())
    {
        ws.currentPath = dir.file("X.tvg");
        ws.cards.header = std::make_unique<HeaderRecord>();
        setFixedText(ws.cards.header->historyFileName, "X.TV0");
        // Among cards with the same availability text only the first carries the mark, so the
        // marks start as 1, 1, 0, 0: card 0 lists "disponible" and card 1 "indisponible". The
        // tests on marks depend on this.
        addCard("Lecture \xE0 voix haute", kAvailable, true);
        addCard("Calcul", "indisponible", true);
        addCard("Dessin", kAvailable, false);
        addCard("Chant", "indisponible", false);
        ws.cards.currentCard = ws.cards.firstCard();

        historyBefore.assign(4 * kHist, 0);
        // Every record gets its own text, so a write that lands in the wrong record or spills over
        // its neighbours shows up in the comparison with historyBefore.
        for (std::size_t n = 0; n < 4; ++n) {
            putText(historyBefore, n * kHist, "Observer\r\nParler " + std::to_string(n));
            putText(historyBefore, n * kHist + 1001, "Lire un texte " + std::to_string(n));
        }
        writeBytes(historyPath(), historyBefore);

        fs::create_directory(dir.file("classe"));
        writeBytes(dir.file("classe/CM2.TCL"), test::classFileBytes({ "ELEVEA", "ELEVEB" }));
        platform.openPaths.push_back(dir.file("classe/CM2.TCL"));
        EXPECT_TRUE(openClass(ws));
        // Opening the class may have drawn something; from here the list holds only what the
        // tested command asks of the screen.
        screen.calls.clear();
    }

    // The sequence number is taken before the count goes up, so cards are numbered from 0, while
    // the number shown starts at 1: card 1 reads "     2". The list takes ownership, and the
    // returned reference lasts as long as the card stays in it.
    CardRecord &addCard(const std::string &title, const std::string &availability, bool mark)
    {
        auto *c = new CardRecord;
        c->sequenceNo = static_cast<std::uint16_t>(ws.cards.cardCount);
        setFieldText(*c, FieldTitle, title);
        setFieldText(*c, FieldNumber, automaticNumber(c->sequenceNo));
        setFieldText(*c, FieldAvailability, availability);
        c->listedFlag[FieldAvailability] = mark ? 1 : 0;
        c->brevetCount = 4;
        ws.cards.append(std::unique_ptr<CardRecord>(c));
        ++ws.cards.cardCount;
        return *c;
    }
    // Walks the list from its first card, so n must be from 0 to 3 with the fixture's four cards.
    CardRecord &card(int n)
    {
        CardRecord *c = ws.cards.firstCard();
        while (n-- > 0)
            c = CardList::nextInFile(c);
        return *c;
    }
    std::string historyPath() const { return dir.file("X.TV0"); }
    // Student files lie in the folder of the class file, not beside the card file, and join the
    // student's name to the class name.
    std::string studentPath(const std::string &name = "ELEVEA.CM2") const
    {
        return dir.file("classe/" + name);
    }
    // Sets the text and the mark together without going through a command, so a test can start
    // from any distribution of marks.
    void setState(int n, const std::string &text, int mark)
    {
        setFieldText(card(n), FieldAvailability, text);
        card(n).listedFlag[FieldAvailability] = static_cast<std::uint8_t>(mark);
    }
    std::string availability(int n) { return std::string(fieldView(card(n), FieldAvailability)); }
    std::vector<int> marks()
    {
        std::vector<int> out;
        for (CardRecord *c : ws.cards.cards())
            out.push_back(c->listedFlag[FieldAvailability]);
        return out;
    }
    // The answer is queued first because the command asks during its run. When the command only
    // beeps, no question is put and the answer plays no part.
    void prepareCurrent()
    {
        platform.answers.push_back(MessageAnswer::Yes);
        prepareBrevet(ws);
    }
    void validateCurrent()
    {
        platform.answers.push_back(MessageAnswer::Yes);
        validateBrevet(ws);
    }
    // The current card as prepared by ELEVEA on an earlier day, with its entry number `n`.
    void markPrepared(std::uint16_t n)
    {
        CardRecord &c = *ws.cards.currentCard;
        setFieldText(c, FieldObtainedBy, "ELEVEA.CM2");
        setFieldText(c, FieldAvailability, kAvailableBrevete);
        c.studentEntry = n;
        // Starts from the original bytes, not from the file, so each call also undoes what an
        // earlier command wrote in the other records.
        Bytes h = historyBefore;
        putText(h, c.sequenceNo * kHist + 2002, std::string("ELEVEA.CM2"));
        // Only one byte of the two is written, so n must stay below 256; the other byte is already
        // zero.
        h[c.sequenceNo * kHist + 2015] = static_cast<std::uint8_t>(n);
        writeBytes(historyPath(), h);
    }
    // What the history file holds after the current card's record was emptied.
    Bytes historyWithEmptyRecord()
    {
        // Clears 15 bytes from 2002: 13 for the student file name and 2 for the entry number. The
        // texts before them must survive a validation.
        Bytes h = historyBefore;
        std::size_t at = ws.cards.currentCard->sequenceNo * kHist + 2002;
        std::fill(h.begin() + static_cast<long>(at), h.begin() + static_cast<long>(at + 15), 0);
        return h;
    }

    test::TempDir dir;
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    test::FakeStudentDialogs &studentDialogs = fakes.studentDialogs;
    // Initialised from the four fakes, which therefore have to be declared above it.
    Workspace ws;
    // The history file as the constructor wrote it, the reference for every check that a record is
    // unchanged.
    Bytes historyBefore;
};

TEST_F(BrevetsTest, PrepareAsksThenRecordsInTheCardAndBothFiles)
{
    // Card 1 rather than card 0, so that its record starts at kHist and a wrong offset cannot pass
    // unnoticed. It begins as "indisponible" and has to be made available first.
    ws.cards.currentCard = &card(1);
    setFieldText(card(1), FieldAvailability, kAvailable);
    prepareCurrent();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Brevet\r\nCalcul\r\npar\r\nELEVEA.CM2",
            "Confirmation Brevet", MessageIcon::Question, MessageButtons::YesNo }));
    EXPECT_EQ(platform.beeps, 0);

    EXPECT_EQ(availability(1), kAvailableBrevete);
    EXPECT_EQ(fieldView(card(1), FieldObtainedBy), "ELEVEA.CM2");
    // The student had no file, so this brevet is entry 0. The count goes from 4 to 5 at
    // preparation, and validation leaves it alone.
    EXPECT_EQ(card(1).studentEntry, 0);
    EXPECT_EQ(card(1).brevetCount, 5);
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_TRUE(screen.called("display"));

    // The student's entry: title, number, today's date, nothing validated, zero link.
    Bytes s = readBytes(studentPath());
    ASSERT_EQ(s.size(), 142u);
    // An entry is 142 bytes: title at 0, number at 61, preparation date at 122, validation date at
    // 130 and link at 138. Each date is four 16-bit values, so 122 + 8 = 130 and 130 + 8 = 138.
    Bytes expected(142, 0);
    putText(expected, 0, "Calcul");
    putText(expected, 61, "     2");
    const std::uint16_t date[4] = { 2026, 12, 22, 2 };
    for (int i = 0; i < 4; ++i)
        putU16(expected, 122 + 2 * static_cast<std::size_t>(i), date[i]);
    EXPECT_EQ(s, expected);

    // The card's history record names the student and the entry; the other bytes stay.
    Bytes h = readBytes(historyPath());
    // Only the name has to be put in: the entry number is 0 and those bytes were already zero.
    Bytes hExpected = historyBefore;
    putText(hExpected, kHist + 2002, "ELEVEA.CM2");
    EXPECT_EQ(h, hExpected);

    // A second brevet by the same student is the next entry of the same file.
    ws.cards.currentCard = &card(2);
    platform.date = { 2027, 1, 4, 1 };
    prepareCurrent();
    // The file held 142 bytes, one entry, so the new one is number 1 and starts at byte 142.
    EXPECT_EQ(card(2).studentEntry, 1);
    s = readBytes(studentPath());
    ASSERT_EQ(s.size(), 284u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s.begin()));
    EXPECT_EQ(getText(s, 142, 61), "Dessin");
    EXPECT_EQ(getU16(s, 142 + 122), 2027);
    h = readBytes(historyPath());
    EXPECT_EQ(getText(h, 2 * kHist + 2002, 13), "ELEVEA.CM2");
    EXPECT_EQ(getU16(h, 2 * kHist + 2015), 1);
}

TEST_F(BrevetsTest, ConfirmationShowsAccentedTitlesAndTheChosenStudent)
{
    // The class opens with ELEVEA as current student; the name in the question must follow this
    // pointer. The title is stored with the single byte E0 for "à" and reaches the message as
    // UTF-8.
    ws.students.currentStudent = &ws.students.studentList.back();
    platform.answers.push_back(MessageAnswer::No);
    prepareBrevet(ws);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Brevet\r\nLecture à voix haute\r\npar\r\nELEVEB.CM2", "Confirmation Brevet",
            MessageIcon::Question, MessageButtons::YesNo }));
}

TEST_F(BrevetsTest, AnsweringNoChangesNothing)
{
    platform.answers.push_back(MessageAnswer::No);
    prepareBrevet(ws);
    // Puts the card into the prepared state by hand, since the refused preparation left it
    // available. This sets the availability text expected below, but neither the count nor the
    // modified flag.
    markPrepared(0);
    writeEntries(studentPath(), { entry("Lecture", { 1996, 3, 2, 6 }) });
    Bytes student = readBytes(studentPath());
    Bytes history = readBytes(historyPath());
    platform.answers.push_back(MessageAnswer::No);
    validateBrevet(ws);

    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(availability(0), kAvailableBrevete);
    EXPECT_EQ(card(0).brevetCount, 4);
    EXPECT_FALSE(ws.cards.fileModified);
    EXPECT_EQ(readBytes(studentPath()), student);
    EXPECT_EQ(readBytes(historyPath()), history);
    EXPECT_FALSE(screen.called("display"));
}

TEST_F(BrevetsTest, PrepareOnlyBeepsUnlessTheCardIsAvailable)
{
    // The text must match exactly: a capital letter, a trailing space or an empty field is enough
    // to make the card unavailable.
    for (const char *text :
        { "pr\xE9par\xE9 ", kAvailableBrevete, "indisponible", "Disponible", "disponible ", "" }) {
        setFieldText(card(0), FieldAvailability, text);
        prepareBrevet(ws);
        EXPECT_EQ(availability(0), text);
        EXPECT_TRUE(fieldView(card(0), FieldObtainedBy).empty());
    }
    EXPECT_EQ(platform.beeps, 6);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(fs::exists(studentPath()));
    EXPECT_FALSE(ws.cards.fileModified);
}

TEST_F(BrevetsTest, PreparingTwiceBeepsTheSecondTime)
{
    prepareCurrent();
    // The first call changed the text to kAvailableBrevete, which no longer counts as available,
    // so the second one stops at the beep without asking or adding an entry.
    prepareCurrent();
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(card(0).brevetCount, 5);
    EXPECT_EQ(readBytes(studentPath()).size(), 142u);
}

TEST_F(BrevetsTest, PrepareWithoutStudentOnlyBeeps)
{
    // An empty class file opens normally and gives a class without students, so there is nobody to
    // prepare the brevet.
    std::ofstream(dir.file("classe/VID.TCL"), std::ios::binary).close();
    platform.openPaths.push_back(dir.file("classe/VID.TCL"));
    ASSERT_TRUE(openClass(ws));
    prepareCurrent();
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(availability(0), kAvailable);
}

TEST_F(BrevetsTest, EditsAreCommittedBeforeTheWorkAndTheEntryViewShowsTheResult)
{
    // With the entry view present and an order change pending, the command has to commit the
    // change, seen as "rank 0", and then redraw through "entry" instead of "display".
    ws.entry.exists = true;
    ws.cards.orderDirty = true;
    prepareCurrent();
    EXPECT_TRUE(screen.called("rank 0"));
    EXPECT_TRUE(screen.called("entry"));
    EXPECT_FALSE(screen.called("display"));
}

TEST_F(BrevetsTest, PrepareHandsTheAvailabilityMarksOver)
{
    struct Case
    {
        const char *fourth; // availability of card 3
        int fourthMark;
        std::vector<int> marks;
    } cases[] = {
        // Card 0 gives its "disponible" mark to card 2 and takes the "breveté" mark.
        { "indisponible", 0, { 1, 1, 1, 0 } },
        // Card 3 already lists "breveté": card 0 takes no mark.
        { kAvailableBrevete, 1, { 0, 1, 1, 1 } },
    };
    for (const Case &c : cases) {
        // The previous pass left card 0 prepared and gave card 2 a mark, so text, holder and marks
        // are all set again. In the first case the marks go from 1, 1, 0, 0 to 1, 1, 1, 0.
        setState(0, kAvailable, 1);
        setFieldText(card(0), FieldObtainedBy, "");
        setState(2, kAvailable, 0);
        setState(3, c.fourth, c.fourthMark);
        prepareCurrent();
        EXPECT_EQ(availability(0), kAvailableBrevete);
        EXPECT_EQ(marks(), c.marks) << c.fourth;
    }
}

TEST_F(BrevetsTest, ValidateEmptiesTheRecordAndDatesTheEntry)
{
    // Two entries, with the card naming the second, so that dating the first one by mistake would
    // be caught.
    writeEntries(studentPath(), { entry("Ancien", { 1995, 9, 4, 1 }), entry("Lecture", { 1996, 3, 2, 6 }) });
    markPrepared(1);
    Bytes studentBefore = readBytes(studentPath());
    platform.date = { 1997, 3, 2, 0 };
    validateCurrent();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Validation du brevet   \r\nLecture à voix haute\r\n   \r\nELEVEA.CM2",
            "Confirmation Validation ", MessageIcon::Question, MessageButtons::YesNo }));

    EXPECT_EQ(readBytes(historyPath()), historyWithEmptyRecord());

    Bytes s = readBytes(studentPath());
    ASSERT_EQ(s.size(), 284u);
    Bytes expected = studentBefore;
    const std::uint16_t date[4] = { 1997, 3, 2, 0 };
    // Entry 1 starts at 142 and its validation date lies 130 bytes further, so the four values
    // fill bytes 272 to 279 and nothing else may differ.
    for (int i = 0; i < 4; ++i)
        putU16(expected, 142 + 130 + 2 * static_cast<std::size_t>(i), date[i]);
    EXPECT_EQ(s, expected);

    EXPECT_TRUE(fieldView(card(0), FieldObtainedBy).empty());
    EXPECT_EQ(availability(0), kAvailable);
    // The entry number stays in the card after validation; the emptied student field is what marks
    // the card as free.
    EXPECT_EQ(card(0).studentEntry, 1);
    EXPECT_EQ(card(0).brevetCount, 4);
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_TRUE(screen.called("display"));
}

TEST_F(BrevetsTest, PrepareThenValidateLeavesAValidatedEntry)
{
    prepareCurrent();
    platform.date = { 2027, 6, 30, 3 };
    validateCurrent();
    // The name and entry bytes were zero before the preparation, so emptying the record brings the
    // file back to its first state byte for byte.
    EXPECT_EQ(readBytes(historyPath()), historyBefore);
    Bytes s = readBytes(studentPath());
    ASSERT_EQ(s.size(), 142u);
    // The preparation year keeps the fake platform's first date; only the four values from byte
    // 130 take the new one.
    EXPECT_EQ(getU16(s, 122), 2026);
    EXPECT_EQ(getU16(s, 130), 2027);
    EXPECT_EQ(getU16(s, 132), 6);
    EXPECT_EQ(getU16(s, 134), 30);
    EXPECT_EQ(getU16(s, 136), 3);
    EXPECT_EQ(availability(0), kAvailable);
}

TEST_F(BrevetsTest, ValidateHandsTheAvailabilityMarksOver)
{
    struct Case
    {
        const char *third; // availability of card 2
        int thirdMark;
        std::vector<int> marks;
    } cases[] = {
        // The "breveté" mark passes to card 3 and card 0 lists "disponible", which nobody listed.
        { "indisponible", 0, { 1, 1, 0, 1 } },
        // Card 2 already lists "disponible".
        { kAvailable, 1, { 0, 1, 1, 1 } },
    };
    for (const Case &c : cases) {
        // There is no student file in this test, which does not stop a validation from freeing the
        // card, so the marks can still be checked. In the first case they go from 1, 1, 0, 0 to 1,
        // 1, 0, 1.
        markPrepared(0);
        setState(0, kAvailableBrevete, 1);
        setState(2, c.third, c.thirdMark);
        setState(3, kAvailableBrevete, 0);
        validateCurrent();
        EXPECT_EQ(availability(0), kAvailable);
        EXPECT_EQ(marks(), c.marks) << c.third;
    }
}

TEST_F(BrevetsTest, ValidateOnlyBeepsWhenNobodyPrepares)
{
    // The availability text says prepared but the student field is empty. The field decides, so
    // the command beeps and asks nothing.
    setFieldText(card(0), FieldAvailability, kAvailableBrevete);
    validateBrevet(ws);
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(availability(0), kAvailableBrevete);
    EXPECT_EQ(readBytes(historyPath()), historyBefore);
}

TEST_F(BrevetsTest, PrepareCreatesAMissingHistoryFile)
{
    fs::remove(historyPath());
    prepareCurrent();
    // The new file takes the card file's name with the extension tv0 in small letters, and has one
    // record for each of the four cards.
    Bytes h = readBytes(dir.file("X.tv0"));
    ASSERT_EQ(h.size(), 4 * kHist);
    EXPECT_EQ(getText(h, 2002, 13), "ELEVEA.CM2");
    EXPECT_EQ(readBytes(studentPath()).size(), 142u);
    EXPECT_EQ(card(0).brevetCount, 5);
}

// A preparation whose history file or student file cannot be created is refused with a
// message: the card stays available, as it will be after a reopen, and nothing is written.
TEST_F(BrevetsTest, PrepareWritesNothingWhenAFileCannotBeCreated)
{
    struct Case
    {
        const char *what;
        std::string cardFile; // the open card file, beside its history file
        bool folderAsStudentFile; // a folder stands where the student file would be
        std::string named; // the file the refusal names
    };
    // The first case moves the card file to a folder that does not exist, so only the history file
    // fails; the second leaves the history file usable and blocks only the student file.
    const Case cases[] = {
        { "history file in a missing folder", dir.file("absent/X.tvg"), false, dir.file("absent/X.tv0") },
        { "folder in place of the student file", dir.file("X.tvg"), true, studentPath() },
    };
    for (const Case &c : cases) {
        // The previous pass may have left a folder here, which is why the recursive removal is
        // used.
        fs::remove_all(studentPath());
        writeBytes(historyPath(), historyBefore);
        if (c.folderAsStudentFile)
            fs::create_directory(studentPath());
        ws.currentPath = c.cardFile;
        ws.cards.fileModified = false;
        platform.messages.clear();
        prepareCurrent();

        EXPECT_EQ(availability(0), kAvailable) << c.what;
        EXPECT_EQ(fieldView(card(0), FieldObtainedBy), "") << c.what;
        EXPECT_EQ(card(0).brevetCount, 4) << c.what;
        EXPECT_FALSE(ws.cards.fileModified) << c.what;
        EXPECT_EQ(readBytes(historyPath()), historyBefore) << c.what;
        // In the first case the student file could have been created, yet it must not be left
        // behind when the history file is refused.
        EXPECT_EQ(fs::exists(studentPath()), c.folderAsStudentFile) << c.what;
        EXPECT_FALSE(fs::is_regular_file(studentPath())) << c.what;
        EXPECT_FALSE(fs::exists(dir.file("absent"))) << c.what;
        ASSERT_EQ(platform.messages.size(), 2u) << c.what; // the confirmation, then the refusal
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the phrase.
        EXPECT_EQ(platform.messages[1].text.rfind("Enregistrement impossible\r\n", 0), 0u)
            << c.what << ": " << platform.messages[1].text;
        EXPECT_NE(platform.messages[1].text.find(c.named), std::string::npos)
            << c.what << ": " << platform.messages[1].text;
    }
}

// A preparation the disk refuses is reported and changes nothing: neither the card (which
// would otherwise show "breveté" until the next reopen made it available again) nor the
// history file nor the student's file.
TEST_F(BrevetsTest, ARefusedPreparationChangesNothing)
{
    struct Case
    {
        const char *what;
        const char *faultFile; // the file the fault applies to, or null
        bool onOpen, onUpdate;
        long entriesBefore; // entries in the student file before (-1: no file)
        const char *studentName; // the current student's name, when not ELEVEA
    };
    // Entry numbers have 16 bits, from 0 to 65535. A file of 65536 entries has used them all, and
    // the next number, 65536, would wrap to 0 and name the wrong entry.
    const Case cases[] = {
        { "history file refused at open", "X.TV0", true, false, -1, nullptr },
        { "history record not written", "X.TV0", false, true, 1, nullptr },
        { "new history record not written, no student file", "X.TV0", false, true, -1, nullptr },
        { "student file refused at open", "ELEVEA.CM2", true, false, 1, nullptr },
        { "student entry not written (disk full)", "ELEVEA.CM2", false, true, 2, nullptr },
        { "student file of 65536 entries", nullptr, false, false, 65536, nullptr },
        { "student name with a folder separator", nullptr, false, false, -1, "../ELEVEA" },
    };
    for (const Case &c : cases) {
        writeBytes(historyPath(), historyBefore);
        fs::remove(studentPath());
        if (c.entriesBefore > 0) {
            writeEntries(studentPath(), { entry("Ancien", { 1995, 9, 4, 1 }) });
            // Extends the file with zeros to the wanted number of entries, so that 65536 of them
            // need not be encoded. For one entry the size is already right.
            fs::resize_file(studentPath(), static_cast<std::uintmax_t>(c.entriesBefore) * 142u);
        }
        const bool hadStudentFile = fs::exists(studentPath());
        // The contents of the very large file are not kept; for that case the size is compared
        // instead.
        const Bytes studentBefore
            = hadStudentFile && c.entriesBefore < 1000 ? readBytes(studentPath()) : Bytes {};
        Student &student = ws.students.studentList.front();
        // The student is renamed in place for one case only, so the name is kept here and put back
        // before the checks.
        const auto name = student.name;
        if (c.studentName)
            setFixedText(student.name, c.studentName);
        ws.students.currentStudent = &student;
        ReadFaults faults;
        faults.onlyFor = c.faultFile ? c.faultFile : "";
        faults.failOnOpen = c.onOpen;
        faults.failOnUpdate = c.onUpdate;
        platform.messages.clear();
        ws.cards.fileModified = false;
        {
            // Optional because some cases need no fault. The block ends the fault before the
            // checks, which read the same files and would otherwise be refused too.
            std::optional<ScopedReadFaults> scoped;
            if (c.faultFile)
                scoped.emplace(faults);
            prepareCurrent();
        }
        student.name = name;

        EXPECT_EQ(availability(0), kAvailable) << c.what;
        EXPECT_EQ(fieldView(card(0), FieldObtainedBy), "") << c.what;
        EXPECT_EQ(card(0).brevetCount, 4) << c.what;
        EXPECT_FALSE(ws.cards.fileModified) << c.what;
        // Holds for faults in the student file as well: when either file refuses, neither may keep
        // a trace of the brevet.
        EXPECT_EQ(readBytes(historyPath()), historyBefore) << c.what;
        EXPECT_EQ(fs::exists(studentPath()), hadStudentFile) << c.what;
        if (hadStudentFile && c.entriesBefore < 1000) {
            EXPECT_EQ(readBytes(studentPath()), studentBefore) << c.what;
        } else if (hadStudentFile) {
            EXPECT_EQ(fs::file_size(studentPath()), static_cast<std::uintmax_t>(c.entriesBefore) * 142u)
                << c.what;
        }
        // The user has confirmed before the disk refuses, so the first message is the question and
        // the second the error.
        ASSERT_EQ(platform.messages.size(), 2u) << c.what;
        const test::RecordedMessage &m = platform.messages[1];
        EXPECT_EQ(m.icon, MessageIcon::Error) << c.what;
        EXPECT_EQ(m.text.rfind("Enregistrement impossible\r\n", 0), 0u) << c.what << ": " << m.text;
    }
}

// A validation the disk refuses is reported: the card keeps its student, the history
// record still names the student and the student's entry keeps no validation date.
TEST_F(BrevetsTest, ARefusedValidationChangesNothing)
{
    struct Case
    {
        const char *what;
        const char *faultFile;
        bool onOpen, onUpdate;
    };
    const Case cases[] = {
        { "history file refused at open", "X.TV0", true, false },
        { "history record not written", "X.TV0", false, true },
        { "student file refused at open", "ELEVEA.CM2", true, false },
        { "student entry not written", "ELEVEA.CM2", false, true },
    };
    for (const Case &c : cases) {
        // Both files and the card are set up again in each pass, so no case depends on what the
        // one before left.
        writeEntries(studentPath(), { entry("Lecture", { 1996, 3, 2, 6 }) });
        markPrepared(0);
        const Bytes history = readBytes(historyPath());
        const Bytes student = readBytes(studentPath());
        ReadFaults faults;
        faults.onlyFor = c.faultFile;
        faults.failOnOpen = c.onOpen;
        faults.failOnUpdate = c.onUpdate;
        platform.messages.clear();
        {
            ScopedReadFaults scoped(faults);
            validateCurrent();
        }
        EXPECT_EQ(fieldView(card(0), FieldObtainedBy), "ELEVEA.CM2") << c.what;
        EXPECT_EQ(availability(0), kAvailableBrevete) << c.what;
        // Checked together with the student file: an emptied record with an undated entry, or the
        // reverse, would break the tie between the two.
        EXPECT_EQ(readBytes(historyPath()), history) << c.what;
        EXPECT_EQ(readBytes(studentPath()), student) << c.what;
        ASSERT_EQ(platform.messages.size(), 2u) << c.what;
        EXPECT_EQ(platform.messages[1].text.rfind("Enregistrement impossible\r\n", 0), 0u) << c.what;
    }
}

TEST_F(BrevetsTest, PrepareFindsTheStudentFileIgnoringCase)
{
    writeEntries(studentPath("elevea.cm2"), { entry("Ancien", { 1995, 9, 4, 1 }) });
    prepareCurrent();
    // Shows that the existing file was extended and no second one made. This can only hold on a
    // file system that tells capital from small letters.
    EXPECT_FALSE(fs::exists(studentPath()));
    EXPECT_EQ(readBytes(studentPath("elevea.cm2")).size(), 284u);
    EXPECT_EQ(card(0).studentEntry, 1);
}

TEST_F(BrevetsTest, ValidateFindsTheStudentFileIgnoringCase)
{
    writeEntries(studentPath("Elevea.Cm2"), { entry("Lecture", { 1996, 3, 2, 6 }) });
    markPrepared(0);
    validateCurrent();
    // The year comes from the fake platform's default date, since the entry was written without a
    // validation date.
    EXPECT_EQ(getU16(readBytes(studentPath("Elevea.Cm2")), 130), 2026);
}

// Failures of the validation: the card is freed in every case; what reaches the disk varies.
TEST_F(BrevetsTest, AValidationThatCannotDateTheEntryStillFreesTheCard)
{
    struct Case
    {
        const char *what;
        bool studentFile; // the student's file holds one entry
        std::uint16_t entry; // the entry number the card names
        bool historyFile; // the history file is there
    };
    const Case cases[] = {
        { "no history file: nothing is written", true, 0, false },
        { "no student file: the record is still emptied", false, 0, true },
        { "an entry beyond the end: nothing is dated", true, 1, true },
    };
    for (const Case &c : cases) {
        fs::remove(studentPath());
        if (c.studentFile)
            writeEntries(studentPath(), { entry("Lecture", { 1996, 3, 2, 6 }) });
        // Rewrites the history file, so the removal for the first case has to come after it.
        markPrepared(c.entry);
        if (!c.historyFile)
            fs::remove(historyPath());
        const Bytes student = readBytes(studentPath());
        platform.answers.clear();
        validateCurrent();

        EXPECT_EQ(fs::exists(studentPath()), c.studentFile) << c.what;
        // In the last case the file holds only entry 0 and the card names entry 1, whose place
        // starts right at the end, byte 142. The file must not grow to make room for it.
        EXPECT_EQ(readBytes(studentPath()), student) << c.what;
        if (c.historyFile) {
            EXPECT_EQ(readBytes(historyPath()), historyWithEmptyRecord()) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(historyPath())) << c.what;
            // Validation does not create a missing history file, unlike preparation.
            EXPECT_FALSE(fs::exists(dir.file("X.tv0"))) << c.what;
        }
        EXPECT_EQ(availability(0), kAvailable) << c.what;
        EXPECT_TRUE(fieldView(card(0), FieldObtainedBy).empty()) << c.what;
    }
}

TEST_F(BrevetsTest, ValidateNeverWritesOutsideTheClassFolder)
{
    // A card file names a student file in another folder.
    writeEntries(dir.file("ELEVEA.CM2"), { entry("Lecture", { 1996, 3, 2, 6 }) });
    // A file of the same name also stands inside the class folder: the path must not be cut down
    // to its last part and used there either.
    writeEntries(studentPath(), { entry("Lecture", { 1996, 3, 2, 6 }) });
    Bytes outside = readBytes(dir.file("ELEVEA.CM2"));
    Bytes inside = readBytes(studentPath());
    for (const char *name : { "../ELEVEA.CM2", "classe/../../ELEVEA.CM2", "/tmp/ELEVEA.CM2" }) {
        markPrepared(0);
        // Has to follow markPrepared, which sets the same field to the plain name. From the class
        // folder, the first name leads to the outer file written above.
        setFieldText(card(0), FieldObtainedBy, name);
        validateCurrent();
        EXPECT_EQ(readBytes(dir.file("ELEVEA.CM2")), outside) << name;
        EXPECT_EQ(readBytes(studentPath()), inside) << name;
        EXPECT_EQ(readBytes(historyPath()), historyWithEmptyRecord()) << name;
        EXPECT_EQ(availability(0), kAvailable) << name;
        EXPECT_TRUE(fieldView(card(0), FieldObtainedBy).empty()) << name;
    }
}

TEST_F(BrevetsTest, StudentHistoryNeedsAClassAndAFile)
{
    showStudentHistory(ws); // ELEVEA has no history file yet
    // Without the list there is no current student, so the second call stops earlier and gives a
    // different message from the missing file.
    freeStudentList(ws.students);
    showStudentHistory(ws);

    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Historique absent", "Historique des brevets",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(platform.messages.at(1),
        (test::RecordedMessage { MessageOwner::MainWindow, "Aucun breveté désigné", "Historique impossible",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_TRUE(studentDialogs.historyViews.empty());
}

TEST_F(BrevetsTest, StudentHistoryListsThreeLinesPerEntryScrolledToTheLastGroup)
{
    const CalendarDate p { 1996, 3, 2, 6 }, v { 1997, 2, 3, 1 };
    writeEntries(studentPath(),
        { entry("Un", p, v), entry("Deux", p, v), entry("En cours", { 1998, 8, 15, 6 }), entry("Trois", p, v),
            entry("Quatre", p, v) });
    showStudentHistory(ws);

    ASSERT_EQ(studentDialogs.historyViews.size(), 1u);
    const StudentHistoryView &view = studentDialogs.historyViews[0];
    EXPECT_EQ(view.studentFile, "ELEVEA.CM2");
    ASSERT_EQ(view.validatedLines.size(), 12u);
    EXPECT_EQ(view.validatedLines[9], "Quatre");
    EXPECT_EQ(view.validatedLines[10], "Samedi 2 Mars 1996");
    EXPECT_EQ(view.validatedLines[11], "Lundi 3 F\xE9vrier 1997");
    EXPECT_EQ(view.validatedTopLine, 9);
    // The unfinished brevet goes to the other list, wherever it stands in the file, and keeps an
    // empty third line so that each entry still takes three.
    EXPECT_EQ(view.preparedLines, (std::vector<std::string> { "En cours", "Samedi 15 Ao\xFBt 1998", "" }));
    EXPECT_EQ(view.preparedTopLine, 0);
    // The history is loaded for the dialog only.
    EXPECT_TRUE(ws.students.studentHistory.empty());
}

TEST(StudentHistoryScroll, TheLastGroupOfThreeEntriesShowsAtTheTop)
{
    const std::pair<std::size_t, int> cases[]
        = { { 0, 0 }, { 3, 0 }, { 9, 0 }, { 10, 9 }, { 12, 9 }, { 18, 9 }, { 19, 18 } };
    for (auto [lines, top] : cases)
        EXPECT_EQ(firstVisibleLine(lines), top) << lines;
}

TEST_F(BrevetsTest, BrevetCountInWords)
{
    // As usual in French, zero takes the singular and the plural starts at 2. The last value is
    // the largest a 16-bit count can hold.
    const std::pair<std::uint16_t, const char *> cases[]
        = { { 0, "0 brevet" }, { 1, "1 brevet" }, { 2, "2 brevets" }, { 65535, "65535 brevets" } };
    for (auto [count, text] : cases) {
        card(0).brevetCount = count;
        showBrevetCount(ws);
        ASSERT_FALSE(platform.messages.empty());
        // Messages add up over the cases, so only the latest belongs to this one.
        EXPECT_EQ(platform.messages.back(),
            (test::RecordedMessage { MessageOwner::MainWindow, text, "Lecture à voix haute",
                MessageIcon::Information, MessageButtons::Ok }));
    }
}

} // namespace
} // namespace tav
