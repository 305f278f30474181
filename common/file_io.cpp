/*
 * Opens, measures and reads regular files, and reports folders, devices and missing files as
 * separate states. openRegularFile does the checked opening, and both forms of readWholeFile build
 * on it. A process-wide pointer to a ReadFaults object can make chosen files fail on open, read or
 * update; the open and read paths consult it themselves, whereas updateFault has to be asked by
 * the code that writes.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tav {
namespace {

// Not owned: the object given to setReadFaults must stay alive until another pointer or null
// replaces it. Access is not synchronised between threads.
const ReadFaults *gReadFaults = nullptr;

// Returns the active faults when they apply to this path, otherwise null. An empty onlyFor applies
// to every path; otherwise it is compared with the last path component, so "a.bin" matches
// "/data/a.bin".
const ReadFaults *readFaultsFor(const std::string &path)
{
    if (!gReadFaults)
        return nullptr;
    if (!gReadFaults->onlyFor.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name != gReadFaults->onlyFor)
            return nullptr;
    }
    return gReadFaults;
}

} // namespace

void setReadFaults(const ReadFaults *faults)
{
    gReadFaults = faults;
}

bool readFaultOnRead(const std::string &path)
{
    const ReadFaults *f = readFaultsFor(path);
    return f && f->failOnRead;
}

bool updateFault(const std::string &path)
{
    const ReadFaults *f = readFaultsFor(path);
    if (!f || !f->failOnUpdate)
        return false;
    // Sets errno as a full disk would, so a caller can handle it like a real failed write. When
    // the answer is false errno is left alone.
    errno = ENOSPC;
    return true;
}

FileOpenStatus fileKind(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? FileOpenStatus::Missing : FileOpenStatus::Unreadable;
    return S_ISREG(st.st_mode) ? FileOpenStatus::Ok : FileOpenStatus::NotRegular;
}

std::uint64_t fileSizeOf(const std::string &path)
{
    struct stat st;
    // The result 0 covers an empty file as well as a missing or non-regular one; use fileKind to
    // tell them apart.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool regularFileExists(const std::string &path)
{
    return fileKind(path) == FileOpenStatus::Ok;
}

OpenedFile openRegularFile(const std::string &path, bool forUpdate)
{
    OpenedFile out;
    if (path.empty()) {
        out.error = ENOENT;
        return out;
    }
    // Look first: a folder or a device is refused without being opened.
    const FileOpenStatus kind = fileKind(path);
    if (kind != FileOpenStatus::Ok) {
        out.status = kind;
        // For Unreadable, errno still holds what stat left in fileKind, so no other system call
        // may come between the two.
        out.error = kind == FileOpenStatus::Missing ? ENOENT
                                                    : (kind == FileOpenStatus::NotRegular ? EINVAL : errno);
        if (out.error == 0)
            out.error = EIO;
        return out;
    }
    // Tested after the kind, so a missing file is still reported as Missing even when an open
    // fault is set for its name.
    if (const ReadFaults *f = readFaultsFor(path); f && f->failOnOpen) {
        out.status = FileOpenStatus::Unreadable;
        out.error = EACCES;
        return out;
    }
    // O_NONBLOCK: a pipe put in the file's place between the look and the open does not
    // block the open; the type is checked again on what was opened.
    const int fd = ::open(path.c_str(), (forUpdate ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.error = errno ? errno : EIO;
        out.status = out.error == ENOENT ? FileOpenStatus::Missing
            : out.error == EISDIR        ? FileOpenStatus::NotRegular
                                         : FileOpenStatus::Unreadable;
        return out;
    }
    struct stat st;
    // fstat looks at the descriptor and not at the path, so the type and size belong to the file
    // really opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        out.status = FileOpenStatus::NotRegular;
        out.error = EINVAL;
        return out;
    }
    // The non-blocking flag served only the open; it is removed so that later reads behave
    // normally.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE *f = ::fdopen(fd, forUpdate ? "r+b" : "rb");
    if (!f) {
        // The error is saved before close, which may change errno. The descriptor is closed by
        // hand because no stream has taken it over.
        out.error = errno ? errno : EIO;
        ::close(fd);
        out.status = FileOpenStatus::Unreadable;
        return out;
    }
    out.file.reset(f);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.status = FileOpenStatus::Ok;
    return out;
}

FileOpenStatus readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes, int &error)
{
    bytes.clear();
    error = 0;
    OpenedFile opened = openRegularFile(path);
    if (opened.status != FileOpenStatus::Ok) {
        error = opened.error;
        return opened.status;
    }
    // The size checked at the open bounds what is read: a file that grows while it is read
    // does not fill the memory.
    bytes.resize(static_cast<std::size_t>(opened.size));
    std::size_t got = 0;
    // fread may return less than asked, so reading goes on until the buffer is full or a call
    // returns nothing, at end of file or on an error; ferror below tells these two apart.
    while (got < bytes.size()) {
        const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, opened.file.get());
        if (n == 0)
            break;
        got += n;
    }
    if (std::ferror(opened.file.get()) || readFaultOnRead(path)) {
        // A failed read hands back no partial data: the bytes are emptied along with the error.
        bytes.clear();
        error = EIO;
        return FileOpenStatus::Unreadable;
    }
    bytes.resize(got); // a file that shrank gives what it still held
    return FileOpenStatus::Ok;
}

std::string writeErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "Disque plein";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Acc\xC3\xA8s refus\xC3\xA9";
    default:
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the "c" of "criture" would become part of \xA9.
        return "Erreur d'\xC3\xA9"
               "criture";
    }
}

// Reduces the detailed status to three results: a folder or device and an unreadable file both
// become Error, and the error number is dropped.
WholeFileRead readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes)
{
    int error = 0;
    switch (readWholeFile(path, bytes, error)) {
    case FileOpenStatus::Ok:
        return WholeFileRead::Ok;
    case FileOpenStatus::Missing:
        return WholeFileRead::Missing;
    default:
        return WholeFileRead::Error;
    }
}

} // namespace tav
