#include "common/safe_file.h"

#include "common/file_io.h"
#include "common/file_lookup.h"

#include <dirent.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace tav {
namespace {

const WriteFaults *gFaults = nullptr;
std::int64_t gOperations = 0;
void (*gStepHook)(const char *) = nullptr;

void commitStep(const char *step)
{
    if (gStepHook)
        gStepHook(step);
}

// The new contents are gathered into large blocks: a file written record by record goes to
// the disk in few writes.
constexpr std::size_t kWriteBufferSize = 1024 * 1024;

const WriteFaults *faultsFor(const std::string &path)
{
    if (!gFaults || (!gFaults->onlyFor.empty() && gFaults->onlyFor != fileNameOf(path)))
        return nullptr;
    return gFaults;
}

// Counts one file operation; answers the error a test asks it to fail with (0: none).
int operationFault()
{
    ++gOperations;
    if (gFaults && gFaults->killAtOperation == gOperations)
        std::raise(SIGKILL);
    return gFaults && gFaults->failOperation == gOperations ? EIO : 0;
}

int systemError()
{
    return errno ? errno : EIO;
}

struct FileState
{
    bool exists = false;
    bool ownRegular = false; // a regular file (not a link) of the user who runs the program
    std::uint64_t ino = 0;
    int error = 0; // the error of lstat other than ENOENT
};

FileState stateOf(const std::string &path)
{
    FileState s;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            s.error = systemError();
        return s;
    }
    s.exists = true;
    s.ownRegular = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    s.ino = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

bool lexists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::uint64_t inodeOf(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".<name>." and six characters, in the folder of `near`: a temporary name of that file.
std::string randomNameNear(const std::string &near)
{
    static std::mt19937 engine { std::random_device {}() ^ static_cast<unsigned>(::getpid()) };
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kNameChars) - 2);
    std::string name = "." + fileNameOf(near) + ".";
    for (int i = 0; i < 6; ++i)
        name += kNameChars[pick(engine)];
    return joinPath(folderOf(near), name);
}

// A temporary name made for `near`: ".<name>." and six letters or digits, in its folder.
bool isTemporaryNameOf(const std::string &temp, const std::string &near)
{
    const std::string prefix = "." + fileNameOf(near) + ".";
    const std::string name = fileNameOf(temp);
    if (folderOf(temp) != folderOf(near) || name.size() != prefix.size() + 6
        || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
        [](char c) { return c != '\0' && std::strchr(kNameChars, c) != nullptr; });
}

// Creates a new temporary file next to `near`; -1 with errno when it cannot.
int createTemporaryNear(const std::string &near, std::string &temp)
{
    if (const int e = operationFault()) {
        errno = e;
        return -1;
    }
    temp = joinPath(folderOf(near), "." + fileNameOf(near) + ".XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        temp.clear();
    return fd;
}

int syncFolderNamed(const std::string &folder)
{
    if (const int e = operationFault())
        return e;
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError();
    const int e = ::fsync(fd) == 0 ? 0 : systemError();
    ::close(fd);
    return e;
}

int renameFile(const std::string &from, const std::string &to)
{
    if (const int e = operationFault())
        return e;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : systemError();
}

int removeFile(const std::string &path)
{
    if (const int e = operationFault())
        return e;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : systemError();
}

// Writes every byte to the file descriptor, one system write per call as far as it takes.
int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        if (const int e = operationFault())
            return e;
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Flushes a file's contents to the disk (fsync): 0, or the error. A sync fault of the
// tests stands for the system's refusal.
int syncContents(int fd, const std::string &path)
{
    if (const WriteFaults *f = faultsFor(path); f && f->failOnSync)
        return EIO;
    if (const int e = operationFault())
        return e;
    return ::fsync(fd) == 0 ? 0 : systemError();
}

// Copies a file's bytes to a new file (used for the backup when hard links are refused).
bool copyFile(const std::string &from, const std::string &to)
{
    if (operationFault())
        return false;
    std::FILE *in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fclose(in);
        return false;
    }
    std::vector<char> buf(65536);
    bool ok = true;
    std::size_t n;
    while (ok && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
        ok = writeAll(fd, buf.data(), n) == 0;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

// The folders of a set of paths, each once.
void addFolder(std::vector<std::string> &folders, const std::string &path)
{
    const std::string folder = folderOf(path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

// ---------------------------------------------------------------- the journal

// The journal of a commit of several files: a first line "tavorne-journal 2", a line "F"
// (the renames are to be done) or "B" (the old versions are to be put back), the number of
// files, then for each file, as fields: its temporary file, the file it replaces, the
// temporary name of the previous version (empty when there was none), the backup (empty
// when there is none) - each relative to the journal's folder - then the inode numbers of
// the new file, of the previous version (0: none) and of the older backup that a commit
// without a previous version removes (0: none). Each field is its length, ":" and its
// bytes, on a line of its own. A last line "end". It is written whole through a temporary
// file, so that it is either absent or complete.
constexpr const char *kJournalMagic = "tavorne-journal 2\n";
constexpr std::size_t kMaxJournalFiles = 16;

struct JournalEntry
{
    std::string temp, path, pending, backup;
    std::uint64_t tempIno = 0, pendingIno = 0, oldBackupIno = 0;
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
    const std::size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 5)
        return false;
    std::size_t n = 0;
    for (std::size_t i = at; i < colon; ++i) {
        if (in[i] < '0' || in[i] > '9')
            return false;
        n = n * 10 + static_cast<std::size_t>(in[i] - '0');
    }
    if (n > in.size() || colon + 1 + n + 1 > in.size() || in[colon + 1 + n] != '\n')
        return false;
    text = in.substr(colon + 1, n);
    at = colon + 1 + n + 1;
    return true;
}

bool getNumber(const std::string &in, std::size_t &at, std::uint64_t &n)
{
    std::string text;
    if (!getField(in, at, text) || text.empty() || text.size() > 19)
        return false;
    n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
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
    std::uint64_t count = 0;
    if (!getNumber(in, at, count) || count == 0 || count > kMaxJournalFiles)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry e;
        if (!getField(in, at, e.temp) || !getField(in, at, e.path) || !getField(in, at, e.pending)
            || !getField(in, at, e.backup) || !getNumber(in, at, e.tempIno)
            || !getNumber(in, at, e.pendingIno) || !getNumber(in, at, e.oldBackupIno))
            return false;
        entries.push_back(e);
    }
    return in.compare(at, std::string::npos, "end\n") == 0;
}

std::string absoluteOf(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
    return ec ? path : p.lexically_normal().string();
}

// How the journal at `journalPath` names `path`: its file name when both stand in one
// folder, otherwise the way from the journal's folder to it.
std::string nameInJournal(const std::string &journalPath, const std::string &path)
{
    if (path.empty())
        return {};
    if (folderOf(path) == folderOf(journalPath))
        return fileNameOf(path);
    const std::string from = absoluteOf(folderOf(journalPath));
    const std::string to = absoluteOf(path);
    const std::string rel = std::filesystem::path(to).lexically_relative(from).string();
    return rel.empty() ? to : rel;
}

constexpr const char *kIgnoredJournal = "Journal d'enregistrement ignor\xC3\xA9 : ";
constexpr const char *kCannotFinish = "Enregistrement interrompu impossible \xC3\xA0 terminer";

Transaction::Recovery ignored(const std::string &journalPath, const char *why)
{
    Transaction::Recovery r;
    r.status = Transaction::Recovery::Status::Ignored;
    r.message = std::string(kIgnoredJournal) + why + "\r\n" + journalPath
        + "\r\nAucun fichier n'a \xC3\xA9t\xC3\xA9 modifi\xC3\xA9";
    return r;
}

Transaction::Recovery failed(const std::string &journalPath, int error)
{
    Transaction::Recovery r;
    r.status = Transaction::Recovery::Status::Failed;
    r.error = error ? error : EIO;
    r.message = std::string(kCannotFinish) + "\r\n" + journalPath + "\r\n" + writeErrorText(r.error);
    return r;
}

Transaction::Recovery incomplete(const std::string &journalPath)
{
    Transaction::Recovery r;
    r.status = Transaction::Recovery::Status::Incomplete;
    r.message = std::string(kCannotFinish) + "\r\n" + journalPath
        + "\r\nFichiers temporaires manquants : aucun fichier n'a \xC3\xA9t\xC3\xA9 modifi\xC3\xA9";
    return r;
}

// Removes the temporary files an interrupted write of the targets, of their backups or of
// the journal left ("." + name + "." + six characters), each folder listed once. Only regular
// files of the user who runs the program are removed.
void removeLeftovers(const std::string &journalPath, const std::vector<Transaction::Target> &targets)
{
    std::vector<std::string> owners { journalPath };
    for (const Transaction::Target &t : targets) {
        owners.push_back(SafeFile::targetOf(t.path));
        if (!t.backupPath.empty())
            owners.push_back(t.backupPath);
    }
    std::vector<std::string> folders;
    for (const std::string &o : owners)
        addFolder(folders, o);
    for (const std::string &folder : folders) {
        DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (!dir)
            continue;
        std::vector<std::string> stale;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                continue;
            const std::string candidate = joinPath(folder, entry->d_name);
            for (const std::string &o : owners)
                if (isTemporaryNameOf(candidate, o)) {
                    stale.push_back(candidate);
                    break;
                }
        }
        ::closedir(dir);
        for (const std::string &f : stale)
            if (stateOf(f).ownRegular)
                ::unlink(f.c_str());
    }
}

} // namespace

void setWriteFaults(const WriteFaults *faults)
{
    gFaults = faults;
    gOperations = 0;
}

std::int64_t fileOperationCount()
{
    return gOperations;
}

int countFileOperation()
{
    return operationFault();
}

void reportCommitStep(const char *step)
{
    commitStep(step);
}

void setCommitStepHook(void (*hook)(const char *step))
{
    gStepHook = hook;
}

// ---------------------------------------------------------------- SafeFile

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
    buffered_ = 0;
    if (const WriteFaults *f = faultsFor(path_); f && f->failOnOpen)
        return fail(EACCES);
    struct stat existing;
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return fail(systemError()); // whether a file stands there cannot be told: nothing is written
    // A file the user made read-only (a copy from a CD) is not replaced, whoever runs the
    // program: the folder's permission to rename would otherwise overrule the file's.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(path_.c_str(), W_OK) != 0))
        return fail(EACCES);
    // Only a regular file is replaced: a folder, a pipe or a device stays where it is.
    if (exists && !S_ISREG(existing.st_mode))
        return fail(EINVAL);
    fd_ = createTemporaryNear(path_, tempPath_);
    if (fd_ < 0)
        return fail(systemError());
    tempName_ = tempPath_;
    // The new file keeps the permissions of the old one, or the usual ones of a new file.
    mode_t mode;
    if (exists)
        mode = existing.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    if (!buffer_)
        buffer_.reset(new char[kWriteBufferSize]); // not cleared: the writes fill it
    return true;
}

bool SafeFile::flushBuffer()
{
    if (buffered_ == 0)
        return true;
    const int e = writeAll(fd_, buffer_.get(), buffered_);
    buffered_ = 0;
    return e == 0 || fail(e);
}

bool SafeFile::write(const void *data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return fail(error_ ? error_ : EBADF);
    const char *bytes = static_cast<const char *>(data);
    if (const WriteFaults *f = faultsFor(path_);
        f && f->failAfterBytes >= 0 && written_ + size > static_cast<std::uint64_t>(f->failAfterBytes)) {
        // A disk that fills up takes what fits, then refuses.
        const auto part = static_cast<std::size_t>(static_cast<std::uint64_t>(f->failAfterBytes) - written_);
        if (flushBuffer())
            writeAll(fd_, bytes, part);
        written_ += part;
        return fail(ENOSPC);
    }
    if (size == 0)
        return true;
    written_ += size;
    if (buffered_ + size > kWriteBufferSize && !flushBuffer())
        return false;
    if (size >= kWriteBufferSize / 2) {
        // A large block goes to the disk as it is, without a copy.
        const int e = writeAll(fd_, bytes, size);
        return e == 0 || fail(e);
    }
    std::memcpy(buffer_.get() + buffered_, bytes, size);
    buffered_ += size;
    return true;
}

bool SafeFile::finish()
{
    if (finished_)
        return true;
    if (fd_ < 0 || failed_)
        return fail(error_ ? error_ : EBADF);
    if (!flushBuffer())
        return false;
    if (const WriteFaults *f = faultsFor(path_); f && f->failOnFlush)
        return fail(EIO);
    // The file is complete only when it holds every byte that was written.
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return fail(systemError());
    if (static_cast<std::uint64_t>(st.st_size) != written_)
        return fail(EIO);
    // The contents reach the disk before the name does: without it, a crash after the
    // rename could leave the new name on an empty file.
    if (const int e = syncContents(fd_, path_))
        return fail(e);
    tempIno_ = static_cast<std::uint64_t>(st.st_ino);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(systemError());
    buffer_.reset();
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
    hadPrevious_ = lexists(path_);
    pending_.clear();
    pendingIno_ = 0;
    oldBackupIno_ = (!hadPrevious_ && !backupPath_.empty()) ? inodeOf(backupPath_) : 0;
    if (hadPrevious_ && (needPending || !backupPath_.empty())) {
        const std::string near = backupPath_.empty() ? path_ : backupPath_;
        commitStep("link");
        int e = 0;
        for (int tries = 0; tries < 8 && pending_.empty(); ++tries) {
            const std::string name = randomNameNear(near);
            if ((e = operationFault()) != 0)
                break;
            if (::link(path_.c_str(), name.c_str()) == 0 || (errno != EEXIST && copyFile(path_, name)))
                pending_ = name;
            else
                e = systemError();
        }
        if (!pending_.empty())
            pendingIno_ = inodeOf(pending_);
        if (needPending && pending_.empty())
            return fail(e);
    }
    return true;
}

int SafeFile::replace()
{
    const WriteFaults *f = faultsFor(path_);
    if (f && f->failOnRename)
        return EACCES;
    commitStep("rename");
    if (const int e = renameFile(tempPath_, path_))
        return e;
    tempPath_.clear();
    finished_ = false;
    return 0;
}

int SafeFile::undoReplace()
{
    commitStep("undo");
    if (!hadPrevious_)
        return removeFile(path_);
    if (pending_.empty())
        return 0;
    const int e = renameFile(pending_, path_);
    if (e == 0)
        pending_.clear();
    return e;
}

int SafeFile::settle()
{
    commitStep("backup");
    int e = 0;
    if (!backupPath_.empty()) {
        if (!pending_.empty()) {
            if ((e = renameFile(pending_, backupPath_)) != 0)
                return e; // the previous version stays under its temporary name
            pending_.clear();
        } else if (!hadPrevious_ && oldBackupIno_ != 0)
            e = removeFile(backupPath_);
    }
    dropPending();
    return e;
}

void SafeFile::dropPending()
{
    if (!pending_.empty())
        removeFile(pending_);
    pending_.clear();
}

bool SafeFile::commit()
{
    if (!stage(false))
        return false;
    if (const int e = replace()) {
        dropPending();
        return fail(e);
    }
    settle();
    syncFolderNamed(folderOf(path_));
    return true;
}

void SafeFile::discard()
{
    finished_ = false;
    buffered_ = 0;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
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

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(std::string journalPath)
    : journalPath_(std::move(journalPath))
{ }

Transaction::~Transaction() = default;

SafeFile &Transaction::add(const std::string &path, const std::string &backupPath)
{
    files_.push_back(std::make_unique<SafeFile>(path, backupPath));
    return *files_.back();
}

bool Transaction::writeJournal(char direction)
{
    std::string text = kJournalMagic;
    text += direction;
    text += '\n';
    putField(text, std::to_string(files_.size()));
    for (const auto &f : files_) {
        putField(text, nameInJournal(journalPath_, f->tempName_));
        putField(text, nameInJournal(journalPath_, f->path_));
        putField(text, nameInJournal(journalPath_, f->pending_));
        putField(text, nameInJournal(journalPath_, f->backupPath_));
        putField(text, std::to_string(f->tempIno_));
        putField(text, std::to_string(f->pendingIno_));
        putField(text, std::to_string(f->oldBackupIno_));
    }
    text += "end\n";
    commitStep("journal");
    SafeFile journal(journalPath_);
    if (!journal.open() || !journal.write(text.data(), text.size()) || !journal.finish())
        return false;
    if (journal.replace() != 0)
        return false;
    // The journal's own name reaches the disk before any file it names is renamed; a journal
    // that cannot be made durable is taken away again (a "B" journal stays: it only puts back).
    if (const int e = syncFolderNamed(folderOf(journal.path()))) {
        if (direction == 'F')
            removeFile(journalPath_);
        errno = e;
        return false;
    }
    return true;
}

SafeFile *Transaction::commit()
{
    if (files_.empty())
        return nullptr;
    auto dropAll = [&] {
        for (auto &f : files_)
            f->dropPending();
    };
    if (journalPath_.empty() && files_.size() == 1)
        return files_.front()->commit() ? nullptr : files_.front().get();

    const bool journaled = !journalPath_.empty() && files_.size() > 1;
    std::vector<std::string> folders;
    for (auto &f : files_) {
        if (!f->stage(true)) {
            dropAll();
            return f.get();
        }
        addFolder(folders, f->path_);
        if (!f->backupPath_.empty())
            addFolder(folders, f->backupPath_);
    }
    if (journaled) {
        // Every new file and every previous version is on the disk under its temporary name
        // before the journal says what to do with them.
        for (const std::string &folder : folders)
            if (const int e = syncFolderNamed(folder)) {
                dropAll();
                files_.front()->fail(e);
                return files_.front().get();
            }
        if (!writeJournal('F')) {
            const int e = errno ? errno : EIO;
            dropAll();
            files_.front()->fail(e);
            return files_.front().get();
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (const int e = files_[i]->replace()) {
            // Interrupted from now on, the commit ends with the old versions: the journal
            // says so before the first one is put back.
            bool putBack = !journaled || writeJournal('B');
            for (std::size_t j = 0; j < i; ++j)
                putBack = files_[j]->undoReplace() == 0 && putBack;
            dropAll();
            files_[i]->fail(e);
            for (const std::string &folder : folders)
                syncFolderNamed(folder);
            if (journaled && putBack) {
                commitStep("remove journal");
                removeFile(journalPath_);
            }
            return files_[i].get();
        }
    }
    // Every new file is in place: what follows cannot fail the commit. A previous version
    // that could not reach its backup stays under its temporary name, and the journal stays
    // for the next recover to move it.
    bool settled = true;
    for (auto &f : files_)
        settled = f->settle() == 0 && settled;
    commitStep("sync");
    for (const std::string &folder : folders)
        settled = syncFolderNamed(folder) == 0 && settled;
    if (journaled && settled) {
        // A removal lost in a crash leaves a journal whose renames are all done: the next
        // recover only removes it.
        commitStep("remove journal");
        removeFile(journalPath_);
    }
    return nullptr;
}

Transaction::Recovery Transaction::recover(const std::string &journalPath, const std::vector<Target> &targets)
{
    struct stat st;
    if (::lstat(journalPath.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return failed(journalPath, systemError());
        removeLeftovers(journalPath, targets);
        return {};
    }
    // The journal is read only when it is a regular file of this user, no larger than a
    // commit writes it.
    if (!S_ISREG(st.st_mode))
        return ignored(journalPath, "ce n'est pas un fichier");
    if (st.st_uid != ::geteuid())
        return ignored(journalPath, "il n'appartient pas \xC3\xA0 l'utilisateur");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxJournalBytes)
        return ignored(journalPath, "fichier trop grand");
    const int fd = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(journalPath, systemError());
    struct stat opened;
    std::string text;
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && S_ISREG(opened.st_mode)
        && opened.st_uid == ::geteuid() && static_cast<std::uint64_t>(opened.st_size) <= kMaxJournalBytes;
    if (same) {
        text.resize(static_cast<std::size_t>(opened.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    if (!same)
        return ignored(journalPath, "ce n'est pas un fichier");

    char direction = 0;
    std::vector<JournalEntry> entries;
    if (!parseJournal(text, direction, entries))
        return ignored(journalPath, "journal incomplet ou endommag\xC3\xA9");

    // Only the files of this set, each with its own temporary names, may be named.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        JournalEntry &e = entries[i];
        const auto t = std::find_if(targets.begin(), targets.end(), [&](const Target &x) {
            return nameInJournal(journalPath, SafeFile::targetOf(x.path)) == e.path
                && nameInJournal(journalPath, x.backupPath) == e.backup;
        });
        bool own = t != targets.end();
        for (std::size_t j = 0; own && j < i; ++j)
            own = entries[j].path != e.path;
        if (own) {
            // The temporary names are checked as the journal writes them, beside the names of
            // their files, then placed beside the files themselves.
            const std::string &near = e.backup.empty() ? e.path : e.backup;
            own = isTemporaryNameOf(e.temp, e.path)
                && (e.pending.empty() || isTemporaryNameOf(e.pending, near)) && e.tempIno != 0
                && e.pending.empty() == (e.pendingIno == 0);
            e.path = SafeFile::targetOf(t->path);
            e.backup = t->backupPath;
            e.temp = joinPath(folderOf(e.path), fileNameOf(e.temp));
            if (!e.pending.empty())
                e.pending = joinPath(folderOf(e.backup.empty() ? e.path : e.backup), fileNameOf(e.pending));
        }
        if (!own)
            return ignored(journalPath, "il nomme d'autres fichiers");
    }

    // What each file holds now: its new version still under its temporary name, or already
    // in place (the same inode); its previous version under its temporary name, or in its
    // backup. A file is removed or replaced only when it is the one the commit made.
    struct Plan
    {
        bool tempThere = false, inPlace = false, pendingThere = false, oldBackupThere = false;
    };
    std::vector<Plan> plans(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry &e = entries[i];
        Plan &p = plans[i];
        const FileState temp = stateOf(e.temp), target = stateOf(e.path);
        const FileState pending = e.pending.empty() ? FileState {} : stateOf(e.pending);
        const FileState backup = e.backup.empty() ? FileState {} : stateOf(e.backup);
        for (const FileState *s : { &temp, &target, &pending, &backup })
            if (s->error)
                return failed(journalPath, s->error);
        p.tempThere = temp.ownRegular && temp.ino == e.tempIno;
        p.inPlace = target.exists && target.ino == e.tempIno;
        p.pendingThere = pending.ownRegular && pending.ino == e.pendingIno;
        const bool backupHoldsPrevious = backup.exists && e.pendingIno != 0 && backup.ino == e.pendingIno;
        p.oldBackupThere = backup.exists && e.oldBackupIno != 0 && backup.ino == e.oldBackupIno;
        if (direction == 'F') {
            if (!p.tempThere && !p.inPlace)
                return incomplete(journalPath);
            // The previous version is kept until it reaches its backup.
            if (!e.pending.empty() && !p.pendingThere && !e.backup.empty() && !backupHoldsPrevious)
                return incomplete(journalPath);
        } else if (!p.tempThere && p.inPlace && !e.pending.empty() && !p.pendingThere)
            return incomplete(journalPath); // the previous version to put back is gone
    }

    std::vector<std::string> folders;
    for (const JournalEntry &e : entries) {
        addFolder(folders, e.path);
        if (!e.backup.empty())
            addFolder(folders, e.backup);
    }
    Recovery done;
    if (direction == 'F') {
        done.status = Recovery::Status::Completed;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (plans[i].tempThere)
                if (const int err = renameFile(entries[i].temp, entries[i].path))
                    return failed(journalPath, err);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const JournalEntry &e = entries[i];
            int err = 0;
            if (plans[i].pendingThere)
                err = e.backup.empty() ? removeFile(e.pending) : renameFile(e.pending, e.backup);
            else if (e.pending.empty() && plans[i].oldBackupThere)
                err = removeFile(e.backup); // no previous version: the older backup goes
            if (err)
                return failed(journalPath, err);
        }
    } else {
        done.status = Recovery::Status::RolledBack;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const JournalEntry &e = entries[i];
            const Plan &p = plans[i];
            int err = 0;
            if (p.tempThere) {
                err = removeFile(e.temp); // never put in place
                if (!err && p.pendingThere)
                    err = removeFile(e.pending);
            } else if (p.inPlace) {
                if (p.pendingThere)
                    err = renameFile(e.pending, e.path);
                else if (e.pending.empty())
                    err = removeFile(e.path); // the new file of a commit that found none before
            } else if (p.pendingThere)
                err = removeFile(e.pending);
            if (err)
                return failed(journalPath, err);
        }
    }
    for (const std::string &folder : folders)
        syncFolderNamed(folder);
    if (const int err = removeFile(journalPath))
        return failed(journalPath, err);
    removeLeftovers(journalPath, targets);
    return done;
}

} // namespace tav
