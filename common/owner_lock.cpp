/*
 * Takes, checks and gives up a lock file whose text names its holder. An attempt creates the file
 * with createLock; when something already stands there, it reads it back with readLock, parses it
 * and decides whether the holder is gone, then removes a stale one and tries again. The exact text
 * written is the lock's identity: release and confirm compare it with the file, and heldHere keeps
 * the texts of the locks held in this process. The last functions build the lock's path and the
 * French texts for its time and age.
 */
#include "common/owner_lock.h"

#include "common/file_lookup.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {
namespace {

// readLock stops once it has gathered this much, so a huge file in the lock's place costs little
// memory.
constexpr std::size_t kLockSizeLimit = 4096;

// The locks held by the lock objects of this process (their texts): a lock that names this
// process but none of these was left by an object that is gone.
std::set<std::string> &heldHere()
{
    static std::set<std::string> texts;
    return texts;
}

std::string hostName()
{
    // One byte more than gethostname may fill stays zero, so a name cut short is still terminated.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

// Looks up the effective user; when the account has no entry or the entry does not fit the buffer,
// USER is tried, then the bare user number, so the result is not empty.
std::string userName()
{
    struct passwd pw
    {
    };
    struct passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    if (const char *user = std::getenv("USER"); user && *user)
        return user;
    return std::to_string(::geteuid());
}

// Linux draws a new id at each boot. An empty answer makes attempt skip its restart test and rely
// on the process number alone.
std::string bootId()
{
    const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    std::string id(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    // The line break must go: formatLock would write it as a space, and the id read back from a
    // lock would then never equal this one.
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

// A line of the lock carries no line break.
std::string oneLine(std::string text)
{
    for (char &c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

bool processRuns(long pid)
{
    // kill takes 0 and negative numbers as process groups, which would say nothing about a single
    // process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests. EPERM means that the process exists but belongs to
    // another user, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

enum class Found
{
    Missing,
    Lock, // a regular file, read into `text`
    Link, // a symbolic link
    NotAFile,
    Error,
};

// What stands at `path`, read without blocking and without following a link.
Found readLock(const std::string &path, std::string &text, int &error)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0) {
        error = errno;
        return errno == ENOENT ? Found::Missing : Found::Error;
    }
    if (S_ISLNK(st.st_mode))
        return Found::Link;
    if (!S_ISREG(st.st_mode))
        return Found::NotAFile;
    // The path may change after lstat: O_NOFOLLOW refuses a link put there since, O_NONBLOCK keeps
    // a pipe from hanging the open, and fstat then checks what was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        // ENOENT here means the holder released the lock between lstat and open.
        return errno == ENOENT ? Found::Missing : Found::Error;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Found::NotAFile;
    }
    text.clear();
    char buffer[512];
    while (text.size() < kLockSizeLimit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Found::Lock;
}

bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    // fsync answers EINVAL for a file that does not support syncing; the text is then taken as
    // written.
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// Makes the lock with `text` in one step: 0, EEXIST when something is there, or the error
// that prevents it.
int createLock(const std::string &path, const std::string &text)
{
    // The process number keeps the drafts of two programs on one machine apart.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier run of the same process number: never a lock, only its draft.
        ::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return errno;
    // Every program that finds the lock may read who holds it, whatever the umask.
    ::fchmod(fd, 0644);
    const bool written = writeAll(fd, text);
    // Saved before close and unlink, which may change errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        return writeError ? writeError : EIO;
    }
    // link fails with EEXIST when the name is taken, whereas a rename would silently replace
    // another program's lock.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    const int e = errno;
    ::unlink(temporary.c_str());
    // These errors say that linking itself is not possible here. Others, EEXIST among them, are
    // the answer to the caller.
    if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != ENOSYS && e != EXDEV && e != EMLINK)
        return e;
    // A file system without hard links: the lock is made in place.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    const bool ok = writeAll(fd, text);
    const int error = errno;
    ::close(fd);
    // A partial file left behind would look like a lock without a holder and block later attempts.
    if (!ok) {
        ::unlink(path.c_str());
        return error ? error : EIO;
    }
    return 0;
}

// Two locks taken by one process in the same second would otherwise have the same text, and the
// texts in heldHere could not tell them apart.
std::uint64_t nextToken()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

} // namespace

LockOwner thisProcessOwner()
{
    LockOwner me;
    me.user = userName();
    me.host = hostName();
    me.pid = static_cast<long>(::getpid());
    me.since = static_cast<std::int64_t>(std::time(nullptr));
    me.boot = bootId();
    return me;
}

std::string formatLock(const LockOwner &owner)
{
    // oneLine keeps a value from adding a line of its own: a user "a\npid=1" is written as "a
    // pid=1". The first line has no '=' and is no number, so parseLock passes over it.
    return "Tavorne\nuser=" + oneLine(owner.user) + "\nhost=" + oneLine(owner.host)
        + "\npid=" + std::to_string(owner.pid) + "\nsince=" + std::to_string(owner.since)
        + "\nboot=" + oneLine(owner.boot) + "\ntoken=" + oneLine(owner.token) + "\n";
}

std::optional<LockOwner> parseLock(const std::string &text)
{
    LockOwner owner;
    bool pid = false;
    std::size_t start = 0;
    int lineNo = 0;
    // Set only by a first line of at most nine digits, which stol can always hold. "1234", a
    // program name and "desk" on three lines give process 1234 on host "desk".
    long legacyPid = 0;
    std::string legacyHost;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // The first '=' separates key and value, so a value may itself contain one. Unknown keys
        // are skipped, and a repeated key keeps its last accepted value.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // The lock of an earlier version: its process number, program name and host.
            if (lineNo == 1 && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos
                && line.size() < 10)
                legacyPid = std::stol(line);
            else if (lineNo == 3 && legacyPid > 0)
                legacyHost = line;
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "user")
            owner.user = value;
        else if (key == "host")
            owner.host = value;
        else if (key == "boot")
            owner.boot = value;
        else if (key == "token")
            owner.token = value;
        else if ((key == "pid" || key == "since") && !value.empty() && value.size() < 19
            && value.find_first_not_of("0123456789") == std::string::npos) {
            // Only 1 to 18 decimal digits get here. "pid=-5" is ignored as if the line were
            // absent, and without another pid the text is not a lock.
            if (key == "pid") {
                owner.pid = std::stol(value);
                pid = true;
            } else
                owner.since = std::stoll(value);
        }
    }
    if (!pid && legacyPid > 0 && !legacyHost.empty()) {
        owner.pid = legacyPid;
        owner.host = legacyHost;
        pid = true;
    }
    if (!pid || owner.pid <= 0 || owner.host.empty())
        return std::nullopt;
    return owner;
}

OwnerLock::OwnerLock(std::string path)
    : path_(std::move(path))
{ }

OwnerLock::~OwnerLock()
{
    release();
}

LockAttempt OwnerLock::acquire(bool otherMachinesStale)
{
    return attempt(otherMachinesStale);
}

LockAttempt OwnerLock::takeOver()
{
    return attempt(true);
}

// Each round tries to create the lock, then judges what is in the way. It either answers or clears
// the place and goes round again; a lock that vanished or a link also uses up a round.
LockAttempt OwnerLock::attempt(bool takeAnyOtherMachine)
{
    LockAttempt result;
    if (held_) {
        result.state = LockState::Held;
        return result;
    }
    LockOwner me = thisProcessOwner();
    me.token = std::to_string(nextToken());
    const std::string text = formatLock(me);
    // A few rounds: a stale lock removed may be taken by another program in between.
    for (int round = 0; round < 4; ++round) {
        const int made = createLock(path_, text);
        if (made == 0) {
            held_ = true;
            written_ = text;
            // Registered so that another lock object of this process finds this text and sees the
            // lock as live.
            heldHere().insert(text);
            result.state = LockState::Held;
            return result;
        }
        if (made != EEXIST) {
            result.state = LockState::Unavailable;
            result.error = made;
            return result;
        }
        std::string found;
        int error = 0;
        bool unreadable = false;
        switch (readLock(path_, found, error)) {
        case Found::Missing:
            continue; // released meanwhile
        case Found::Link:
            // This program never makes a link there: it is removed, not followed.
            ::unlink(path_.c_str());
            continue;
        case Found::NotAFile:
            result.state = LockState::Unavailable;
            result.error = EEXIST;
            result.notAFile = true;
            return result;
        case Found::Error:
            // A lock that exists but cannot be read is someone's: it names no holder.
            unreadable = true;
            found.clear();
            break;
        case Found::Lock:
            break;
        }
        // After a read error `found` is empty, so there is no owner and the lock is treated as one
        // without a known holder.
        std::optional<LockOwner> owner = parseLock(found);
        // A lock that does not say since when is as old as its file.
        struct stat st
        {
        };
        const std::int64_t fileTime
            = ::lstat(path_.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
        if (owner && owner->since == 0)
            owner->since = fileTime;
        bool stale = false;
        if (!owner) {
            // Not a lock this program writes (every lock is made whole): it names no holder.
            result.owner = LockOwner {};
            result.owner.since = fileTime;
            stale = takeAnyOtherMachine;
            if (!stale) {
                result.state = LockState::HeldElsewhere;
                return result;
            }
        } else if (owner->host == me.host) {
            // The boot id comes first because process numbers are reused: after a restart, number
            // 812 may belong to an unrelated program. With either id unknown, the process decides.
            // Our own number proves nothing, as an earlier process may have had it, so heldHere is
            // asked instead.
            if (!owner->boot.empty() && !me.boot.empty() && owner->boot != me.boot)
                stale = true; // left before the machine restarted
            else if (owner->pid == me.pid)
                stale = heldHere().count(found) == 0;
            else
                stale = !processRuns(owner->pid);
            if (!stale) {
                result.state = LockState::HeldHere;
                result.owner = *owner;
                result.thisProcess = owner->pid == me.pid;
                return result;
            }
        } else if (!takeAnyOtherMachine) {
            result.state = LockState::HeldElsewhere;
            result.owner = *owner;
            return result;
        } else
            stale = true;
        // Removed only if it is still the lock judged stale.
        std::string again;
        int againError = 0;
        const Found now = readLock(path_, again, againError);
        // Another program may have replaced the stale lock since it was read; a different text is
        // left in place and judged in the next round.
        if ((now == Found::Lock && !unreadable && again == found) || (now == Found::Error && unreadable))
            ::unlink(path_.c_str());
    }
    // Reached when other programs kept getting in first, or when the stale lock could not be
    // removed.
    result.state = LockState::Unavailable;
    result.error = EBUSY;
    return result;
}

// A lock that another program has taken over stays on the disk; this object forgets its own in
// either case.
void OwnerLock::release()
{
    if (!held_)
        return;
    std::string found;
    int error = 0;
    if (readLock(path_, found, error) == Found::Lock && found == written_)
        ::unlink(path_.c_str());
    heldHere().erase(written_);
    written_.clear();
    held_ = false;
}

bool OwnerLock::confirm(LockOwner *holder)
{
    if (!held_)
        return false;
    std::string found;
    int error = 0;
    const Found now = readLock(path_, found, error);
    if (now == Found::Lock && found == written_)
        return true;
    // Anything but our own text, a read error included, ends the hold. The file is not touched,
    // since it may be another holder's.
    if (holder) {
        *holder = LockOwner {};
        if (now == Found::Lock)
            if (const std::optional<LockOwner> owner = parseLock(found))
                *holder = *owner;
    }
    heldHere().erase(written_);
    written_.clear();
    held_ = false;
    return false;
}

std::string cardFileLockPath(const std::string &cardPath)
{
    return joinPath(folderOf(cardPath), "." + fileNameOf(cardPath) + ".lock");
}

std::string lockTimeText(std::int64_t since)
{
    const std::time_t t = static_cast<std::time_t>(since);
    struct tm local
    {
    };
    if (!::localtime_r(&t, &local))
        return "?";
    char text[64];
    std::strftime(text, sizeof text, "%d/%m/%Y \xC3\xA0 %H:%M", &local);
    return text;
}

// Units are cut, not rounded: 119 seconds give "1 minute". Hours run up to 47, so days start at 2
// and need no singular. A negative age, from a clock set ahead, falls under the first case.
std::string lockAgeText(std::int64_t seconds)
{
    if (seconds < 60)
        return "moins d'une minute";
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60)
        return std::to_string(minutes) + (minutes > 1 ? " minutes" : " minute");
    const std::int64_t hours = minutes / 60;
    if (hours < 48)
        return std::to_string(hours) + (hours > 1 ? " heures" : " heure");
    const std::int64_t days = hours / 24;
    return std::to_string(days) + " jours";
}

} // namespace tav
