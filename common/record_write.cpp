/*
 * Wraps pwrite, ftruncate and fsync on an open descriptor so that each answers 0 or a system
 * error. Each operation first goes through fileOperationFault, which can make it fail before the
 * system call runs, and a successful write or resize ends in syncFileContents.
 */
#include "common/record_write.h"

#include "common/file_io.h"
#include "common/safe_file.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace tav {
namespace {

FileOperationHook gHook = nullptr;

int lastError()
{
    // Never 0, so a failed call that left errno at 0 is not taken for success.
    return errno != 0 ? errno : EIO;
}

} // namespace

void setFileOperationHook(FileOperationHook hook)
{
    gHook = hook;
}

int fileOperationFault(const char *operation, const std::string &path)
{
    // Counted with the file operations of SafeFile, so that the same faults reach both.
    int e = countFileOperation();
    if (e == 0 && gHook)
        e = gHook(operation, path);
    if (e != 0)
        errno = e;
    return e;
}

int syncFileContents(int fd, const std::string &path)
{
    if (const int e = fileOperationFault("fsync", path))
        return e;
    errno = 0;
    return ::fsync(fd) == 0 ? 0 : lastError();
}

int writeRecordAt(int fd, std::uint64_t offset, const void *data, std::size_t size, const std::string &path)
{
    if (updateFault(path))
        return ENOSPC;
    if (const int e = fileOperationFault("pwrite", path))
        return e;
    errno = 0;
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0)
        return lastError();
    // A short count sets no errno, so the error is chosen here; the rest is not written by a
    // second call.
    if (static_cast<std::size_t>(n) != size)
        return ENOSPC;
    return syncFileContents(fd, path);
}

int resizeFile(int fd, std::uint64_t size, const std::string &path)
{
    if (const int e = fileOperationFault("ftruncate", path))
        return e;
    errno = 0;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return lastError();
    return syncFileContents(fd, path);
}

} // namespace tav
