// One program at a time on a card file: the lock beside the open file, the question when
// another program has it open (on this machine or another), the read-only state that refuses
// every write with a message, a lock left by an ended program, and a folder that takes no lock.
#include "cards/card_file.h"
#include "common/owner_lock.h"
#include "session/brevet_commands.h"
#include "session/card_commands.h"
#include "session/complement_info.h"
#include "session/file_commands.h"
#include "session/file_lock_commands.h"
#include "session/offerer_bank_commands.h"
#include "support/as_ordinary_user.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tav {
namespace {

namespace fs = std::filesystem;

// First line of each refusal. Tests compare it as a prefix, since more text may follow.
const std::string kReadOnly = "Fichier ouvert en lecture seule\r\n";

// One running program. ws is declared last, so it is built after the fakes it takes and destroyed
// before them. Destroying a Session counts as ending the program, which releases its lock.
struct Session
{
    Session()
        : ws(platform, screen, dialogs, fakes.all())
    {
        buildNewCardList(ws);
    }
    test::FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws;

    // Queues the path as the answer to the open dialog, then runs the command. If the open will
    // ask a question, the caller must queue that answer first, and success has to be checked
    // through ws.currentPath because nothing is returned.
    void open(const std::string &path)
    {
        platform.openPaths.push_back(path);
        openCardFile(ws);
    }
};

// Writes a valid file of two cards straight to disk, without a Workspace. The cardCount checks of
// 2 in the tests rest on this layout. Returns the path so a caller can create and name the file in
// one statement.
std::string writeCardFile(const std::string &path)
{
    test::CardFileLayout layout;
    layout.header.offererBankName = "stdmcle.tmc";
    layout.cards.push_back(test::simpleCard(1, "Nager"));
    layout.cards.push_back(test::simpleCard(2, "Courir"));
    layout.write(path);
    return path;
}

// Returns the raw bytes with no newline conversion, so a lock can be compared exactly with what
// formatLock produced.
std::string textOf(const std::string &path)
{
    const test::Bytes b = test::readBytes(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string &path, const std::string &text)
{
    test::writeBytes(path, test::Bytes(text.begin(), text.end()));
}

// Snapshot of a folder, keyed by file name because directory_iterator gives no fixed order. Two
// snapshots are equal only if no file was added, removed or changed, which also catches stray
// locks, journals and backups. The folder may hold plain files only, as each entry is read.
std::map<std::string, test::Bytes> folderContents(const fs::path &folder)
{
    std::map<std::string, test::Bytes> out;
    for (const auto &e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = test::readBytes(e.path().string());
    return out;
}

// Builds the owner of a lock held by somebody else. Host and pid decide the scenario: this host
// with an ended pid, this host with a live pid, or a foreign host. The boot value is copied from
// this process, so on this host the lock differs by its user, pid, time and token, not by boot.
LockOwner otherProgram(const std::string &host, long pid, std::int64_t since)
{
    LockOwner o;
    o.user = "bob";
    o.host = host;
    o.pid = pid;
    o.since = since;
    o.boot = thisProcessOwner().boot;
    o.token = "1";
    return o;
}

TEST(CardFileLock, TheOpenFileIsLockedUntilItIsClosed)
{
    test::TempDir dir;
    const std::string x = writeCardFile(dir.file("X.tvg"));
    const std::string y = writeCardFile(dir.file("Y.tvg"));
    const std::string xLock = dir.file(".X.tvg.lock");
    const std::string yLock = dir.file(".Y.tvg.lock");
    const LockOwner me = thisProcessOwner();
    {
        // The block ends this Session while its last file is still open, which is how the release
        // at program end gets tested.
        Session s;
        s.open(x);
        ASSERT_EQ(s.ws.currentPath, x);
        EXPECT_TRUE(s.platform.messages.empty());
        const std::optional<LockOwner> held = parseLock(textOf(xLock));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->user, me.user);
        EXPECT_EQ(held->host, me.host);
        EXPECT_EQ(held->pid, me.pid);
        // The two times are in seconds and are taken at different moments, so a few seconds of
        // difference are accepted.
        EXPECT_LE(std::abs(held->since - me.since), 5);

        s.open(x); // the same file again keeps its lock
        EXPECT_TRUE(fs::exists(xLock));
        s.open(y); // another file: the first one's lock goes
        EXPECT_EQ(s.ws.currentPath, y);
        EXPECT_FALSE(fs::exists(xLock));
        EXPECT_TRUE(fs::exists(yLock));
        // A new file has no path yet, so there is nothing to lock and the previous file's lock
        // must go.
        newCardFile(s.ws);
        EXPECT_FALSE(fs::exists(yLock));
        s.open(x);
        EXPECT_TRUE(fs::exists(xLock));

        // A save keeps the lock; Enregistrer sous takes the new file's and leaves the old.
        const std::string z = dir.file("Z.tvg");
        s.platform.savePaths.push_back(z);
        ASSERT_TRUE(saveCardFileAs(s.ws));
        EXPECT_FALSE(fs::exists(xLock));
        EXPECT_TRUE(fs::exists(dir.file(".Z.tvg.lock")));
        EXPECT_TRUE(saveCardFile(s.ws));
        EXPECT_TRUE(fs::exists(dir.file(".Z.tvg.lock")));
    }
    EXPECT_FALSE(fs::exists(dir.file(".Z.tvg.lock"))) << "released when the program ends";

    // A lock left by a program of this machine that no longer runs is taken over in silence.
    const pid_t child = ::fork();
    // The child ends at once with _exit, which skips the exit handlers and buffered output it
    // inherited from the test process.
    if (child == 0)
        _exit(0);
    // Reaping is needed: until waitpid collects it, an ended child remains a zombie whose pid
    // still exists, and the lock would seem to belong to a live process.
    int status = 0;
    ::waitpid(child, &status, 0);
    writeText(xLock, formatLock(otherProgram(me.host, child, 1766000000)));
    Session s;
    s.open(x);
    EXPECT_EQ(s.ws.currentPath, x);
    EXPECT_TRUE(s.platform.messages.empty());
    EXPECT_FALSE(s.ws.commands.readOnly);
    // The pid in the lock is now this process's, which proves the old lock was replaced and not
    // merely ignored.
    EXPECT_EQ(parseLock(textOf(xLock))->pid, me.pid);
}

TEST(CardFileLock, AFileARunningProgramHasOpenIsReadOnlyOrNotOpened)
{
    test::TempDir dir;
    const std::string x = writeCardFile(dir.file("X.tvg"));
    const std::string xLock = dir.file(".X.tvg.lock");
    const LockOwner me = thisProcessOwner();
    // The parent process plays the other program: its pid is alive on this machine and differs
    // from this process's own.
    const long running = static_cast<long>(::getppid());
    const std::string lock = formatLock(otherProgram(me.host, running, 1766000000));
    writeText(xLock, lock);

    Session s;
    // First round: No declines the read-only offer, so the workspace stays on the unnamed new
    // file.
    s.platform.answers.push_back(MessageAnswer::No);
    s.open(x);
    EXPECT_EQ(s.ws.currentPath, kNewFileName) << "not opened";
    ASSERT_EQ(s.platform.messages.size(), 1u);
    const test::RecordedMessage &asked = s.platform.messages[0];
    // On this machine the pid is shown, since the user can look it up here. The question for a
    // remote lock leaves it out and gives an age instead. Accented letters are written as UTF-8
    // bytes.
    EXPECT_EQ(asked.text,
        "Fichier d\xC3\xA9j\xC3\xA0 ouvert\r\npar bob sur " + me.host + " (programme "
            + std::to_string(running) + ") depuis le " + lockTimeText(1766000000)
            + ".\r\nL'ouvrir en lecture seule ?");
    EXPECT_EQ(asked.caption, x);
    EXPECT_EQ(asked.icon, MessageIcon::Question);
    EXPECT_EQ(asked.buttons, MessageButtons::YesNo);

    s.platform.messages.clear();
    // Second round: Yes opens the file read-only. The lock must keep the other program's exact
    // text, because a reader takes no ownership.
    s.platform.answers.push_back(MessageAnswer::Yes);
    s.open(x);
    ASSERT_EQ(s.ws.currentPath, x);
    EXPECT_EQ(s.ws.cards.cardCount, 2u);
    EXPECT_TRUE(s.ws.commands.readOnly);
    EXPECT_EQ(textOf(xLock), lock);

    // Every command that writes is refused with one message, and nothing changes on disk.
    const auto before = folderContents(dir.path());
    // A command to try, with the name that SCOPED_TRACE prints when its checks fail.
    struct Write
    {
        const char *name;
        std::function<bool()> run; // true when it answered that it wrote
    };
    // Commands that report no result return false from their lambda, so EXPECT_FALSE says nothing
    // about them. For those, the proof of refusal is the single message, the unchanged card count
    // and the unchanged folder.
    const std::vector<Write> writes = {
        { "Enregistrer", [&] { return saveCardFile(s.ws); } },
        { "Enregistrer sous, sur lui-m\xC3\xAAme",
            [&] {
                // Choosing the open file itself as the target must not become a way around the
                // read-only state.
                s.platform.savePaths.push_back(x);
                return saveCardFileAs(s.ws);
            } },
        { "Pr\xC3\xA9par\xC3\xA9",
            [&] {
                prepareBrevet(s.ws);
                return false;
            } },
        { "Valider",
            [&] {
                validateBrevet(s.ws);
                return false;
            } },
        { "Nouvelle fiche",
            [&] {
                newCard(s.ws);
                return false;
            } },
        { "Dupliquer la fiche",
            [&] {
                duplicateCard(s.ws);
                return false;
            } },
        { "Supprimer la fiche",
            [&] {
                deleteCard(s.ws);
                return false;
            } },
        { "banque des offreurs", [&] { return saveOffererBank(s.ws); } },
        { "Quitter, Oui au fichier",
            [&] {
                // The flag makes confirmClose ask about saving, and Yes leads to the refused save.
                // The close must then be abandoned, or the changes would be lost. The prompt is
                // erased so that the common check below still finds one message.
                s.ws.cards.fileModified = true;
                s.platform.answers.push_back(MessageAnswer::Yes);
                const bool closed = confirmClose(s.ws);
                s.platform.messages.erase(s.platform.messages.begin()); // the save prompt
                return closed;
            } },
    };
    // Messages are cleared on each turn, so the count of one belongs to the current command alone.
    // The folder is compared with the same first snapshot every time.
    for (const Write &w : writes) {
        SCOPED_TRACE(w.name);
        s.platform.messages.clear();
        EXPECT_FALSE(w.run());
        ASSERT_EQ(s.platform.messages.size(), 1u);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with".
        EXPECT_EQ(s.platform.messages[0].text.rfind(kReadOnly, 0), 0u) << s.platform.messages[0].text;
        EXPECT_EQ(s.platform.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(s.ws.cards.cardCount, 2u);
        EXPECT_EQ(folderContents(dir.path()), before);
    }

    // The complementary texts are shown, read-only, after the message.
    s.platform.messages.clear();
    // Set by hand for this one call, as an entry must be present for its texts to be edited, and
    // put back afterwards.
    s.ws.entry.exists = true;
    bool shownReadOnly = false;
    // The script runs in place of the dialog, inside editComplementaryInfo. shownReadOnly starts
    // false, so the later check also fails if the dialog was never shown. The attempted save must
    // return false and adds the second message.
    s.dialogs.complementScript = [&](ComplementSession &session) {
        shownReadOnly = session.readOnly();
        EXPECT_FALSE(session.save(std::string("perdu"), std::nullopt));
    };
    editComplementaryInfo(s.ws);
    s.ws.entry.exists = false;
    EXPECT_TRUE(shownReadOnly);
    ASSERT_EQ(s.platform.messages.size(), 2u); // at the opening, and for the refused write
    EXPECT_EQ(s.platform.messages[0].text.rfind(kReadOnly, 0), 0u);
    EXPECT_EQ(s.platform.messages[1].text.rfind(kReadOnly, 0), 0u);
    EXPECT_EQ(folderContents(dir.path()), before);

    // Enregistrer sous over a file another program has open writes nothing.
    const std::string y = writeCardFile(dir.file("Y.tvg"));
    // Here the target is locked, not only the source. Its content and its lock are both kept for
    // comparison, since a refused save may touch neither.
    const std::string yLock = formatLock(otherProgram(me.host, running, 1766000000));
    writeText(dir.file(".Y.tvg.lock"), yLock);
    const test::Bytes yBefore = test::readBytes(y);
    s.platform.messages.clear();
    s.platform.savePaths.push_back(y);
    EXPECT_FALSE(saveCardFileAs(s.ws));
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_EQ(s.platform.messages[0].text.rfind(
                  "Enregistrement impossible\r\nCe fichier est ouvert par bob sur ", 0),
        0u)
        << s.platform.messages[0].text;
    EXPECT_EQ(test::readBytes(y), yBefore);
    EXPECT_EQ(textOf(dir.file(".Y.tvg.lock")), yLock);
    // A failed save under another name must not move the workspace to that name.
    EXPECT_EQ(s.ws.currentPath, x);

    // Saved under another name, the work is kept, in a file of its own this program locks.
    const std::string copy = dir.file("copie.tvg");
    // Read-only belongs to the opened file, not to the session: once saved to a free path, the
    // workspace is writable and holds the new file's lock. The lock on X was never its own, so
    // leaving X must not delete it.
    s.platform.messages.clear();
    s.platform.savePaths.push_back(copy);
    EXPECT_TRUE(saveCardFileAs(s.ws));
    EXPECT_FALSE(s.ws.commands.readOnly);
    EXPECT_EQ(parseLock(textOf(dir.file(".copie.tvg.lock")))->pid, me.pid);
    EXPECT_EQ(textOf(xLock), lock) << "the other program's lock stays";
}

TEST(CardFileLock, AnotherMachinesLockIsShownWithItsAgeAndTheUserDecides)
{
    test::TempDir dir;
    const std::string x = writeCardFile(dir.file("X.tvg"));
    const std::string xLock = dir.file(".X.tvg.lock");
    // Two hours and 30 seconds ago, that is 7230 seconds. Counted in whole hours this gives 2, and
    // it stays 2 for almost another hour, so a slow run does not change the expected text.
    const std::int64_t since = static_cast<std::int64_t>(std::time(nullptr)) - 2 * 3600 - 30;
    const std::string lock = formatLock(otherProgram("poste-distant", 4321, since));
    // Whether a process runs on another machine cannot be seen from here, so the question gives
    // the age of the lock and leaves the decision to the user.
    const std::string question = "Fichier d\xC3\xA9j\xC3\xA0 ouvert\r\npar bob sur poste-distant depuis le "
        + lockTimeText(since)
        + " (il y a 2 heures).\r\nSi ce programme ne tourne plus, le fichier peut \xC3\xAAtre repris.\r\n"
          "Oui : l'ouvrir en lecture seule\r\nNon : le reprendre pour le modifier\r\nAnnuler : ne pas "
          "l'ouvrir";
    // An answer with the outcome expected from it. When takenOver is false, the lock must keep its
    // exact text.
    struct Case
    {
        MessageAnswer answer;
        bool opened;
        bool readOnly;
        bool takenOver;
    };
    // No does not mean the same as for a local lock: there it leaves the file closed, here it
    // takes the file over for writing. Only Cancel leaves it closed.
    for (const Case &c :
        { Case { MessageAnswer::Cancel, false, false, false }, Case { MessageAnswer::Yes, true, true, false },
            Case { MessageAnswer::No, true, false, true } }) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Written afresh on each turn, so no case depends on what the one before did to the lock.
        writeText(xLock, lock);
        Session s;
        s.platform.answers.push_back(c.answer);
        s.open(x);
        ASSERT_EQ(s.platform.messages.size(), 1u);
        EXPECT_EQ(s.platform.messages[0].text, question);
        EXPECT_EQ(s.platform.messages[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(s.ws.currentPath, c.opened ? x : std::string(kNewFileName));
        EXPECT_EQ(s.ws.commands.readOnly, c.readOnly);
        // After a takeover the lock carries this pid, and a real save must go through. In the
        // other two cases the remote lock stays as it was.
        if (c.takenOver) {
            EXPECT_EQ(parseLock(textOf(xLock))->pid, thisProcessOwner().pid);
            s.ws.cards.fileModified = true;
            EXPECT_TRUE(saveCardFile(s.ws));
        } else
            EXPECT_EQ(textOf(xLock), lock);
    }
}

// Another machine's user took the lock over while this program had the file open: the next
// save writes nothing and the file turns read-only; a lock removed by hand is taken again.
TEST(CardFileLock, ALockTakenOverMeanwhileStopsTheNextSave)
{
    test::TempDir dir;
    const std::string x = writeCardFile(dir.file("X.tvg"));
    const std::string xLock = dir.file(".X.tvg.lock");
    Session s;
    s.open(x);
    ASSERT_TRUE(fs::exists(xLock));

    // First half: the lock vanishes but nobody else claims the file. The save must succeed without
    // a message and put the lock back.
    fs::remove(xLock);
    s.ws.cards.fileModified = true;
    EXPECT_TRUE(saveCardFile(s.ws));
    EXPECT_TRUE(s.platform.messages.empty());
    EXPECT_EQ(parseLock(textOf(xLock))->pid, thisProcessOwner().pid);

    const std::string theirs = formatLock(otherProgram("poste-cdi", 77, 1766000000));
    // Second half: the lock is deleted and created again under another owner, as a takeover from
    // another machine would leave it. The save has to read the lock again and not rely on having
    // held it since the opening.
    fs::remove(xLock);
    writeText(xLock, theirs);
    // Taken after the first save, so it holds the content that the refused save must leave in
    // place.
    const test::Bytes before = test::readBytes(x);
    s.ws.cards.fileModified = true;
    EXPECT_FALSE(saveCardFile(s.ws));
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_EQ(s.platform.messages[0].text.rfind(
                  "Fichier repris par un autre programme\r\nIl est ouvert par bob sur "
                  "poste-cdi depuis le ",
                  0),
        0u)
        << s.platform.messages[0].text;
    EXPECT_TRUE(s.ws.commands.readOnly);
    EXPECT_EQ(test::readBytes(x), before);
    // The refused save keeps the modified flag, so the user is still asked before the work is
    // dropped. The No queued next answers that question from newCardFile.
    EXPECT_TRUE(s.ws.cards.fileModified);
    s.platform.answers.push_back(MessageAnswer::No);
    newCardFile(s.ws); // No: the changes go; the other program's lock stays
    EXPECT_EQ(textOf(xLock), theirs);
}

// A read-only file leaves the save in progress of the program that has it open alone.
TEST(CardFileLock, ReadOnlyLeavesTheOtherProgramsSaveInProgressAlone)
{
    test::TempDir dir;
    const std::string x = writeCardFile(dir.file("X.tvg"));
    writeText(
        dir.file(".X.tvg.lock"), formatLock(otherProgram(thisProcessOwner().host, ::getppid(), 1766000000)));
    // A journal beside the card file marks a save under way. Its owner is still running, so this
    // program may neither complete it nor remove it.
    writeText(saveJournalPath(x), "en cours");
    const auto before = folderContents(dir.path());
    Session s;
    // Yes accepts read-only, yet the file still does not open because of the journal. That makes
    // two messages: the question at index 0, then the failure at index 1.
    s.platform.answers.push_back(MessageAnswer::Yes);
    s.open(x);
    EXPECT_EQ(s.ws.currentPath, kNewFileName);
    ASSERT_EQ(s.platform.messages.size(), 2u);
    EXPECT_EQ(s.platform.messages[1].text,
        "Chargement impossible\r\nEnregistrement en cours par le programme qui l'a ouvert");
    EXPECT_EQ(folderContents(dir.path()), before);
}

// A folder that takes no lock leaves the file usable, and the user is told it is not
// protected. Root ignores the permission bits: the case runs in a child that became an
// ordinary user.
void openInReadOnlyFolder(const std::string &folder)
{
    const std::string x = writeCardFile(folder + "/X.tvg");
    // Mode 0555 forbids creating files in the folder, so the card file has to be written first.
    // The mode is restored right after the open, before the checks, because a failed ASSERT
    // returns early and would leave a folder whose content cannot be deleted.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    Session s;
    s.open(x);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(s.ws.currentPath, x);
    EXPECT_EQ(s.ws.cards.cardCount, 2u);
    // Failing to create a lock is not the same as finding somebody else's: the file stays
    // writable, and one warning with the reason is all the user gets.
    EXPECT_FALSE(s.ws.commands.readOnly);
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_EQ(s.platform.messages[0].text,
        "Fichier non prot\xC3\xA9g\xC3\xA9\r\nLe verrou " + folder
            + "/.X.tvg.lock ne peut pas \xC3\xAAtre cr\xC3\xA9\xC3\xA9 : Acc\xC3\xA8s refus\xC3\xA9.\r\n"
              "Un autre programme pourrait ouvrir et modifier ce fichier en m\xC3\xAAme temps.");
    EXPECT_EQ(s.platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(fs::exists(folder + "/.X.tvg.lock"));
}

TEST(CardFileLock, AFolderThatTakesNoLockLeavesTheFileUsable)
{
    test::TempDir dir;
    const std::string folder = dir.file("cd");
    fs::create_directory(folder);
    // The body creates a file in the folder and changes its mode. chmod is granted only to the
    // owner or root, so the folder must belong to the ordinary user the child becomes.
    test::runAsOrdinaryUser(
        { dir.path().string(), folder }, [&] { openInReadOnlyFolder(folder); },
        "the open in a read-only folder");
}

} // namespace
} // namespace tav
