// The journal of an interrupted save is followed only when it is the user's own and names
// only the save's own files: it survives a folder renamed or opened through a link; one
// planted by another user, damaged, cut before its end, naming another file's temporary
// name, or whose temporary files are gone, is reported and changes nothing; a roll-forward
// keeps the previous versions in the backups; a roll-back takes away what the save created;
// a rename refused while the save runs ends in the old set even when the process dies while
// it puts the old versions back.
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
#include "support/session_fixture.h"
#include "support/temp_dir.h"
#include "support/writer_loop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

using test::Session;

void fillCards(CardList &list, const std::string &prefix, bool withLinks = true)
{
    releaseCardList(list);
    list.header = std::make_unique<HeaderRecord>();
    setFixedText(list.header->offererBankName, "stdmcle.tmc");
    FileOfferer *a = list.appendOfferer(std::make_unique<FileOfferer>());
    setFixedText(a->name, (prefix + " Mairie").c_str());
    for (std::uint16_t i = 0; i < 4; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        c->sequenceNo = i;
        c->levelRank[0] = static_cast<std::uint16_t>(i + 1);
        setFieldText(*c, FieldTitle, prefix + " " + std::to_string(i));
        setFieldText(*c, FieldAvailability, "disponible");
        if (withLinks && i % 2 == 0)
            list.linkCard(*c, a);
        ++list.cardCount;
    }
    list.sortAsFileOrder();
    list.currentCard = list.firstCard();
}

// What an Open shows, and the messages it gave.
struct Opened
{
    std::string cards;
    std::vector<test::RecordedMessage> messages;
    bool opened = false;
};

Opened openShown(const std::string &path)
{
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    Opened o;
    o.opened = s.ws.currentPath == path;
    o.messages = s.platform.messages;
    if (o.opened)
        for (CardRecord *c = s.ws.cards.firstCard(); c; c = CardList::nextInFile(c)) {
            o.cards += std::string(fieldView(*c, FieldTitle));
            for (const std::string &name : offererNames(*c))
                o.cards += " | " + name;
            o.cards += "\n";
        }
    return o;
}

const char *gKillStep = nullptr; // the name of the step to die at (null: any)
int gKillAt = 0, gSeen = 0;
void killAtNamedStep(const char *step)
{
    if ((!gKillStep || std::strcmp(step, gKillStep) == 0) && ++gSeen == gKillAt)
        ::raise(SIGKILL);
}

// In a child: opens the card file, retitles its cards and saves it, killed at the `n`th
// commit step named `step` (any step when null), with `faults` installed when given.
void saveKilledAt(const std::string &path, const char *step, int n, const WriteFaults *faults = nullptr)
{
    const pid_t child = ::fork();
    if (child == 0) {
        Session s;
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        fillCards(s.ws.cards, "Nouveau", true);
        s.ws.cards.fileModified = true;
        if (faults)
            setWriteFaults(faults);
        gKillStep = step;
        gKillAt = n;
        gSeen = 0;
        setCommitStepHook(&killAtNamedStep);
        saveCardFile(s.ws);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was killed at " << (step ? step : "a step") << " " << n;
}

struct SaveJournal : ::testing::Test
{
    test::TempDir dir;
    std::string folder = dir.path().string();
    std::string path = dir.file("ecole.tvg");
    std::string oldCards, newCards;
    std::map<std::string, Bytes> previous; // the files before the save that is interrupted

    void SetUp() override
    {
        CardList list;
        fillCards(list, "Ancien");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        fillCards(list, "Courant");
        ASSERT_TRUE(writeCardFile(list, path).ok);
        previous = test::folderSnapshot(folder);
        oldCards = openShown(path).cards;
        fillCards(list, "Nouveau");
        newCards.clear();
        for (CardRecord *c = list.firstCard(); c; c = CardList::nextInFile(c)) {
            newCards += std::string(fieldView(*c, FieldTitle));
            for (const std::string &name : offererNames(*c))
                newCards += " | " + name;
            newCards += "\n";
        }
        ASSERT_NE(oldCards, newCards);
    }

    std::string journal() const { return saveJournalPath(path); }
    std::string readJournal() const
    {
        const Bytes b = test::readBytes(journal());
        return std::string(b.begin(), b.end());
    }
    void writeJournal(const std::string &text) const
    {
        test::writeBytes(journal(), Bytes(text.begin(), text.end()));
    }
};

// A save killed between its renames, its folder then renamed (or opened through a symbolic
// link to it): the next Open completes the save, backups included.
TEST_F(SaveJournal, ItSurvivesAFolderRenamedOrOpenedThroughALink)
{
    for (const bool throughLink : { false, true }) {
        SCOPED_TRACE(throughLink ? "through a link" : "renamed");
        test::restoreFolder(folder, previous);
        saveKilledAt(path, "rename", 3);
        ASSERT_TRUE(fs::exists(journal()));
        const fs::path moved = fs::path(folder + "-autre");
        fs::rename(folder, moved);
        std::string opened = (moved / "ecole.tvg").string();
        const fs::path link = fs::path(folder + "-lien");
        if (throughLink) {
            fs::create_directory_symlink(moved, link);
            opened = (link / "ecole.tvg").string();
        }
        const Opened o = openShown(opened);
        const auto files = test::folderSnapshot(moved.string());
        if (throughLink)
            fs::remove(link);
        fs::rename(moved, folder);
        EXPECT_TRUE(o.messages.empty());
        EXPECT_EQ(o.cards, newCards);
        EXPECT_EQ(files.at("ecole.bak"), previous.at("ecole.tvg")) << "the previous version in its backup";
        EXPECT_EQ(files.at("ecole.ba1"), previous.at("ecole.tv1"));
        EXPECT_EQ(files.at("ecole.ba2"), previous.at("ecole.tv2"));
        for (const auto &[name, bytes] : files)
            EXPECT_NE(name.front(), '.') << name << " left";
    }
}

// A card file that is a symbolic link to a file of another folder: the save replaces the
// file the link designates, and a kill between its renames is completed through the link.
TEST_F(SaveJournal, ASaveThroughALinkToAnotherFolderIsCompleted)
{
    fs::create_directory(dir.file("reel"));
    for (const char *name : { "ecole.tvg", "ecole.tv1", "ecole.tv2", "ecole.bak", "ecole.ba1", "ecole.ba2" })
        fs::rename(dir.file(name), dir.file(std::string("reel/") + name));
    for (const char *name : { "ecole.tvg", "ecole.tv1", "ecole.tv2" })
        fs::create_symlink(std::string("reel/") + name, dir.file(name));
    const auto before = test::folderSnapshot(dir.file("reel"));
    saveKilledAt(path, "rename", 3);
    ASSERT_TRUE(fs::exists(journal()));
    const Opened o = openShown(path);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.cards, newCards);
    // The backups stand beside the name the card file was opened by.
    EXPECT_EQ(test::readBytes(dir.file("ecole.bak")), before.at("ecole.tvg"));
    for (const std::string &folder : { folder, dir.file("reel") })
        for (const auto &[name, bytes] : test::folderSnapshot(folder))
            EXPECT_NE(name.front(), '.') << name << " left";
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(fs::is_symlink(path)) << "the link stays";
}

// The journal's mutations, one row each: what it is made to say, and what the Open must do.
struct Crafted
{
    const char *what;
    const char *killStep; // where the save was killed (the first rename is the journal's own)
    int killAt;
    std::function<void(SaveJournal &)> tamper; // what is done to the journal or its files
    const char *expected; // a part of the message the Open gives
    bool opens; // whether the Open reads the files (as they are) after the message
};

class CraftedJournal : public SaveJournal, public ::testing::WithParamInterface<Crafted>
{
};

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The name field of the journal that ends with `suffix` (its temporary file of that name).
std::string fieldEndingWith(const std::string &journal, const std::string &start)
{
    const std::size_t at = journal.find(":" + start);
    EXPECT_NE(at, std::string::npos) << start;
    const std::size_t end = journal.find('\n', at);
    return journal.substr(at + 1, end - at - 1);
}

TEST_P(CraftedJournal, IsReportedAndChangesNothing)
{
    const Crafted &c = GetParam();
    saveKilledAt(path, c.killStep, c.killAt);
    ASSERT_TRUE(fs::exists(journal()));
    c.tamper(*this);
    const auto before = test::folderSnapshot(folder);
    const Opened o = openShown(path);
    ASSERT_FALSE(o.messages.empty());
    EXPECT_NE(o.messages.front().text.find(c.expected), std::string::npos) << o.messages.front().text;
    EXPECT_EQ(o.opened, c.opens);
    EXPECT_EQ(test::folderSnapshot(folder), before) << "every file as it was, the journal left alone";
}

INSTANTIATE_TEST_SUITE_P(Journal, CraftedJournal,
    ::testing::Values(Crafted { "CutBeforeItsEndLine", "rename", 2,
                          [](SaveJournal &t) {
                              std::string j = t.readJournal();
                              t.writeJournal(j.substr(0, j.size() - 4));
                          },
                          "journal incomplet ou endommag", true },
        Crafted { "ATemporaryNameOfAnotherFile", "rename", 2,
            [](SaveJournal &t) {
                const std::string j = t.readJournal();
                // The card file's new version said to be under a temporary name of its backup.
                const std::string temp = fieldEndingWith(j, ".ecole.tvg.");
                t.writeJournal(replaced(j, temp, ".ecole.bak." + temp.substr(temp.size() - 6)));
            },
            "il nomme d'autres fichiers", true },
        Crafted { "AnotherTargetPlanted", "rename", 2,
            [](SaveJournal &t) {
                test::writeBytes(t.dir.file("autre.txt"), Bytes { 'a' });
                t.writeJournal(replaced(t.readJournal(), "9:ecole.tvg\n", "9:autre.txt\n"));
            },
            "il nomme d'autres fichiers", true },
        Crafted { "LargerThanAnySaveWrites", "rename", 2,
            [](SaveJournal &t) {
                t.writeJournal(t.readJournal() + std::string(Transaction::kMaxJournalBytes, ' '));
            },
            "fichier trop grand", true },
        Crafted { "ALinkInsteadOfAFile", "rename", 2,
            [](SaveJournal &t) {
                fs::rename(t.journal(), t.dir.file("ailleurs"));
                fs::create_symlink("ailleurs", t.journal());
            },
            "ce n'est pas un fichier", true },
        Crafted { "ItsTemporaryFilesNotAllThere", "rename", 2,
            [](SaveJournal &t) {
                // The offerers' new version is gone: completing would pair new cards with old offerers.
                fs::remove(t.dir.file(fieldEndingWith(t.readJournal(), ".ecole.tv1.")));
            },
            "Fichiers temporaires manquants", false }),
    [](const ::testing::TestParamInfo<Crafted> &info) { return std::string(info.param.what); });

// A journal of another user, in a folder anyone may write to, is not followed: the owner's
// card file stays, and so does the journal. (Root gives the journal away to "nobody".)
TEST_F(SaveJournal, AJournalOfAnotherUserIsNotFollowed)
{
    saveKilledAt(path, "rename", 2);
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chown(journal().c_str(), 65534, 65534), 0);
    const auto before = test::folderSnapshot(folder);
    const Opened o = openShown(path);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(o.messages[0].text.find("il n'appartient pas"), std::string::npos) << o.messages[0].text;
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(test::folderSnapshot(folder), before);
}

// A journal the user's own program did not write, naming the card file with a made-up
// temporary name: following it never deletes the card file nor its backup, which are not
// files the save made (their inodes are not the journal's).
TEST_F(SaveJournal, FollowingAJournalNeverDeletesAFileTheSaveDidNotMake)
{
    const auto entry = [](const std::string &temp, const std::string &target, const std::string &backup) {
        return std::to_string(temp.size()) + ":" + temp + "\n" + std::to_string(target.size()) + ":" + target
            + "\n0:\n" + std::to_string(backup.size()) + ":" + backup + "\n1:7\n1:0\n1:9\n";
    };
    for (const char direction : { 'B', 'F' }) {
        SCOPED_TRACE(direction);
        test::restoreFolder(folder, previous);
        writeJournal(std::string("tavorne-journal 2\n") + direction + "\n1:1\n"
            + entry(".ecole.tvg.AbCdEf", "ecole.tvg", "ecole.bak") + "end\n");
        const Opened o = openShown(path);
        if (direction == 'B') {
            // Nothing of the set to put back: the journal is done with, the files are read.
            EXPECT_TRUE(o.messages.empty());
            EXPECT_EQ(o.cards, oldCards);
        } else {
            // Its new file is nowhere: nothing can be completed, which the Open says.
            ASSERT_EQ(o.messages.size(), 1u);
            EXPECT_NE(o.messages[0].text.find("Fichiers temporaires manquants"), std::string::npos);
        }
        const auto files = test::folderSnapshot(folder);
        EXPECT_EQ(files.at("ecole.tvg"), previous.at("ecole.tvg"));
        EXPECT_EQ(files.at("ecole.bak"), previous.at("ecole.bak"));
    }
}

// A kill while the previous versions move to their backups: the roll-forward moves them
// there (an unlink would lose the previous version).
TEST_F(SaveJournal, TheRollForwardKeepsThePreviousVersionsInTheBackups)
{
    saveKilledAt(path, "backup", 1);
    const Opened o = openShown(path);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.cards, newCards);
    const auto files = test::folderSnapshot(folder);
    EXPECT_EQ(files.at("ecole.bak"), previous.at("ecole.tvg"));
    EXPECT_EQ(files.at("ecole.ba1"), previous.at("ecole.tv1"));
    EXPECT_EQ(files.at("ecole.ba2"), previous.at("ecole.tv2"));
}

// A rename refused while the save runs (the links file's), the process then killed while
// it puts the old versions back: the next Open shows the old set, since the user was told
// that the save failed; a companion the save created (none existed before) is taken away.
TEST_F(SaveJournal, ARefusedRenameEndsInTheOldSetEvenWhenTheUndoIsKilled)
{
    for (const bool companionsExisted : { true, false }) {
        SCOPED_TRACE(companionsExisted ? "companions existed" : "first save of the companions");
        test::restoreFolder(folder, previous);
        if (!companionsExisted)
            for (const char *name : { "ecole.tv1", "ecole.tv2", "ecole.ba1", "ecole.ba2" })
                fs::remove(dir.file(name));
        const auto before = test::folderSnapshot(folder);
        const std::string shownBefore = openShown(path).cards;
        WriteFaults refuse;
        refuse.onlyFor = "ecole.tv2";
        refuse.failOnRename = true;
        for (int undo = 1; undo <= 2; ++undo) {
            saveKilledAt(path, "undo", undo, &refuse);
            const Opened o = openShown(path);
            EXPECT_TRUE(o.messages.empty());
            EXPECT_EQ(o.cards, shownBefore) << "killed at undo " << undo;
            EXPECT_EQ(test::folderSnapshot(folder), before) << "killed at undo " << undo;
            test::restoreFolder(folder, before);
        }
    }
}

// ---------------------------------------------------------------- the offerers bank

struct BankFiles : ::testing::Test
{
    test::TempDir dir;
    std::string path = dir.file("ecole.tvg");

    void writeCardFileNaming(const std::string &bankName)
    {
        CardList list;
        fillCards(list, "Courant");
        setFixedText(list.header->offererBankName, bankName.c_str());
        ASSERT_TRUE(writeCardFile(list, path).ok);
    }
    static OffererBank threeOfferers()
    {
        OffererBank bank;
        BankOfferer &a = bank.append("Mairie");
        BankOfferer &b = bank.append("Club");
        bank.append("Piscine");
        bank.addLink(a, b);
        bank.addLink(b, a);
        return bank;
    }
};

// Temporary files of an interrupted save of the bank are removed by the next load; those of
// another file stay.
TEST_F(BankFiles, TheNextLoadRemovesTheTemporaryFilesOfAnInterruptedSave)
{
    writeCardFileNaming("stdmcle.tmc");
    OffererBank bank = threeOfferers();
    ASSERT_TRUE(writeOffererBank(dir.file("stdmcle.tmc"), bank));
    for (const char *name : { ".stdmcle.tmc.Ab12Cd", ".stdmcle.tm0.zz99ZZ", "..stdmcle.tmc.journal.q1w2e3" })
        test::writeBytes(dir.file(name), Bytes { 1, 2 });
    test::writeBytes(dir.file(".stdmcle.tmcx.Ab12Cd"), Bytes { 3 });
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    EXPECT_EQ(s.ws.banks.offerers.offerers.size(), 3u);
    EXPECT_TRUE(s.platform.messages.empty());
    std::set<std::string> names;
    for (const auto &[name, bytes] : test::folderSnapshot(dir.path().string()))
        names.insert(name);
    EXPECT_EQ(names,
        (std::set<std::string> {
            ".stdmcle.tmcx.Ab12Cd", "ecole.tv1", "ecole.tv2", "ecole.tvg", "stdmcle.tm0", "stdmcle.tmc" }));
}

// A bank and its index in different letter case: the index is found as every companion is,
// read, and written back under its own name.
TEST_F(BankFiles, AnIndexInAnotherLetterCaseIsReadAndWrittenBack)
{
    writeCardFileNaming("stdmcle.tmc");
    OffererBank bank = threeOfferers();
    ASSERT_TRUE(writeOffererBank(dir.file("STDMCLE.TMC"), bank));
    fs::rename(dir.file("STDMCLE.TM0"), dir.file("stdmcle.tm0"));
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    EXPECT_TRUE(s.platform.messages.empty());
    ASSERT_EQ(s.ws.banks.offerers.links.size(), 2u);
    OffererBank &loaded = s.ws.banks.offerers;
    loaded.addLink(*loaded.find("Piscine"), *loaded.find("Mairie"));
    s.ws.banks.offerersModified = true;
    ASSERT_TRUE(saveOffererBank(s.ws));
    EXPECT_FALSE(fs::exists(dir.file("STDMCLE.TM0"))) << "no second index";
    EXPECT_EQ(test::readBytes(dir.file("stdmcle.tm0")).size(), 3 * kOffererLinkSize);
}

// A bank whose name ends in "0" would be its own index: it is read as a bank without an
// index, and a save never writes an index over it.
TEST_F(BankFiles, ABankNamedLikeItsIndexIsNeverWrittenOverByIt)
{
    writeCardFileNaming("banque0");
    OffererBank bank = threeOfferers();
    ASSERT_TRUE(writeOffererBank(dir.file("banque0"), bank));
    EXPECT_EQ(test::readBytes(dir.file("banque0")).size(), 3 * kBankOffererSize);
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    EXPECT_TRUE(s.platform.messages.empty()) << "not read as its own (incomplete) index";
    ASSERT_EQ(s.ws.banks.offerers.offerers.size(), 3u);
    EXPECT_TRUE(s.ws.banks.offerers.links.empty());
    s.ws.banks.offerers.append("Ludoth\xE8que");
    s.ws.banks.offerersModified = true;
    ASSERT_TRUE(saveOffererBank(s.ws));
    EXPECT_EQ(test::readBytes(dir.file("banque0")).size(), 4 * kBankOffererSize);
}

// A bank save killed between its two renames: the next load completes it (the link just
// added is there with the new offerer), and leaves no temporary file.
TEST_F(BankFiles, ASaveKilledBetweenTheRenamesIsCompletedByTheNextLoad)
{
    writeCardFileNaming("stdmcle.tmc");
    OffererBank bank = threeOfferers();
    ASSERT_TRUE(writeOffererBank(dir.file("stdmcle.tmc"), bank));
    const pid_t child = ::fork();
    if (child == 0) {
        Session s;
        s.platform.openPaths.push_back(path);
        openCardFile(s.ws);
        OffererBank &b = s.ws.banks.offerers;
        b.addLink(*b.find("Piscine"), b.append("Ludoth\xE8que"));
        s.ws.banks.offerersModified = true;
        gKillStep = "rename"; // the journal's, the bank's, then the index's
        gKillAt = 3;
        gSeen = 0;
        setCommitStepHook(&killAtNamedStep);
        saveOffererBank(s.ws);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    Session s;
    s.platform.openPaths.push_back(path);
    openCardFile(s.ws);
    EXPECT_TRUE(s.platform.messages.empty());
    ASSERT_EQ(s.ws.banks.offerers.offerers.size(), 4u);
    ASSERT_EQ(s.ws.banks.offerers.links.size(), 3u);
    for (const auto &[name, bytes] : test::folderSnapshot(dir.path().string()))
        EXPECT_NE(name.front(), '.') << name << " left";
}

} // namespace
} // namespace tav
