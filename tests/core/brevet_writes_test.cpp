// The writes of the brevet history file and of the students' files, as the running program
// does them and as the next Open sees them: one record goes out whole in one write, a
// preparation or a validation writes both files or neither, the history file found by the
// rule of every companion is never created over an existing file, and a card never takes
// the number of another.
#include "common/record_write.h"
#include "common/safe_file.h"
#include "session/brevet_commands.h"
#include "session/brevet_history_commands.h"
#include "session/card_commands.h"
#include "session/complement_info.h"
#include "session/file_commands.h"
#include "session/student_commands.h"
#include "students/brevet_history.h"
#include "students/preparation.h"

#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/writer_loop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

constexpr std::size_t kRec = kHistoryRecordSize;
constexpr std::size_t kEntry = kStudentHistoryEntrySize;

struct Session
{
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
};

StudentHistoryEntry preparedEntry(const std::string &title, std::uint16_t validatedYear = 0)
{
    StudentHistoryEntry e;
    setFixedText(e.title, title);
    e.preparedYear = 1996;
    e.preparedMonth = 3;
    e.preparedDay = 2;
    e.preparedDayOfWeek = 6;
    e.validatedYear = validatedYear;
    return e;
}

Bytes entryBytes(const std::vector<StudentHistoryEntry> &entries)
{
    Bytes b;
    for (const auto &e : entries) {
        const auto r = encodeStudentHistoryEntry(e);
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

std::map<std::string, Bytes> folderContents(const std::string &folder)
{
    std::map<std::string, Bytes> out;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && !test::isOpenCardFileLock(e.path().filename().string()))
            out[fs::relative(e.path(), folder).string()] = test::readBytes(e.path().string());
    return out;
}

void restoreFolder(const std::string &folder, const std::map<std::string, Bytes> &contents)
{
    for (const auto &e : fs::directory_iterator(folder))
        fs::remove_all(e.path());
    for (const auto &[name, bytes] : contents) {
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        test::writeBytes(folder + "/" + name, bytes);
    }
}

// A school's folder: "ecole.tvg" with four cards (the second prepared by LUCIE, entry 0 of
// her file), its history file with the free texts of every card, and the class CM2 (LUCIE,
// MARC) in the folder "classe" with LUCIE's history file.
class BrevetWritesTest : public ::testing::Test
{
protected:
    BrevetWritesTest()
    {
        test::CardFileLayout layout;
        layout.header.historyFileName = "ecole.TV0";
        for (std::uint16_t n = 0; n < 4; ++n) {
            test::CardLayout c = test::simpleCard(n, "Brevet " + std::to_string(n));
            if (n == 1) {
                c.fields[FieldObtainedBy] = "LUCIE.CM2";
                c.fields[FieldAvailability] = "brevet\xE9";
            }
            c.listedFlag[FieldAvailability] = n <= 1 ? 1 : 0;
            layout.cards.push_back(c);
        }
        layout.write(cardPath());
        Bytes history;
        for (int n = 0; n < 4; ++n) {
            const Bytes r = test::historyRecordBytes(
                "Observer " + std::to_string(n), "Lire " + std::to_string(n), n == 1 ? "LUCIE.CM2" : "", 0);
            history.insert(history.end(), r.begin(), r.end());
        }
        test::writeBytes(dir.file("ecole.tv0"), history);
        fs::create_directory(dir.file("classe"));
        test::writeBytes(dir.file("classe/CM2.TCL"), test::classFileBytes({ "LUCIE", "MARC" }));
        test::writeBytes(dir.file("classe/LUCIE.CM2"), entryBytes({ preparedEntry("Brevet 1") }));
    }

    std::string cardPath() const { return dir.file("ecole.tvg"); }

    // Opens the card file and the class, as a user does before Préparé or Valider.
    static void open(Session &s, const std::string &path, const std::string &classPath)
    {
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        s.platform.openPaths.push_back(classPath);
        openClass(s.ws);
    }
    void open(Session &s) const { open(s, cardPath(), dir.file("classe/CM2.TCL")); }

    CardRecord &card(Session &s, int n) const
    {
        CardRecord *c = s.ws.cards.firstCard();
        while (n-- > 0)
            c = CardList::nextInFile(c);
        return *c;
    }

    // What the next Open shows: each card's availability, student and entry, its two free
    // texts, and the entries of LUCIE's and MARC's files (title, validated or not).
    std::string shown() const
    {
        Session s;
        open(s);
        std::string out;
        for (CardRecord *c : s.ws.cards.cards()) {
            BrevetHistoryRecord r;
            readHistoryRecord(s.ws, *c);
            r = s.ws.historyBuffer;
            out += std::string(fieldView(*c, FieldTitle)) + " | "
                + std::string(fieldView(*c, FieldAvailability)) + " | "
                + std::string(fieldView(*c, FieldObtainedBy)) + " #" + std::to_string(c->studentEntry) + " | "
                + std::string(fixedText(r.learningMethods)) + " | "
                + std::string(fixedText(r.validationTests)) + "\n";
        }
        for (const char *student : { "LUCIE.CM2", "MARC.CM2" }) {
            const Bytes b = test::readBytes(dir.file(std::string("classe/") + student));
            out += std::string(student) + ":";
            for (std::size_t at = 0; at + kEntry <= b.size(); at += kEntry) {
                StudentHistoryEntry e;
                decodeStudentHistoryEntry(b.data() + at, e);
                out += " [" + std::string(fixedText(e.title)) + (e.validatedYear ? " valid\xE9" : "") + "]";
            }
            out += "\n";
        }
        for (const auto &m : s.platform.messages)
            out += "message: " + m.text + "\n";
        return out;
    }

    test::TempDir dir;
};

// ------------------------------------------------------------------ one record, one write

// The number of write system calls the process made so far (all kinds: write, pwrite...).
long writeCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = -1;
    while (io >> key >> value)
        if (key == "syscw:")
            return value;
    return -1;
}

TEST_F(BrevetWritesTest, EachHistoryRecordGoesOutWithOneWrite)
{
    if (writeCalls() < 0)
        GTEST_SKIP() << "the system does not count write calls";
    const std::string history = dir.file("ecole.tv0");
    BrevetHistoryRecord r;
    setFixedText(r.learningMethods, std::string(1000, 'M'));
    setFixedText(r.validationTests, std::string(1000, 'E'));
    // Records 2 and 4 cross a 4 KiB block; record 6 lies past the end of the file.
    for (std::uint32_t n : { 1u, 2u, 4u, 6u }) {
        const long before = writeCalls();
        ASSERT_TRUE(writeHistoryRecordAt(history, n, r)) << n;
        EXPECT_EQ(writeCalls() - before, 1) << "record " << n;
        const Bytes all = test::readBytes(history);
        ASSERT_GE(all.size(), (n + 1) * kRec);
        const auto bytes = encodeHistoryRecord(r);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), all.begin() + static_cast<long>(n * kRec))) << n;
    }
    // The records between the old end and record 6 read as empty.
    EXPECT_EQ(test::readBytes(history).size(), 7 * kRec);
    BrevetHistoryRecord five;
    ASSERT_TRUE(readHistoryRecordAt(history, 5, five));
    EXPECT_EQ(fixedText(five.learningMethods), "");

    // The complementary texts of a card: one write for the record.
    Session s;
    open(s);
    s.ws.cards.currentCard = &card(s, 2);
    ComplementSession session(s.ws);
    session.load();
    const long before = writeCalls();
    ASSERT_TRUE(session.save(std::string("Nouveau"), std::nullopt));
    EXPECT_EQ(writeCalls() - before, 1);
}

// A record is synced: the write and then the flush to the disk, for every writer of a
// single record.
TEST_F(BrevetWritesTest, EveryRecordWriteIsSynced)
{
    static std::vector<std::string> operations;
    operations.clear();
    setFileOperationHook([](const char *op, const std::string &path) {
        operations.push_back(std::string(op) + " " + fs::path(path).filename().string());
        return 0;
    });
    Session s;
    open(s);
    s.ws.cards.currentCard = &card(s, 2);
    operations.clear();
    ComplementSession session(s.ws);
    session.load();
    ASSERT_TRUE(session.save(std::string("Nouveau"), std::nullopt));
    EXPECT_EQ(operations,
        (std::vector<std::string> {
            "open ecole.tv0", "pread ecole.tv0", "pwrite ecole.tv0", "fsync ecole.tv0" }));
    setFileOperationHook(nullptr);
}

// ------------------------------------------------------------------ every writer, at every step

// A writer of the brevet history file or of a student's file, run in a session where the
// card file and the class are open: false when it reported a refusal.
struct Writer
{
    const char *name;
    const char *id; // the test's name
    int card; // the current card
    bool (*run)(Session &);
};

bool prepareCard(Session &s)
{
    s.platform.answers.push_back(MessageAnswer::Yes);
    prepareBrevet(s.ws);
    return fieldView(*s.ws.cards.currentCard, FieldObtainedBy) == "LUCIE.CM2";
}
bool validateCard(Session &s)
{
    s.platform.answers.push_back(MessageAnswer::Yes);
    validateBrevet(s.ws);
    return fieldView(*s.ws.cards.currentCard, FieldObtainedBy).empty();
}
bool markCardUnavailable(Session &s)
{
    return markUnavailable(s.ws);
}
bool writeComplementTexts(Session &s)
{
    ComplementSession session(s.ws);
    session.load();
    return session.save(std::string("Nouvelles modalit\xE9s"), std::string("Nouvelles \xE9preuves"));
}

const Writer kWriters[] = {
    { "Pr\xE9par\xE9", "Prepared", 0, &prepareCard },
    { "Valider", "Validate", 1, &validateCard },
    { "Indisponible", "Unavailable", 1, &markCardUnavailable },
    { "Compl\xE9ment", "ComplementTexts", 2, &writeComplementTexts },
};

// Every file operation of the writers (and every step of the commit of the journal they
// write) counts; the one numbered gStopAt fails, or kills the process.
int gOperations = 0;
int gStopAt = 0;
bool gKill = false;
int countOperation(const char *, const std::string &)
{
    if (++gOperations != gStopAt)
        return 0;
    if (gKill)
        ::raise(SIGKILL);
    return ENOSPC;
}
// The steps of the rename of a journal into place cannot fail on purpose: they only count
// when the process is to be killed.
void countCommitStep(const char *step)
{
    countOperation(step, {});
}
void watchOperations(int stopAt, bool kill)
{
    gOperations = 0;
    gStopAt = stopAt;
    gKill = kill;
    setFileOperationHook(&countOperation);
    setCommitStepHook(kill ? &countCommitStep : nullptr);
}
void stopWatching()
{
    setFileOperationHook(nullptr);
    setCommitStepHook(nullptr);
}

class EveryWriterTest : public BrevetWritesTest, public ::testing::WithParamInterface<Writer>
{
protected:
    bool runWriter(Session &s)
    {
        open(s);
        s.ws.cards.currentCard = &card(s, GetParam().card);
        s.platform.messages.clear();
        return GetParam().run(s);
    }
    // The state before the writer and after it, each as the next Open shows it.
    void learnBothStates()
    {
        oldState = shown();
        before = folderContents(dir.path());
        Session s;
        watchOperations(0, false);
        ASSERT_TRUE(runWriter(s)) << GetParam().name;
        stopWatching();
        operations = gOperations;
        // Once more, counting the steps of the journal's commit too, as the kills do.
        restoreFolder(dir.path(), before);
        Session again;
        watchOperations(0, true);
        ASSERT_TRUE(runWriter(again));
        stopWatching();
        steps = gOperations;
        newState = shown();
        ASSERT_NE(oldState, newState);
        restoreFolder(dir.path(), before);
    }
    void expectNoLeftover(const std::string &when)
    {
        for (const auto &[name, bytes] : folderContents(dir.path()))
            EXPECT_NE(fs::path(name).filename().string().front(), '.') << name << " left " << when;
    }

    std::string oldState, newState;
    std::map<std::string, Bytes> before;
    int operations = 0; // the file operations of the writer
    int steps = 0; // they and the steps of the commit of its journal
};

// (a) The Nth file operation fails, for every N until the writer completes: either the
// writer says done and the next Open shows the whole new state (a journal it could not
// remove is completed again), or it reports the refusal, the card in memory is unchanged
// and the next Open shows the whole old state.
TEST_P(EveryWriterTest, AFailureAtEachFileOperationLeavesTheWholeOldOrTheWholeNewState)
{
    learnBothStates();
    ASSERT_GE(operations, 2) << "a write and its sync at least";
    int refused = 0;
    for (int n = 1;; ++n) {
        Session s;
        open(s);
        s.ws.cards.currentCard = &card(s, GetParam().card);
        const std::string shownBefore = std::string(fieldView(*s.ws.cards.currentCard, FieldAvailability));
        s.platform.messages.clear();
        watchOperations(n, false);
        const bool done = GetParam().run(s);
        const bool reached = gOperations >= n;
        stopWatching();
        if (!reached) {
            EXPECT_TRUE(done);
            EXPECT_EQ(shown(), newState);
            break;
        }
        if (done) {
            EXPECT_EQ(shown(), newState) << "done after a failure at operation " << n;
        } else {
            ++refused;
            EXPECT_EQ(fieldView(*s.ws.cards.currentCard, FieldAvailability), shownBefore) << n;
            ASSERT_FALSE(s.platform.messages.empty()) << "the refusal at operation " << n << " is reported";
            EXPECT_NE(s.platform.messages.back().icon, MessageIcon::Question) << n;
            EXPECT_EQ(shown(), oldState) << "refused after a failure at operation " << n;
        }
        expectNoLeftover("after a failure at operation " + std::to_string(n));
        if (HasFailure())
            return;
        restoreFolder(dir.path(), before);
        ASSERT_LT(n, 100);
    }
    EXPECT_GE(refused, 2) << "the write and its sync refused";
}

// (b) The process is killed at each file operation in turn: the next Open shows the whole
// old state or the whole new one, and leaves no journal behind.
TEST_P(EveryWriterTest, AKillAtEachFileOperationLeavesTheWholeOldOrTheWholeNewState)
{
    learnBothStates();
    int sawOld = 0, sawNew = 0;
    for (int n = 1;; ++n) {
        const pid_t child = ::fork();
        if (child == 0) {
            Session s;
            open(s);
            s.ws.cards.currentCard = &card(s, GetParam().card);
            watchOperations(n, true);
            GetParam().run(s);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status)) {
            EXPECT_EQ(n, steps + 1) << "the writer ended without reaching its last step";
            break;
        }
        const std::string state = shown();
        EXPECT_TRUE(state == oldState || state == newState)
            << "a mixed state after a kill at operation " << n << ":\n"
            << state << "old:\n"
            << oldState << "new:\n"
            << newState;
        (state == newState ? sawNew : sawOld) += 1;
        expectNoLeftover("after a kill at operation " + std::to_string(n));
        if (HasFailure())
            return;
        restoreFolder(dir.path(), before);
        ASSERT_LT(n, 100);
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

std::string writerName(const ::testing::TestParamInfo<Writer> &info)
{
    return info.param.id;
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWriterTest, ::testing::ValuesIn(kWriters), writerName);

} // namespace
} // namespace tav

namespace tav {
namespace {

// ------------------------------------------------------------------ letter-case twins

// "ECOLE.TVG", another card file, stands beside "ecole.tvg": the history file "ecole.tv0"
// is still the one of "ecole.tvg", found by the rule of its companions, and no command
// replaces it; the twin gets a history file of its own name.
TEST_F(BrevetWritesTest, ALetterCaseTwinOfTheCardFileNeverWipesTheHistoryFile)
{
    test::CardFileLayout twin;
    twin.header.historyFileName = "ECOLE.TV0";
    twin.cards = { test::simpleCard(0, "Autre"), test::simpleCard(1, "Autre encore") };
    twin.write(dir.file("ECOLE.TVG"));
    const std::string history = dir.file("ecole.tv0");
    const Bytes before = test::readBytes(history);

    Session s;
    open(s);
    EXPECT_EQ(historyFilePath(s.ws), history);
    EXPECT_EQ(fieldView(card(s, 1), FieldObtainedBy), "LUCIE.CM2") << "reconciled with ecole.tv0";
    // "Complément" in display mode, then Annuler: the texts of ecole.tv0, nothing written.
    ComplementSession complement(s.ws);
    EXPECT_EQ(complement.load().learningMethods, "Observer 0");
    EXPECT_EQ(test::readBytes(history), before);
    // "Préparé" writes its record into ecole.tv0, the other records as they were.
    s.ws.cards.currentCard = &card(s, 0);
    s.platform.messages.clear();
    ASSERT_TRUE(prepareCard(s));
    ASSERT_EQ(s.platform.messages.size(), 1u) << "the confirmation only";
    const Bytes after = test::readBytes(history);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(test::getText(after, 2002, 13), "LUCIE.CM2");
    EXPECT_TRUE(std::equal(before.begin() + kRec, before.end(), after.begin() + kRec));

    // The twin's own history file is made under its own name, beside ecole.tv0.
    Session other;
    open(other, dir.file("ECOLE.TVG"), dir.file("classe/CM2.TCL"));
    ComplementSession otherComplement(other.ws);
    EXPECT_EQ(otherComplement.load().learningMethods, "");
    EXPECT_EQ(test::readBytes(dir.file("ECOLE.TV0")).size(), 2 * kRec);
    EXPECT_EQ(test::readBytes(history), after);

    // A history file is never created over a file that exists.
    EXPECT_EQ(createHistoryFileAt(s.ws.cards, history), EEXIST);
    EXPECT_EQ(test::readBytes(history), after);
}

// ------------------------------------------------------------------ card numbers

// A damaged file whose last card has the sequence number 0: a new card takes a number no
// card has, so that the record of the card prepared as number 1 stays whole.
TEST_F(BrevetWritesTest, ANewCardNeverTakesTheNumberOfAnotherCard)
{
    test::CardFileLayout layout;
    layout.header.historyFileName = "ecole.TV0";
    for (std::uint16_t n : { 0, 1, 2, 0 }) {
        test::CardLayout c = test::simpleCard(n, "Brevet " + std::to_string(layout.cards.size()));
        if (layout.cards.size() == 1) {
            c.fields[FieldObtainedBy] = "LUCIE.CM2";
            c.fields[FieldAvailability] = "brevet\xE9";
        }
        layout.cards.push_back(c);
    }
    layout.write(cardPath());
    const Bytes before = test::readBytes(dir.file("ecole.tv0"));

    Session s;
    open(s);
    s.ws.entry.exists = true;
    for (int i = 0; i < 2; ++i) {
        newCard(s.ws);
        const CardRecord *created = s.ws.cards.currentCard;
        for (const CardRecord *c : s.ws.cards.cards()) {
            if (c != created) {
                EXPECT_NE(c->sequenceNo, created->sequenceNo) << "new card " << i;
            }
        }
    }
    const Bytes after = test::readBytes(dir.file("ecole.tv0"));
    ASSERT_GE(after.size(), before.size());
    // The records of the cards there before (0, 1 and 2) stay; record 3 belonged to no card.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3 * kRec, after.begin()))
        << "the old cards' records";

    Session reopened;
    open(reopened);
    EXPECT_EQ(fieldView(card(reopened, 1), FieldObtainedBy), "LUCIE.CM2");
}

// The texts of a card written past the end of a history file shorter than the cards: the
// card keeps a number no other card has, and each card keeps its own texts.
TEST_F(BrevetWritesTest, TextsPastTheEndOfAShortHistoryFileNeverTakeAnotherCardsRecord)
{
    const std::string history = dir.file("ecole.tv0");
    Bytes shortHistory = test::readBytes(history);
    shortHistory.resize(2 * kRec);
    test::writeBytes(history, shortHistory);

    struct Case
    {
        int card; // written first, then card 2
        std::uint16_t number; // the number the card has afterwards
    };
    for (const Case c : { Case { 3, 3 }, Case { 2, 2 } }) {
        Session s;
        open(s);
        s.ws.cards.currentCard = &card(s, c.card);
        ComplementSession complement(s.ws);
        complement.load();
        ASSERT_TRUE(complement.save("Texte de la fiche " + std::to_string(c.card), std::nullopt));
        EXPECT_EQ(card(s, c.card).sequenceNo, c.number);
        for (int other = 0; other < 4; ++other) {
            if (other != c.card) {
                EXPECT_NE(card(s, other).sequenceNo, card(s, c.card).sequenceNo) << c.card;
            }
        }
    }
    Session s;
    open(s);
    for (int n : { 2, 3 }) {
        s.ws.cards.currentCard = &card(s, n);
        ComplementSession complement(s.ws);
        EXPECT_EQ(complement.load().learningMethods, "Texte de la fiche " + std::to_string(n)) << n;
    }
}

} // namespace
} // namespace tav

namespace tav {
namespace {

// ------------------------------------------------------------------ the journal's trust

int killAtFirstWriteInPlace(const char *op, const std::string &)
{
    if (std::string(op) == "pwrite")
        ::raise(SIGKILL);
    return 0;
}

// The journal a preparation leaves when the process is killed before its first write.
std::string journalOfAKilledPreparation(BrevetWritesTest &t, const std::function<void(Session &)> &open,
    const std::function<CardRecord &(Session &)> &card, const std::string &journal)
{
    const pid_t child = ::fork();
    if (child == 0) {
        Session s;
        open(s);
        s.ws.cards.currentCard = &card(s);
        setFileOperationHook(&killAtFirstWriteInPlace);
        prepareCard(s);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    (void)t;
    const Bytes b = test::readBytes(journal);
    return std::string(b.begin(), b.end());
}

// A journal is followed only when it is complete, small and names this history file's
// records and a student's entries: anything else is reported and left alone, the files as
// they were.
TEST_F(BrevetWritesTest, OnlyAWholeJournalOfTheseFilesIsFollowed)
{
    const std::string journal = dir.file(".ecole.tv0.journal");
    const std::string left = journalOfAKilledPreparation(
        *this, [this](Session &s) { open(s); }, [this](Session &s) -> CardRecord & { return card(s, 0); },
        journal);
    ASSERT_FALSE(left.empty()) << "the kill left the journal";
    ASSERT_EQ(left.rfind("tavorne-journal-en-place 1\nF\n", 0), 0u);
    test::writeBytes(dir.file("classe/notes.txt"), Bytes(300, 'n'));
    const auto before = folderContents(dir.path());
    fs::remove(journal);
    const std::string oldState = shown();

    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string j = left;
        const std::size_t at = j.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            j.replace(at, from.size(), to);
        return j;
    };
    struct Case
    {
        const char *what;
        std::string text;
        bool followed;
    };
    const Case cases[] = {
        { "whole", left, true },
        { "cut before its end line", left.substr(0, left.size() - 4), false },
        { "naming the card file", replaced("16:classe/LUCIE.CM2", "9:ecole.tvg"), false },
        { "naming a companion", replaced("16:classe/LUCIE.CM2", "9:ecole.tv1"), false },
        { "naming a file of other contents", replaced("16:classe/LUCIE.CM2", "16:classe/notes.txt"), false },
        { "an absolute path", replaced("16:classe/LUCIE.CM2", "15:/tmp/LUCIE.CM2"), false },
        { "a record cut short", replaced("\n2017:", "\n2016:"), false },
        { "larger than any journal", left + std::string(100000, 'x'), false },
    };
    for (const Case &c : cases) {
        restoreFolder(dir.path(), before);
        test::writeBytes(journal, Bytes(c.text.begin(), c.text.end()));
        const std::string state = shown();
        if (c.followed) {
            EXPECT_NE(state, oldState) << c.what;
            EXPECT_NE(state.find("LUCIE.CM2: [Brevet 1] [Brevet 0]"), std::string::npos) << c.what << state;
            EXPECT_FALSE(test::fileExists(journal)) << c.what;
        } else {
            EXPECT_EQ(state.rfind(oldState, 0), 0u) << c.what << ": the files stay as they were\n" << state;
            EXPECT_NE(state.find("message: Journal ignor\xC3\xA9\r\n" + journal), std::string::npos)
                << c.what;
            EXPECT_TRUE(test::fileExists(journal)) << c.what << ": left alone";
        }
    }

    // A folder at the journal's name is left alone too.
    restoreFolder(dir.path(), before);
    fs::remove(journal);
    fs::create_directory(journal);
    EXPECT_EQ(shown().rfind(oldState, 0), 0u);
    EXPECT_TRUE(fs::is_directory(journal));
}

} // namespace
} // namespace tav
