#include "common/safe_file.h"

#include "common/file_io.h"
#include "common/file_lookup.h"

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tav {
namespace {

const WriteFaults *gFaults = nullptr;
void (*gStepHook)(const char *) = nullptr;

void commitStep(const char *step)
{
    if (gStepHook)
        gStepHook(step);
}
constexpr std::size_t kWriteBufferSize = 64 * 1024;

const WriteFaults *faultsFor(const std::string &path)
{
    if (!gFaults || (!gFaults->onlyFor.empty() && gFaults->onlyFor != fileNameOf(path)))
        return nullptr;
    return gFaults;
}

bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A name that does not exist yet in the folder of `near`, for a file created next to it.
std::string uniqueNameNear(const std::string &near, int &fd)
{
    std::string pattern = joinPath(folderOf(near), "." + fileNameOf(near) + ".XXXXXX");
    fd = ::mkstemp(pattern.data());
    return fd < 0 ? std::string() : pattern;
}

void syncFolderNamed(const std::string &folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void syncFolder(const std::string &path)
{
    syncFolderNamed(folderOf(path));
}

// Copies a file's bytes to a new file (used for the backup when hard links are refused).
bool copyFile(const std::string &from, const std::string &to)
{
    std::FILE *in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::FILE *out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<char> buf(65536);
    bool ok = true;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
        if (std::fwrite(buf.data(), 1, n, out) != n) {
            ok = false;
            break;
        }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = (std::fflush(out) == 0) && ok && ::fsync(fileno(out)) == 0;
    ok = (std::fclose(out) == 0) && ok;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

} // namespace

void setWriteFaults(const WriteFaults *faults)
{
    gFaults = faults;
}

// Flushes a file's contents to the disk (fsync): 0, or the error. A sync fault of the
// tests stands for the system's refusal.
static int syncContents(int fd, const std::string &path)
{
    if (const WriteFaults *f = faultsFor(path); f && f->failOnSync)
        return EIO;
    return ::fsync(fd) == 0 ? 0 : (errno ? errno : EIO);
}

void setCommitStepHook(void (*hook)(const char *step))
{
    gStepHook = hook;
}

std::string SafeFile::targetOf(const std::string &path)
{
    // A link to a link is followed too, a few times at most (a loop of links stays a link).
    std::string at = path;
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return at;
        std::string to(buf.data(), static_cast<std::size_t>(n));
        at = to.front() == '/' ? to : joinPath(folderOf(at), to);
    }
    return path;
}

SafeFile::SafeFile(std::string path, std::string backupPath)
    : path_(targetOf(path))
    , backupPath_(std::move(backupPath))
{
    if (backupPath_ == path_)
        backupPath_.clear();
}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::fail(int error)
{
    error_ = error ? error : EIO;
    failed_ = true;
    discard();
    return false;
}

bool SafeFile::open()
{
    discard();
    failed_ = false;
    error_ = 0;
    written_ = 0;
    if (const WriteFaults *f = faultsFor(path_); f && f->failOnOpen)
        return fail(EACCES);
    // A file the user made read-only (a copy from a CD) is not replaced, whoever runs the
    // program: the folder's permission to rename would otherwise overrule the file's.
    struct stat existing;
    if (::stat(path_.c_str(), &existing) == 0
        && ((existing.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0))
        return fail(EACCES);
    // Only a regular file is replaced: a folder, a pipe or a device stays where it is.
    if (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return fail(EINVAL);
    int fd = -1;
    tempPath_ = uniqueNameNear(path_, fd);
    if (fd < 0) {
        tempPath_.clear();
        return fail(errno);
    }
    // The new file keeps the permissions of the old one, or the usual ones of a new file.
    struct stat st;
    mode_t mode;
    if (::stat(path_.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        int e = errno;
        ::close(fd);
        return fail(e);
    }
    // Large files are written record by record: a large buffer turns that into few writes.
    // (Without a buffer of its own, the C library keeps its small default size.)
    if (!buffer_)
        buffer_.reset(new char[kWriteBufferSize]); // not cleared: the C library fills it
    std::setvbuf(file_, buffer_.get(), _IOFBF, kWriteBufferSize);
    return true;
}

bool SafeFile::write(const void *data, std::size_t size)
{
    if (!file_ || failed_)
        return fail(error_ ? error_ : EBADF);
    if (const WriteFaults *f = faultsFor(path_);
        f && f->failAfterBytes >= 0 && written_ + size > static_cast<std::uint64_t>(f->failAfterBytes)) {
        // A disk that fills up takes what fits, then refuses.
        std::size_t part = static_cast<std::size_t>(static_cast<std::uint64_t>(f->failAfterBytes) - written_);
        std::fwrite(data, 1, part, file_);
        written_ += part;
        return fail(ENOSPC);
    }
    if (size > 0 && std::fwrite(data, 1, size, file_) != size)
        return fail(errno);
    written_ += size;
    return true;
}

bool SafeFile::finish()
{
    if (finished_)
        return true;
    if (!file_ || failed_)
        return fail(error_ ? error_ : EBADF);
    if (std::fflush(file_) != 0)
        return fail(errno);
    if (const WriteFaults *f = faultsFor(path_); f && f->failOnFlush)
        return fail(EIO);
    // The file is complete only when it holds every byte that was written.
    struct stat st;
    if (::fstat(fileno(file_), &st) != 0)
        return fail(errno);
    if (static_cast<std::uint64_t>(st.st_size) != written_)
        return fail(EIO);
    // The contents reach the disk before the name does: without it, a crash after the
    // rename could leave the new name on an empty file.
    if (const int e = syncContents(fileno(file_), path_))
        return fail(e);
    std::FILE *file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
        return fail(errno);
    finished_ = true;
    return true;
}

bool SafeFile::stage(bool needPending)
{
    if (!finish())
        return false;
    // The previous version is linked (or copied) to a temporary name first, so that a
    // refused rename leaves both the file and its older backup untouched, and so that a
    // file already put in place can get its previous version back.
    hadPrevious_ = exists(path_);
    pending_.clear();
    if (hadPrevious_ && (needPending || !backupPath_.empty())) {
        int fd = -1;
        pending_ = uniqueNameNear(backupPath_.empty() ? path_ : backupPath_, fd);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(pending_.c_str());
            commitStep("link");
            if (::link(path_.c_str(), pending_.c_str()) != 0 && !copyFile(path_, pending_))
                pending_.clear();
        } else
            pending_.clear();
        if (needPending && pending_.empty())
            return fail(errno);
    }
    return true;
}

int SafeFile::replace()
{
    const WriteFaults *f = faultsFor(path_);
    if (f && f->failOnRename)
        return EACCES;
    commitStep("rename");
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0)
        return errno ? errno : EIO;
    tempPath_.clear();
    finished_ = false;
    return 0;
}

void SafeFile::undoReplace()
{
    if (!hadPrevious_)
        ::unlink(path_.c_str());
    else if (!pending_.empty() && std::rename(pending_.c_str(), path_.c_str()) == 0)
        pending_.clear();
}

void SafeFile::settle()
{
    commitStep("backup");
    if (!backupPath_.empty()) {
        if (!pending_.empty()) {
            if (std::rename(pending_.c_str(), backupPath_.c_str()) == 0)
                pending_.clear();
        } else if (!hadPrevious_)
            ::unlink(backupPath_.c_str());
    }
    dropPending();
}

void SafeFile::dropPending()
{
    if (!pending_.empty())
        ::unlink(pending_.c_str());
    pending_.clear();
}

bool SafeFile::commit()
{
    if (!stage(false))
        return false;
    if (int e = replace()) {
        dropPending();
        return fail(e);
    }
    settle();
    syncFolder(path_);
    return true;
}

SafeFile *SafeFile::commitTogether(const std::vector<SafeFile *> &files)
{
    auto dropAll = [&] {
        for (SafeFile *f : files)
            f->dropPending();
    };
    for (SafeFile *f : files)
        if (!f->stage(true)) {
            dropAll();
            return f;
        }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (int e = files[i]->replace()) {
            // The files already in place get their previous version back.
            for (std::size_t j = 0; j < i; ++j)
                files[j]->undoReplace();
            dropAll();
            files[i]->fail(e);
            for (std::size_t j = 0; j < i; ++j)
                syncFolder(files[j]->path_);
            return files[i];
        }
    }
    std::vector<std::string> folders;
    for (SafeFile *f : files) {
        f->settle();
        const std::string folder = folderOf(f->path_);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string &folder : folders)
        syncFolderNamed(folder);
    return nullptr;
}

namespace {

// The journal of a commit of several files: a first line "tavorne-journal 1", a line "F"
// (the renames are to be done) or "B" (the old versions are to be put back), the number of
// files, then for each file its temporary file, the file it replaces, the temporary name of
// the previous version and the backup (empty when there is none), each as its length, ":"
// and its bytes, and a last line "end". It is written whole through a temporary file, so
// that it is either absent or complete.
constexpr const char *kJournalMagic = "tavorne-journal 1\n";

struct JournalEntry
{
    std::string temp, path, pending, backup;
};

void putField(std::string &out, const std::string &text)
{
    out += std::to_string(text.size());
    out += ':';
    out += text;
    out += '\n';
}

bool getField(const std::string &in, std::size_t &at, std::string &text)
{
    std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 6)
        return false;
    std::size_t n = 0;
    for (std::size_t i = at; i < colon; ++i) {
        if (in[i] < '0' || in[i] > '9')
            return false;
        n = n * 10 + static_cast<std::size_t>(in[i] - '0');
    }
    if (colon + 1 + n + 1 > in.size() || in[colon + 1 + n] != '\n')
        return false;
    text = in.substr(colon + 1, n);
    at = colon + 1 + n + 1;
    return true;
}

bool parseJournal(const std::string &in, char &direction, std::vector<JournalEntry> &entries)
{
    const std::string magic(kJournalMagic);
    if (in.compare(0, magic.size(), magic) != 0)
        return false;
    std::size_t at = magic.size();
    if (at + 2 > in.size() || (in[at] != 'F' && in[at] != 'B') || in[at + 1] != '\n')
        return false;
    direction = in[at];
    at += 2;
    std::string count;
    if (!getField(in, at, count) || count.empty() || count.size() > 2)
        return false;
    const int n = std::stoi(count);
    for (int i = 0; i < n; ++i) {
        JournalEntry e;
        if (!getField(in, at, e.temp) || !getField(in, at, e.path) || !getField(in, at, e.pending)
            || !getField(in, at, e.backup))
            return false;
        entries.push_back(e);
    }
    return in.compare(at, std::string::npos, "end\n") == 0;
}

// A temporary name made by uniqueNameNear for `near`: ".<name>." and six characters, in its folder.
bool isTemporaryNameOf(const std::string &temp, const std::string &near)
{
    const std::string prefix = "." + fileNameOf(near) + ".";
    const std::string name = fileNameOf(temp);
    return folderOf(temp) == folderOf(near) && name.size() == prefix.size() + 6
        && name.compare(0, prefix.size(), prefix) == 0;
}

bool lexists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool SafeFile::writeJournal(
    const std::vector<SafeFile *> &files, const std::string &journalPath, char direction)
{
    std::string text = kJournalMagic;
    text += direction;
    text += '\n';
    putField(text, std::to_string(files.size()));
    for (const SafeFile *f : files) {
        putField(text, f->tempPath_);
        putField(text, f->path_);
        putField(text, f->pending_);
        putField(text, f->backupPath_);
    }
    text += "end\n";
    commitStep("journal");
    SafeFile journal(journalPath);
    return journal.open() && journal.write(text.data(), text.size()) && journal.commit();
}

SafeFile *SafeFile::commitTogether(const std::vector<SafeFile *> &files, const std::string &journalPath)
{
    if (journalPath.empty())
        return commitTogether(files);
    auto dropAll = [&] {
        for (SafeFile *f : files)
            f->dropPending();
    };
    std::vector<std::string> folders;
    auto addFolder = [&](const std::string &path) {
        const std::string folder = folderOf(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (SafeFile *f : files) {
        if (!f->stage(true)) {
            dropAll();
            return f;
        }
        addFolder(f->path_);
        if (!f->backupPath_.empty())
            addFolder(f->backupPath_);
    }
    // Every new file and every previous version is on the disk under its temporary name
    // before the journal says what to do with them.
    for (const std::string &folder : folders)
        syncFolderNamed(folder);
    if (!writeJournal(files, journalPath, 'F')) {
        const int e = errno ? errno : EIO;
        ::unlink(journalPath.c_str());
        dropAll();
        files.front()->fail(e);
        return files.front();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (int e = files[i]->replace()) {
            // Interrupted from now on, the commit ends with the old versions.
            writeJournal(files, journalPath, 'B');
            for (std::size_t j = 0; j < i; ++j)
                files[j]->undoReplace();
            dropAll();
            files[i]->fail(e);
            for (const std::string &folder : folders)
                syncFolderNamed(folder);
            commitStep("remove journal");
            ::unlink(journalPath.c_str());
            syncFolder(journalPath);
            return files[i];
        }
    }
    for (SafeFile *f : files)
        f->settle();
    commitStep("sync");
    for (const std::string &folder : folders)
        syncFolderNamed(folder);
    commitStep("remove journal");
    ::unlink(journalPath.c_str());
    syncFolder(journalPath);
    return nullptr;
}

int SafeFile::completeJournal(const std::string &journalPath, const std::vector<JournalTarget> &targets)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    switch (readWholeFile(journalPath, bytes, error)) {
    case FileOpenStatus::Missing:
        return 0;
    case FileOpenStatus::Ok:
        break;
    case FileOpenStatus::NotRegular:
        return 0; // not a journal this program wrote: left alone
    default:
        return error ? error : EIO;
    }
    char direction = 0;
    std::vector<JournalEntry> entries;
    bool valid = bytes.size() < 65536
        && parseJournal(std::string(bytes.begin(), bytes.end()), direction, entries) && !entries.empty();
    // Only the files of this set, with their temporary names beside them, are touched.
    for (const JournalEntry &e : entries) {
        if (!valid)
            break;
        auto t = std::find_if(targets.begin(), targets.end(),
            [&](const JournalTarget &x) { return targetOf(x.path) == e.path && x.backupPath == e.backup; });
        valid = t != targets.end() && isTemporaryNameOf(e.temp, e.path)
            && (e.pending.empty() || isTemporaryNameOf(e.pending, e.backup.empty() ? e.path : e.backup));
    }
    if (!valid) {
        ::unlink(journalPath.c_str());
        return 0;
    }
    std::vector<std::string> folders;
    for (const JournalEntry &e : entries)
        for (const std::string *p : { &e.path, &e.backup })
            if (!p->empty() && std::find(folders.begin(), folders.end(), folderOf(*p)) == folders.end())
                folders.push_back(folderOf(*p));

    if (direction == 'F') {
        // A temporary file still there was not renamed yet.
        for (const JournalEntry &e : entries)
            if (lexists(e.temp) && std::rename(e.temp.c_str(), e.path.c_str()) != 0)
                return errno ? errno : EIO;
        for (const JournalEntry &e : entries) {
            if (!e.pending.empty()) {
                if (lexists(e.pending)) {
                    if (e.backup.empty())
                        ::unlink(e.pending.c_str());
                    else if (std::rename(e.pending.c_str(), e.backup.c_str()) != 0)
                        return errno ? errno : EIO;
                }
            } else if (!e.backup.empty())
                ::unlink(e.backup.c_str()); // there was no previous version to keep
        }
    } else {
        for (const JournalEntry &e : entries) {
            if (lexists(e.temp)) {
                ::unlink(e.temp.c_str()); // not put in place
                if (!e.pending.empty())
                    ::unlink(e.pending.c_str());
            } else if (!e.pending.empty()) {
                if (lexists(e.pending) && std::rename(e.pending.c_str(), e.path.c_str()) != 0)
                    return errno ? errno : EIO;
            } else
                ::unlink(e.path.c_str()); // the file did not exist before
        }
    }
    for (const std::string &folder : folders)
        syncFolderNamed(folder);
    ::unlink(journalPath.c_str());
    syncFolder(journalPath);
    return 0;
}

void SafeFile::removeLeftovers(const std::string &path)
{
    const std::string folder = folderOf(path);
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string candidate = joinPath(folder, entry->d_name);
        if (isTemporaryNameOf(candidate, path))
            stale.push_back(candidate);
    }
    ::closedir(dir);
    for (const std::string &f : stale)
        ::unlink(f.c_str());
}

void SafeFile::discard()
{
    finished_ = false;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool writeFileSafely(
    const std::string &path, const void *data, std::size_t size, const std::string &backupPath)
{
    SafeFile file(path, backupPath);
    return file.open() && file.write(data, size) && file.commit();
}

} // namespace tav
