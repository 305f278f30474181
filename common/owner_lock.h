#pragma once
// A lock file that says who holds it: the user, the machine, the process and since when,
// one "key=value" line each. It is made whole in one step (written beside, then linked into
// place), so that a lock is never seen half-written, and it is only ever read without
// blocking: whatever is not a regular file at its place is never opened.
//
// Rules: a lock this program holds is kept; a lock of this machine whose process no longer
// runs (or that was left before the machine restarted) is taken over; a symbolic link at
// the lock's place is never a lock of this program and is removed; a lock of a running
// process of this machine is held; a lock of another machine, or one that cannot be read as
// a lock, is held until its holder's user says otherwise (takeOver).
#include <cstdint>
#include <optional>
#include <string>

namespace tav {

struct LockOwner
{
    std::string user;
    std::string host;
    long pid = 0;
    std::int64_t since = 0; // seconds since 1970, UTC
    std::string boot; // the machine's boot id when it was taken; empty when unknown
    std::string token; // tells apart two locks of one process
};

// This process, now.
LockOwner thisProcessOwner();

// The lock file's text, and back (nullopt when it is not a lock: no pid or no host). The
// three first lines of a lock of an earlier version (pid, program, host) are read too.
std::string formatLock(const LockOwner &owner);
std::optional<LockOwner> parseLock(const std::string &text);

enum class LockState
{
    Held, // this lock object holds it
    HeldHere, // a running process of this machine holds it
    HeldElsewhere, // another machine holds it, or it cannot be read as a lock (`owner.host` empty)
    Unavailable, // no lock can be made there: `error` says why
};

struct LockAttempt
{
    LockState state = LockState::Unavailable;
    LockOwner owner; // who holds the lock found (HeldHere, HeldElsewhere)
    int error = 0; // the system error (Unavailable)
    bool notAFile = false; // Unavailable: a folder, a pipe or a device stands where it goes
    bool thisProcess = false; // HeldHere: by another lock object of this very process
};

class OwnerLock
{
public:
    explicit OwnerLock(std::string path = {});
    ~OwnerLock(); // releases the lock held
    OwnerLock(const OwnerLock &) = delete;
    OwnerLock &operator=(const OwnerLock &) = delete;

    // Takes the lock under the rules above. With `otherMachinesStale`, a lock of another
    // machine (or one that is not a lock) is taken over too: for a lock that only this
    // machine's programs share.
    LockAttempt acquire(bool otherMachinesStale = false);
    // Takes the lock whoever holds it (the user's choice over another machine's lock); a
    // lock of a running process of this machine is still held.
    LockAttempt takeOver();
    // Removes the lock if it still is the one this object wrote.
    void release();
    // Whether the lock held is still the one this object wrote (another program may have
    // taken it over, or it was removed): false then, with the holder found (host empty when
    // none or unknown), and this object holds nothing any more.
    bool confirm(LockOwner *holder = nullptr);

    bool held() const { return held_; }
    const std::string &path() const { return path_; }

private:
    LockAttempt attempt(bool takeAnyOtherMachine);

    std::string path_;
    std::string written_;
    bool held_ = false;
};

// The lock beside a card file: ".X.tvg.lock" for "X.tvg", in its folder.
std::string cardFileLockPath(const std::string &cardPath);

// "25/12/2026 à 19:30", local time (UTF-8).
std::string lockTimeText(std::int64_t since);
// "moins d'une minute", "5 minutes", "2 heures", "3 jours" (UTF-8).
std::string lockAgeText(std::int64_t seconds);

} // namespace tav
