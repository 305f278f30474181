// The lock that says who holds it: its text, what stands at its place (a pipe, a folder, a
// link, another machine's lock, a lock of an ended process), its release, and a folder that
// takes no lock.
#include "common/owner_lock.h"

#include "support/as_ordinary_user.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tav {
namespace {

namespace fs = std::filesystem;

std::string textOf(const std::string &path)
{
    const test::Bytes b = test::readBytes(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string &path, const std::string &text)
{
    test::writeBytes(path, test::Bytes(text.begin(), text.end()));
}

// A process number that no longer runs: a child that has ended and was waited for.
long endedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

LockOwner ownerOn(const std::string &host, long pid, const std::string &boot = {})
{
    LockOwner o;
    o.user = "bob";
    o.host = host;
    o.pid = pid;
    o.since = 1766000000;
    o.boot = boot;
    o.token = "7";
    return o;
}

// Runs an acquire that must answer within a second (a pipe must never be opened
// blocking); a stuck one is freed by opening the pipe's other end, and fails the test.
LockAttempt acquireWithinASecond(OwnerLock &lock, const std::string &path, bool otherMachinesStale = false)
{
    auto pending = std::async(std::launch::async, [&] { return lock.acquire(otherMachinesStale); });
    if (pending.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the lock's acquire blocked";
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return pending.get();
}

TEST(OwnerLock, ItsTextNamesTheUserTheMachineTheProcessAndTheTime)
{
    const LockOwner me = thisProcessOwner();
    EXPECT_FALSE(me.user.empty());
    EXPECT_FALSE(me.host.empty());
    EXPECT_EQ(me.pid, static_cast<long>(::getpid()));
    EXPECT_GT(me.since, 1700000000);

    const LockOwner o = ownerOn("poste2", 4321, "b00t");
    const std::optional<LockOwner> back = parseLock(formatLock(o));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, "bob");
    EXPECT_EQ(back->host, "poste2");
    EXPECT_EQ(back->pid, 4321);
    EXPECT_EQ(back->since, 1766000000);
    EXPECT_EQ(back->boot, "b00t");

    // The lock of an earlier version: process, program, machine.
    const std::optional<LockOwner> old = parseLock("1234\nTavorne\nposte3\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->pid, 1234);
    EXPECT_EQ(old->host, "poste3");
    // Not a lock: no process or no machine, or a line break in a name.
    for (const char *text :
        { "", "bonjour\n", "pid=12\n", "host=poste\n", "pid=-3\nhost=p\n", "pid=1x\nhost=p\n" })
        EXPECT_FALSE(parseLock(text)) << text;
    EXPECT_EQ(parseLock(formatLock(ownerOn("po\nste", 5)))->host, "po ste");
}

TEST(OwnerLock, WhatStandsAtItsPlace)
{
    const LockOwner me = thisProcessOwner();
    struct Case
    {
        const char *name;
        std::function<void(const std::string &path)> make;
        bool otherMachinesStale;
        LockState expected;
        bool notAFile = false;
        std::string holder = {}; // the machine of the lock found
    };
    const std::vector<Case> cases = {
        { "nothing", [](const std::string &) {}, false, LockState::Held },
        { "a named pipe", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false,
            LockState::Unavailable, true },
        { "a named pipe, another machine's lock stale",
            [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true,
            LockState::Unavailable, true },
        { "a folder", [](const std::string &p) { fs::create_directory(p); }, false, LockState::Unavailable,
            true },
        { "a dangling link", [](const std::string &p) { fs::create_symlink(p + ".nulle-part", p); }, false,
            LockState::Held },
        { "a link to a device", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }, false,
            LockState::Held },
        { "an ended process of this machine",
            [&](const std::string &p) { writeText(p, formatLock(ownerOn(me.host, endedPid(), me.boot))); },
            false, LockState::Held },
        { "a lock of an earlier version left by an ended process",
            [&](const std::string &p) {
                writeText(p, std::to_string(endedPid()) + "\nTavorne\n" + me.host + "\n");
            },
            false, LockState::Held },
        { "a running process of this machine",
            [&](const std::string &p) { writeText(p, formatLock(ownerOn(me.host, ::getppid(), me.boot))); },
            true, LockState::HeldHere, false, me.host },
        { "a running process before the machine restarted",
            [&](const std::string &p) {
                writeText(p, formatLock(ownerOn(me.host, ::getppid(), "autre-boot")));
            },
            false, LockState::Held },
        { "another machine",
            [](const std::string &p) { writeText(p, formatLock(ownerOn("poste-distant", 12))); }, false,
            LockState::HeldElsewhere, false, "poste-distant" },
        { "another machine, its locks stale here",
            [](const std::string &p) { writeText(p, formatLock(ownerOn("poste-distant", 12))); }, true,
            LockState::Held },
        { "not a lock", [](const std::string &p) { writeText(p, "n'importe quoi"); }, false,
            LockState::HeldElsewhere, false, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("tavorne.lock");
        c.make(path);
        const std::string outside = path + ".nulle-part";
        OwnerLock lock(path);
        const LockAttempt a = acquireWithinASecond(lock, path, c.otherMachinesStale);
        EXPECT_EQ(a.state, c.expected);
        EXPECT_EQ(a.notAFile, c.notAFile);
        EXPECT_EQ(lock.held(), c.expected == LockState::Held);
        EXPECT_FALSE(fs::exists(outside)) << "a link is never followed";
        if (c.expected == LockState::Held) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            const std::optional<LockOwner> written = parseLock(textOf(path));
            ASSERT_TRUE(written);
            EXPECT_EQ(written->pid, me.pid);
            EXPECT_EQ(written->host, me.host);
            EXPECT_EQ(written->user, me.user);
            lock.release();
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        } else if (c.expected != LockState::Unavailable) {
            EXPECT_EQ(a.owner.host, c.holder);
            EXPECT_GT(a.owner.since, 0);
            EXPECT_FALSE(a.thisProcess);
        }
        // Nothing but the lock is ever left in the folder.
        std::size_t entries = 0;
        for (const auto &e : fs::directory_iterator(dir.path()))
            entries += e.path().filename().string().find(".tmp") != std::string::npos ? 100 : 1;
        EXPECT_LE(entries, 1u);
    }
}

TEST(OwnerLock, OneHolderAtATimeAndEachReleasesOnlyItsOwn)
{
    test::TempDir dir;
    const std::string path = dir.file(".c.tvg.lock");
    {
        OwnerLock first(path);
        OwnerLock second(path);
        ASSERT_EQ(first.acquire().state, LockState::Held);
        EXPECT_EQ(first.acquire().state, LockState::Held); // asking again keeps it
        const LockAttempt refused = second.acquire();
        EXPECT_EQ(refused.state, LockState::HeldHere);
        EXPECT_TRUE(refused.thisProcess);
        EXPECT_EQ(second.takeOver().state, LockState::HeldHere) << "a running holder is never taken over";

        // A lock replaced behind the holder's back is not removed by it.
        const std::string other = formatLock(ownerOn("poste-distant", 12));
        fs::remove(path);
        writeText(path, other);
        first.release();
        EXPECT_EQ(textOf(path), other);
        EXPECT_EQ(second.acquire().state, LockState::HeldElsewhere);
        EXPECT_EQ(second.takeOver().state, LockState::Held);
    }
    EXPECT_FALSE(fs::exists(path)) << "released when its holder goes";
}

// A folder that cannot be written takes no lock, and says why. Root ignores the permission
// bits: the case then runs in a child that became an ordinary user.
TEST(OwnerLock, AFolderThatCannotBeWrittenTakesNoLock)
{
    test::TempDir dir;
    const std::string folder = dir.file("lecture");
    fs::create_directory(folder);
    auto check = [&folder] {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        OwnerLock lock(folder + "/.c.tvg.lock");
        const LockAttempt a = lock.acquire();
        EXPECT_EQ(a.state, LockState::Unavailable);
        EXPECT_EQ(a.error, EACCES);
        EXPECT_FALSE(lock.held());
        ::chmod(folder.c_str(), 0755);
    };
    test::runAsOrdinaryUser({ dir.path().string(), folder }, check, "the lock in a read-only folder");
}

// A lock that cannot be read (another user's) still holds the file, naming no holder, until
// the user takes it over. Root reads everything: the case then runs as an ordinary user.
TEST(OwnerLock, ALockThatCannotBeReadIsStillHeld)
{
    test::TempDir dir;
    const std::string folder = dir.file("partage");
    fs::create_directory(folder);
    const std::string path = folder + "/.c.tvg.lock";
    writeText(path, formatLock(ownerOn("poste-distant", 12)));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    auto check = [&path] {
        OwnerLock lock(path);
        const LockAttempt a = lock.acquire();
        EXPECT_EQ(a.state, LockState::HeldElsewhere);
        EXPECT_EQ(a.owner.host, "");
        EXPECT_GT(a.owner.since, 0);
        EXPECT_EQ(lock.takeOver().state, LockState::Held);
        EXPECT_EQ(parseLock(textOf(path))->pid, static_cast<long>(::getpid()));
    };
    test::runAsOrdinaryUser({ dir.path().string(), folder }, check, "a lock of root, read");
}

TEST(OwnerLock, PathsAndTexts)
{
    EXPECT_EQ(cardFileLockPath("/ecole/fiches/X.tvg"), "/ecole/fiches/.X.tvg.lock");
    EXPECT_EQ(lockAgeText(30), "moins d'une minute");
    EXPECT_EQ(lockAgeText(60), "1 minute");
    EXPECT_EQ(lockAgeText(5 * 60 + 10), "5 minutes");
    EXPECT_EQ(lockAgeText(2 * 3600 + 5), "2 heures");
    EXPECT_EQ(lockAgeText(3 * 86400), "3 jours");
    EXPECT_EQ(lockTimeText(1766000000).size(), std::string("16/12/2025 \xC3\xA0 19:33").size());
}

} // namespace
} // namespace tav
