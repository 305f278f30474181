#include "common/safe_file.h"

#include "common/file_lookup.h"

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

SafeFile::SafeFile(std::string path, std::string backupPath)
    : path_(std::move(path))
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
    if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0)
        return fail(errno);
    if (const WriteFaults *f = faultsFor(path_); f && f->failOnFlush)
        return fail(EIO);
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
