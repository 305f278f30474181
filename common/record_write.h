#pragma once
// Records written in place into a file of fixed-size records: each record goes out with
// one positioned write and reaches the disk (fsync) before the write answers, so that an
// interruption never leaves part of a record, and a record reported written is on the disk.
// Several records that belong together in several files are one InPlaceTransaction
// (common/in_place_transaction.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace tav {

// Writes `size` bytes at `offset` of the open file `fd` (the file at `path`) with one
// positioned write, then flushes the file to the disk. 0, or the system error (a write
// that takes fewer bytes is a full disk).
int writeRecordAt(int fd, std::uint64_t offset, const void *data, std::size_t size, const std::string &path);
// Flushes the file to the disk: 0, or the system error.
int syncFileContents(int fd, const std::string &path);
// Sets the size of the open file (a longer file reads as zero bytes past its old end) and
// flushes it to the disk: 0, or the system error.
int resizeFile(int fd, std::uint64_t size, const std::string &path);

// Called before each file operation of the in-place writers (each open for writing,
// creation, positioned write, sync, size change, journal write and removal), with the
// operation's name and the file. A test hook answers a system error to make that operation
// fail as the disk would, or 0 to let it run; it may also end the process there. Null: no hook.
using FileOperationHook = int (*)(const char *operation, const std::string &path);
void setFileOperationHook(FileOperationHook hook);
// The error this operation is to fail with: the faults of SafeFile's file operations
// (WriteFaults, with which it is counted), then the hook; 0 when none. errno is set to it.
int fileOperationFault(const char *operation, const std::string &path);

} // namespace tav
