// Every writer is all or nothing: the loops of support/writer_loop.h over the table of
// writers, with the rows of the card file's save, its Save As and the offerers bank's save.
#include "support/writer_loop.h"

#include "banks/offerers_bank_records.h"
#include "cards/card_file.h"
#include "common/safe_file.h"
#include "session/card_views.h"
#include "session/file_commands.h"
#include "session/offerer_bank_commands.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/temp_dir.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace tav::test {
namespace {

// ---------------------------------------------------------------- the loops

// A file that is not the writer's, and a temporary file of another file: neither is touched.
void addBystanders(const std::string &folder)
{
    writeBytes(folder + "/temoin.txt", Bytes { 't', 'e', 'm', 'o', 'i', 'n' });
    writeBytes(folder + "/.temoin.tvg.Ab12Cd", Bytes { 'x' });
}

struct States
{
    std::map<std::string, Bytes> oldFiles, newFiles;
    std::string oldShown, newShown;
};

// Prepares the old state, runs the writer once without a fault to learn the new state, and
// puts the old state back. `count` receives the writer's file operations.
States learnStates(const WriterRow &row, const std::string &folder, std::int64_t &count)
{
    States s;
    row.prepare(folder);
    addBystanders(folder);
    s.oldFiles = folderSnapshot(folder);
    s.oldShown = row.load(folder);
    EXPECT_EQ(folderSnapshot(folder), s.oldFiles) << "a load of the old state changes nothing";
    WriteFaults counting;
    const bool ok = row.write(folder, [&] { setWriteFaults(&counting); });
    count = fileOperationCount();
    setWriteFaults(nullptr);
    EXPECT_TRUE(ok) << "the writer succeeds without a fault";
    s.newFiles = folderSnapshot(folder);
    s.newShown = row.load(folder);
    EXPECT_EQ(folderSnapshot(folder), s.newFiles) << "a load of the new state changes nothing";
    EXPECT_NE(s.newShown, s.oldShown) << "the writer changes what a load shows";
    EXPECT_NE(s.newFiles, s.oldFiles);
    restoreFolder(folder, s.oldFiles);
    return s;
}

std::string describe(const std::map<std::string, Bytes> &files)
{
    std::string names;
    for (const auto &[name, bytes] : files)
        names += " " + name + "(" + std::to_string(bytes.size()) + ")";
    return names;
}

TEST_P(WriterLoop, EveryFailedFileOperationLeavesTheWholeOldOrTheWholeNewState)
{
    const WriterRow &row = GetParam();
    TempDir dir;
    const std::string folder = dir.path().string();
    std::int64_t operations = 0;
    const States s = learnStates(row, folder, operations);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(operations, 3);
    int failures = 0;
    for (std::int64_t n = 1; n <= operations + 1; ++n) {
        restoreFolder(folder, s.oldFiles);
        WriteFaults faults;
        faults.failOperation = n;
        const bool ok = row.write(folder, [&] { setWriteFaults(&faults); });
        const std::int64_t done = fileOperationCount();
        setWriteFaults(nullptr);
        failures += ok ? 0 : 1;
        const std::string shown = row.load(folder);
        const auto files = folderSnapshot(folder);
        // A failure reported leaves the old state; a success (also after a failure once
        // every file was in place) the new one.
        EXPECT_EQ(shown, ok ? s.newShown : s.oldShown) << "operation " << n << " failed";
        EXPECT_TRUE(files == (ok ? s.newFiles : s.oldFiles))
            << "operation " << n << " failed, the writer answered " << ok << ":" << describe(files);
        if (HasFailure())
            return;
        if (done < n) {
            EXPECT_TRUE(ok) << "no operation failed";
            break;
        }
    }
    EXPECT_GT(failures, 0);
}

int gKillAtStep = 0;
int gStepsSeen = 0;
void killAtStep(const char *)
{
    if (++gStepsSeen == gKillAtStep)
        ::raise(SIGKILL);
}

// Runs the writer in a child started by `arm`; answers whether the child was killed.
bool runKilled(const WriterRow &row, const std::string &folder, const std::function<void()> &arm)
{
    const pid_t child = ::fork();
    if (child == 0) {
        row.write(folder, arm);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// After a kill: the whole old state or the whole new state. Counts which.
void expectOneState(const WriterRow &row, const std::string &folder, const States &s, const std::string &when,
    int &sawOld, int &sawNew)
{
    const std::string shown = row.load(folder);
    const auto files = folderSnapshot(folder);
    const bool isOld = shown == s.oldShown && files == s.oldFiles;
    const bool isNew = shown == s.newShown && files == s.newFiles;
    EXPECT_TRUE(isOld || isNew) << "killed " << when << ", shown:\n"
                                << shown << "\nfiles:" << describe(files);
    (isNew ? sawNew : sawOld) += 1;
}

TEST_P(WriterLoop, AKillAtEachStepOfTheCommitLeavesTheWholeOldOrTheWholeNewState)
{
    const WriterRow &row = GetParam();
    TempDir dir;
    const std::string folder = dir.path().string();
    std::int64_t operations = 0;
    const States s = learnStates(row, folder, operations);
    ASSERT_FALSE(HasFailure());
    gStepsSeen = 0;
    gKillAtStep = 0;
    ASSERT_TRUE(row.write(folder, [] { setCommitStepHook(&killAtStep); }));
    setCommitStepHook(nullptr);
    const int steps = gStepsSeen;
    ASSERT_GT(steps, 0);
    int sawOld = 0, sawNew = 0;
    for (int step = 1; step <= steps; ++step) {
        restoreFolder(folder, s.oldFiles);
        ASSERT_TRUE(runKilled(row, folder,
            [step] {
                gStepsSeen = 0;
                gKillAtStep = step;
                setCommitStepHook(&killAtStep);
            }))
            << "killed at step " << step;
        expectOneState(row, folder, s, "at step " + std::to_string(step), sawOld, sawNew);
        if (HasFailure())
            return;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

TEST_P(WriterLoop, AKillBeforeEachFileOperationLeavesTheWholeOldOrTheWholeNewState)
{
    const WriterRow &row = GetParam();
    TempDir dir;
    const std::string folder = dir.path().string();
    std::int64_t operations = 0;
    const States s = learnStates(row, folder, operations);
    ASSERT_FALSE(HasFailure());
    int sawOld = 0, sawNew = 0;
    static WriteFaults faults; // installed in the child
    for (std::int64_t n = 1; n <= operations; ++n) {
        restoreFolder(folder, s.oldFiles);
        faults = WriteFaults {};
        faults.killAtOperation = n;
        ASSERT_TRUE(runKilled(row, folder, [] { setWriteFaults(&faults); })) << "killed at operation " << n;
        expectOneState(row, folder, s, "before operation " + std::to_string(n), sawOld, sawNew);
        if (HasFailure())
            return;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// ---------------------------------------------------------------- the rows of this file

struct Session
{
    Session()
        : ws(platform, screen, dialogs, fakes.all())
    {
        buildNewCardList(ws);
    }
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    FakeDialogSet fakes;
    Workspace ws;
};

// Five cards titled "<prefix> n", the first three with offerers.
void fillCards(CardList &list, const std::string &prefix)
{
    releaseCardList(list);
    list.header = std::make_unique<HeaderRecord>();
    setFixedText(list.header->offererBankName, "stdmcle.tmc");
    setFixedText(list.header->historyFileName, "ecole.tv0");
    FileOfferer *a = list.appendOfferer(std::make_unique<FileOfferer>());
    setFixedText(a->name, (prefix + " Mairie").c_str());
    FileOfferer *b = list.appendOfferer(std::make_unique<FileOfferer>());
    setFixedText(b->name, "Club nautique");
    for (std::uint16_t i = 0; i < 5; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        c->sequenceNo = i;
        c->levelRank[0] = static_cast<std::uint16_t>(i + 1);
        setFieldText(*c, FieldNumber, automaticNumber(c->sequenceNo));
        setFieldText(*c, FieldTitle, prefix + " " + std::to_string(i));
        setFieldText(*c, FieldAvailability, "disponible");
        if (i < 3)
            list.linkCard(*c, i == 1 ? b : a);
        if (i == 0)
            list.linkCard(*c, b);
        ++list.cardCount;
    }
    list.sortAsFileOrder();
    list.currentCard = list.firstCard();
}

// A card file saved twice (so that its backups hold the version before), its history
// file, and the offerers bank with its index.
void prepareCardFolder(const std::string &folder)
{
    CardList list;
    fillCards(list, "Ancien");
    EXPECT_TRUE(writeCardFile(list, folder + "/ecole.tvg").ok);
    fillCards(list, "Courant");
    EXPECT_TRUE(writeCardFile(list, folder + "/ecole.tvg").ok);
    Bytes history;
    for (int i = 0; i < 5; ++i) {
        const Bytes r = historyRecordBytes("M\xE9thode " + std::to_string(i), "Test " + std::to_string(i));
        history.insert(history.end(), r.begin(), r.end());
    }
    writeBytes(folder + "/ecole.tv0", history);
    OffererBank bank;
    BankOfferer &m = bank.append("Mairie");
    BankOfferer &c = bank.append("Club nautique");
    bank.append("Piscine");
    bank.addLink(m, c);
    EXPECT_TRUE(writeOffererBank(folder + "/stdmcle.tmc", bank));
}

// What an Open of a card file shows: the messages, each card's title and offerers, the
// brevet history texts of each card, the bank's offerers and links.
std::string shownByOpen(const std::string &path)
{
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    std::string shown = "path " + s.ws.currentPath + "\n";
    for (const RecordedMessage &m : s.platform.messages)
        shown += "message " + m.caption + " : " + m.text + "\n";
    for (CardRecord *c = s.ws.cards.firstCard(); c; c = CardList::nextInFile(c)) {
        shown += "card " + std::string(fieldView(*c, FieldTitle));
        for (const std::string &o : offererNames(*c))
            shown += " | " + o;
        shown += "\n";
    }
    for (const BankOfferer &o : s.ws.banks.offerers.offerers)
        shown += "bank " + std::string(fixedText(o.name)) + "\n";
    for (const OffererLink &l : s.ws.banks.offerers.links)
        shown += "link " + std::string(fixedText(l.from->name)) + " > " + std::string(fixedText(l.to->name))
            + "\n";
    return shown;
}

// The writer's session: the card file opened, every card retitled, an offerer renamed.
void changeCards(Session &s)
{
    for (CardRecord *c : s.ws.cards.cards())
        setFieldText(*c, FieldTitle, "Nouveau " + std::to_string(c->sequenceNo));
    setFixedText((*s.ws.cards.offerers().begin())->name, "Mairie nouvelle");
    s.ws.cards.fileModified = true;
}

std::vector<WriterRow> cardFileWriterRows()
{
    std::vector<WriterRow> rows;
    rows.push_back({ "CardFileSave", prepareCardFolder,
        [](const std::string &folder, const std::function<void()> &start) {
            Session s;
            s.platform.openPaths.push_back(folder + "/ecole.tvg");
            openCardFile(s.ws);
            changeCards(s);
            start();
            return saveCardFile(s.ws);
        },
        [](const std::string &folder) { return shownByOpen(folder + "/ecole.tvg"); } });
    rows.push_back({ "CardFileSaveAs", prepareCardFolder,
        [](const std::string &folder, const std::function<void()> &start) {
            Session s;
            s.platform.openPaths.push_back(folder + "/ecole.tvg");
            openCardFile(s.ws);
            changeCards(s);
            s.platform.savePaths.push_back(folder + "/copie.tvg");
            start();
            return saveCardFileAs(s.ws);
        },
        [](const std::string &folder) {
            // The copy when it is there, and the original, which Save As leaves as it was.
            return shownByOpen(folder + "/copie.tvg") + shownByOpen(folder + "/ecole.tvg");
        } });
    rows.push_back({ "OffererBankSave", prepareCardFolder,
        [](const std::string &folder, const std::function<void()> &start) {
            Session s;
            s.platform.openPaths.push_back(folder + "/ecole.tvg");
            openCardFile(s.ws);
            OffererBank &bank = s.ws.banks.offerers;
            BankOfferer &added = bank.append("Ludoth\xE8que");
            bank.addLink(*bank.find("Piscine"), added);
            bank.addLink(*bank.find("Mairie"), added);
            s.ws.banks.offerersModified = true;
            start();
            return saveOffererBank(s.ws);
        },
        [](const std::string &folder) { return shownByOpen(folder + "/ecole.tvg"); } });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(CardFiles, WriterLoop, ::testing::ValuesIn(cardFileWriterRows()), writerRowName);

} // namespace
} // namespace tav::test
