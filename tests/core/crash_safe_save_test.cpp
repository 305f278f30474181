// A save interrupted at any moment never costs the card file: a child process saves a
// large card file and is killed (SIGKILL) at many moments of the save; after each kill the
// card file and its companions on disk are whole, the old version or the new one, and the
// backups are whole. A save that the disk or the folder refuses says so in French and
// leaves every file as it was.
#include "cards/card_file.h"
#include "common/safe_file.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "support/as_ordinary_user.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/session_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tav {
namespace {

using test::Bytes;

constexpr std::uint32_t kCards = 20000;

using test::Session;

// A card list of kCards cards titled "<prefix> n", one card in eight with two offerers.
void fillCards(CardList &list, const std::string &prefix)
{
    releaseCardList(list);
    list.header = std::make_unique<HeaderRecord>();
    setFixedText(list.header->offererBankName, "stdmcle.tmc");
    FileOfferer *a = list.appendOfferer(std::make_unique<FileOfferer>());
    setFixedText(a->name, "Mairie");
    FileOfferer *b = list.appendOfferer(std::make_unique<FileOfferer>());
    setFixedText(b->name, "Club nautique");
    for (std::uint32_t i = 0; i < kCards; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        c->sequenceNo = static_cast<std::uint16_t>(i);
        c->levelRank[0] = static_cast<std::uint16_t>(i + 1);
        setFieldText(*c, FieldNumber, automaticNumber(c->sequenceNo));
        setFieldText(*c, FieldTitle, prefix + " " + std::to_string(i));
        setFieldText(*c, FieldAvailability, "disponible");
        setFieldText(*c, FieldIndex1, "Sciences de la nature");
        if (i % 8 == 0)
            for (FileOfferer *o : { a, b })
                list.linkCard(*c, o);
        ++list.cardCount;
    }
    list.sortAsFileOrder();
    list.currentCard = list.firstCard();
}

// Every file of a folder by name, temporary files of a save included.
std::map<std::string, Bytes> folderContents(const std::filesystem::path &folder)
{
    std::map<std::string, Bytes> files;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().filename().string()] = test::readBytes(e.path().string());
    return files;
}

void restore(const std::filesystem::path &folder, const std::map<std::string, Bytes> &files)
{
    for (const auto &e : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(e.path());
    for (const auto &[name, bytes] : files)
        test::writeBytes((folder / name).string(), bytes);
}

struct CrashSafeSave : ::testing::Test
{
    test::TempDir dir;
    std::string path = dir.file("ecole.tvg");
    // The three versions of the files: before the last save (now the backups), the
    // version on disk, and the version the interrupted save writes.
    std::map<std::string, Bytes> previous, current, next;

    void SetUp() override
    {
        CardList list;
        fillCards(list, "Ancien brevet");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        previous = folderContents(dir.path());
        fillCards(list, "Brevet courant");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        current = folderContents(dir.path());
    }

    // In a child: opens the card file, retitles every card and saves it, telling the
    // parent through `ready` just before the save starts.
    [[noreturn]] void saveInChild(int ready)
    {
        Session s;
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        if (s.ws.cards.cardCount != kCards)
            _exit(3);
        for (CardRecord *c : s.ws.cards.cards())
            setFieldText(*c, FieldTitle, "Nouveau brevet " + std::to_string(c->sequenceNo));
        s.ws.cards.fileModified = true;
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1)
            _exit(4);
        _exit(saveCardFile(s.ws) ? 0 : 5);
    }

    struct Outcome
    {
        bool killed = false; // the child died of the signal before it ended the save
        bool cardFileIsNew = false;
        bool leftTemporaryFile = false; // killed while a new file was being written
        std::chrono::microseconds ran {}; // from the start of the save to its end or the kill
    };

    // Starts a child that saves, kills it `delay` after the save started unless it ended
    // before, and checks the files it leaves.
    Outcome killDuringSave(std::chrono::microseconds delay)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            saveInChild(fds[1]);
        }
        ::close(fds[1]);
        char byte = 0;
        EXPECT_EQ(::read(fds[0], &byte, 1), 1) << "the child did not reach the save";
        ::close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + delay;
        int status = 0;
        bool ended = false;
        while (std::chrono::steady_clock::now() < deadline)
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        Outcome outcome;
        outcome.ran
            = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        outcome.killed = WIFSIGNALED(status);
        if (!outcome.killed) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a save that was not interrupted succeeds";
        }
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            outcome.leftTemporaryFile |= e.path().filename().string().front() == '.';
        outcome.cardFileIsNew = checkFilesAfterKill();
        return outcome;
    }

    // The card file and each companion hold the old or the new version whole; each backup
    // holds the version before the old one or the old one, whole; the card file opens.
    // Answers whether the card file is the new version. Before the new version is known
    // (the first, uninterrupted save) only the opening is checked.
    bool checkFilesAfterKill()
    {
        const auto files = folderContents(dir.path());
        auto holds = [&](const std::string &name, const std::map<std::string, Bytes> &version,
                         const std::string &as) {
            auto it = files.find(name);
            auto v = version.find(as);
            return it != files.end() && v != version.end() && it->second == v->second;
        };
        const std::pair<const char *, const char *> kFiles[]
            = { { "ecole.tvg", "ecole.bak" }, { "ecole.tv1", "ecole.ba1" }, { "ecole.tv2", "ecole.ba2" } };
        if (!next.empty())
            for (const auto &[file, backup] : kFiles) {
                EXPECT_TRUE(holds(file, current, file) || holds(file, next, file))
                    << file << " is neither the old nor the new version";
                EXPECT_TRUE(holds(backup, previous, file) || holds(backup, current, file))
                    << backup << " is not a whole backup";
            }

        Session s;
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        EXPECT_EQ(s.ws.cards.cardCount, kCards) << "the card file opens whole";
        EXPECT_TRUE(s.platform.messages.empty());
        return holds("ecole.tvg", next, "ecole.tvg");
    }
};

TEST_F(CrashSafeSave, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    // How long an uninterrupted save takes here: the kills are spread over it.
    // It also gives the new version of every file.
    Outcome whole = killDuringSave(std::chrono::seconds(60));
    const std::chrono::microseconds saveTime = whole.ran;
    ASSERT_FALSE(whole.killed);
    next = folderContents(dir.path());
    ASSERT_NE(next.at("ecole.tvg"), current.at("ecole.tvg"));
    ASSERT_EQ(next.at("ecole.bak"), current.at("ecole.tvg"));
    restore(dir.path(), current);

    // Kills from the start of the save to past its end, at 60 moments; the span is widened
    // when no kill reached the new version (a slower disk).
    int killed = 0, midWrite = 0, sawOld = 0, sawNew = 0;
    std::chrono::microseconds span = saveTime;
    for (int round = 0; round < 4 && (sawNew == 0 || sawOld == 0 || midWrite == 0 || killed < 20);
         ++round, span *= 2) {
        for (int i = 0; i < 60; ++i) {
            const Outcome o = killDuringSave(span * i / 50);
            killed += o.killed ? 1 : 0;
            midWrite += o.leftTemporaryFile ? 1 : 0;
            (o.cardFileIsNew ? sawNew : sawOld) += 1;
            if (HasFailure())
                return;
            // Whatever a kill left (temporary files included), the next save starts from
            // the old version.
            restore(dir.path(), current);
        }
    }
    RecordProperty("kills", killed);
    RecordProperty("killsWhileWriting", midWrite);
    RecordProperty("oldVersionAfterKill", sawOld);
    RecordProperty("newVersionAfterKill", sawNew);
    EXPECT_GE(killed, 20) << "the kills landed during the save";
    EXPECT_GT(midWrite, 0) << "some kills landed while the new files were being written";
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// ------------------------------------------------------------------ a kill at each step

// The version the interrupted save writes differs in all three files: every title, the
// name of the first offerer, and the second offerer of every card taken off (its links).
void changeToNextVersion(CardList &list)
{
    for (CardRecord *c : list.cards())
        setFieldText(*c, FieldTitle, "Nouveau brevet " + std::to_string(c->sequenceNo));
    auto offerer = list.offerers().begin();
    setFixedText((*offerer)->name, "Mairie nouvelle");
    const FileOfferer *second = *++offerer;
    std::vector<CardOffererLink *> taken;
    for (CardOffererLink *l : list.links())
        if (l->offerer == second)
            taken.push_back(l);
    for (CardOffererLink *l : taken)
        list.eraseLink(l);
    list.fileModified = true;
}

int gKillAtStep = 0; // the step of a commit at which the process kills itself (0: none)
int gStepsSeen = 0;
void killAtStep(const char *)
{
    if (++gStepsSeen == gKillAtStep)
        ::raise(SIGKILL);
}

// What an Open shows of the first cards: each card's title and offerers.
std::vector<std::string> shownSet(const std::string &path)
{
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    std::vector<std::string> shown;
    EXPECT_EQ(s.ws.cards.cardCount, kCards) << "the card file opens whole";
    EXPECT_TRUE(s.platform.messages.empty());
    int n = 0;
    for (CardRecord *c = s.ws.cards.firstCard(); c && n < 17; c = CardList::nextInFile(c), ++n) {
        std::string line(fieldView(*c, FieldTitle));
        for (const std::string &o : offererNames(*c))
            line += " | " + o;
        shown.push_back(line);
    }
    return shown;
}

TEST_F(CrashSafeSave, AKillAtEachStepOfTheCommitLeavesTheWholeOldOrTheWholeNewSet)
{
    const std::vector<std::string> oldSet = shownSet(path);
    // The save once, uninterrupted, counting the steps of its commit.
    {
        Session s;
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        changeToNextVersion(s.ws.cards);
        gStepsSeen = 0;
        gKillAtStep = 0;
        setCommitStepHook(&killAtStep);
        ASSERT_TRUE(saveCardFile(s.ws));
        setCommitStepHook(nullptr);
    }
    const int steps = gStepsSeen;
    next = folderContents(dir.path());
    const std::vector<std::string> newSet = shownSet(path);
    ASSERT_NE(oldSet, newSet);
    ASSERT_NE(next.at("ecole.tv1"), current.at("ecole.tv1"));
    ASSERT_NE(next.at("ecole.tv2"), current.at("ecole.tv2"));
    ASSERT_GE(steps, 9) << "a link, a rename and a backup for each of the three files at least";
    restore(dir.path(), current);

    int sawOld = 0, sawNew = 0;
    for (int step = 1; step <= steps; ++step) {
        const pid_t child = ::fork();
        if (child == 0) {
            Session s;
            s.platform.openPaths.push_back(path);
            openCardFile(s.ws);
            changeToNextVersion(s.ws.cards);
            gStepsSeen = 0;
            gKillAtStep = step;
            setCommitStepHook(&killAtStep);
            saveCardFile(s.ws);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killed at step " << step;

        // The next Open shows one version whole, offerers included, and leaves no
        // temporary file nor journal behind.
        const std::vector<std::string> shown = shownSet(path);
        const bool isOld = shown == oldSet, isNew = shown == newSet;
        EXPECT_TRUE(isOld || isNew) << "a mixed set after a kill at step " << step;
        (isNew ? sawNew : sawOld) += 1;
        const auto files = folderContents(dir.path());
        const auto &version = isNew ? next : current;
        for (const char *name : { "ecole.tvg", "ecole.tv1", "ecole.tv2" })
            EXPECT_TRUE(files.count(name) && files.at(name) == version.at(name))
                << name << " at step " << step;
        for (const auto &[name, bytes] : files)
            EXPECT_NE(name.front(), '.') << name << " left after a kill at step " << step;
        if (HasFailure())
            return;
        restore(dir.path(), current);
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// ------------------------------------------------------------------ refused saves

struct RefusedSave
{
    const char *what;
    WriteFaults faults;
    const char *reason; // the end of the French message
};

class RefusedSaveTest : public ::testing::TestWithParam<RefusedSave>
{
};

TEST_P(RefusedSaveTest, ReportsInFrenchAndLosesNothing)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    {
        CardList list;
        fillCards(list, "Ancien brevet");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        fillCards(list, "Brevet courant");
        ASSERT_TRUE(writeCardFile(list, path).ok);
    }
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    ASSERT_EQ(s.ws.cards.cardCount, kCards);
    // The folder as the open left it (the card file's lock beside it).
    const auto before = folderContents(dir.path());
    setFieldText(*s.ws.cards.firstCard(), FieldTitle, "Titre modifi\xE9");
    s.ws.cards.fileModified = true;

    bool saved = true;
    {
        ScopedWriteFaults faults(GetParam().faults);
        saved = saveCardFile(s.ws);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(s.ws.cards.fileModified) << "the changes are still to be saved";
    ASSERT_EQ(s.platform.messages.size(), 1u);
    const test::RecordedMessage &m = s.platform.messages[0];
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(m.caption, path);
    EXPECT_EQ(m.text.rfind("Enregistrement impossible\r\n", 0), 0u) << m.text;
    EXPECT_NE(m.text.find(GetParam().reason), std::string::npos) << m.text;
    EXPECT_EQ(folderContents(dir.path()), before) << "every file, backups included, as it was";

    // Once the disk takes the save again, the change is written.
    EXPECT_TRUE(saveCardFile(s.ws));
    Session again;
    again.platform.openPaths.push_back(path);
    openCardFile(again.ws);
    EXPECT_EQ(fieldView(*again.ws.cards.firstCard(), FieldTitle), "Titre modifi\xE9");
}

WriteFaults faults(const char *file, std::int64_t failAfterBytes, bool onOpen, bool onFlush, bool onRename)
{
    WriteFaults f;
    f.onlyFor = file;
    f.failAfterBytes = failAfterBytes;
    f.failOnOpen = onOpen;
    f.failOnFlush = onFlush;
    f.failOnRename = onRename;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedSaveTest,
    ::testing::Values(RefusedSave { "card file full after 1 MB",
                          faults("ecole.tvg", 1 << 20, false, false, false), "Disque plein" },
        RefusedSave { "card file full at once", faults("ecole.tvg", 0, false, false, false), "Disque plein" },
        RefusedSave { "links file full", faults("ecole.tv2", 100, false, false, false), "Disque plein" },
        RefusedSave { "offerers file refused", faults("ecole.tv1", -1, true, false, false),
            "Acc\xC3\xA8s refus\xC3\xA9" },
        RefusedSave { "card file not created", faults("ecole.tvg", -1, true, false, false),
            "Acc\xC3\xA8s refus\xC3\xA9" },
        RefusedSave { "card file flush fails", faults("ecole.tvg", -1, false, true, false),
            "Erreur d'\xC3\xA9"
            "criture" },
        RefusedSave { "links file not renamed", faults("ecole.tv2", -1, false, false, true),
            "Acc\xC3\xA8s refus\xC3\xA9" }),
    [](const ::testing::TestParamInfo<RefusedSave> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The save into a folder the user may not write. Root ignores the permission bits, so
// when the tests run as root the case runs in a child that has become an ordinary user.
void readOnlyFolderSave(const test::TempDir &dir)
{
    const std::string path = dir.file("ecole.tvg");
    {
        CardList list;
        fillCards(list, "Brevet courant");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        ASSERT_TRUE(writeCardFile(list, path).ok);
    }
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    ASSERT_EQ(s.ws.cards.cardCount, kCards);
    // The folder as the open left it (the card file's lock beside it).
    const auto before = folderContents(dir.path());
    s.ws.cards.fileModified = true;

    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const bool saved = saveCardFile(s.ws);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(s.ws.cards.fileModified);
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_NE(s.platform.messages[0].text.find("Acc\xC3\xA8s refus\xC3\xA9"), std::string::npos);
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST(ReadOnlyFolderSave, ReportsInFrenchAndLosesNothing)
{
    test::TempDir dir;
    test::runAsOrdinaryUser(
        { dir.path().string() }, [&] { readOnlyFolderSave(dir); }, "the save into a read-only folder");
}

} // namespace
} // namespace tav
