#pragma once
// Small helpers for the binary files of fixed-size records: a FILE handle that closes
// itself, the opening of a regular file without blocking, and the reading of a whole file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tav {

struct FileCloser
{
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class FileOpenStatus
{
    Ok,
    Missing, // no such file (ENOENT): the only case in which a file may be created
    Unreadable, // it exists but cannot be opened (permission, I/O error...)
    NotRegular, // a folder, a device, a pipe: never read, never replaced
};

struct OpenedFile
{
    FileOpenStatus status = FileOpenStatus::Missing;
    FilePtr file; // set when Ok
    std::uint64_t size = 0; // the size checked at the open; readers read no more
    int error = 0; // the system error when not Ok
};

// Opens a regular file for reading (or for reading and writing). The open never waits
// (a named pipe without a writer does not block it); whatever is not a regular file is
// refused without being read.
OpenedFile openRegularFile(const std::string &path, bool forUpdate = false);

// Whether a regular file exists at path (a folder, a device or a pipe is not one).
bool regularFileExists(const std::string &path);
// What the path names: Ok (a regular file), Missing (ENOENT only), Unreadable (stat refused
// for any other reason: a loop of symbolic links, a permission ...) or NotRegular.
FileOpenStatus fileKind(const std::string &path);
// The size of the regular file at path; 0 when there is none (or it cannot be told).
std::uint64_t fileSizeOf(const std::string &path);

enum class WholeFileRead
{
    Ok,
    Missing,
    Error // unreadable, not a regular file, or a read that failed
};

// Reads every byte of a regular file, no more than the size it had when it was opened.
WholeFileRead readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes);
// The same, telling what happened at the open (Unreadable, NotRegular...) and the system error.
FileOpenStatus readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes, int &error);

// Why a file could not be written, in the user's words (UTF-8): "Disque plein",
// "Accès refusé" or "Erreur d'écriture".
std::string writeErrorText(int error);

// Faults injected into the opening of files for reading, so that tests can make an existing
// file unreadable whatever the user the tests run as.
struct ReadFaults
{
    std::string onlyFor; // file name (without folder) the fault applies to; empty: every file
    bool failOnOpen = false; // the open is refused (EACCES)
    bool failOnRead = false; // the reads of the file fail (EIO) after the open
    bool failOnUpdate = false; // the writes into the file opened for update fail (ENOSPC)
};
void setReadFaults(const ReadFaults *faults);
// Whether a read fault asks the reads of this file to fail.
bool readFaultOnRead(const std::string &path);
// Whether a fault asks the writes into this file (opened for update) to fail; errno is
// then set to ENOSPC.
bool updateFault(const std::string &path);

class ScopedReadFaults
{
public:
    explicit ScopedReadFaults(const ReadFaults &faults)
        : faults_(faults)
    {
        setReadFaults(&faults_);
    }
    ~ScopedReadFaults() { setReadFaults(nullptr); }
    ScopedReadFaults(const ScopedReadFaults &) = delete;
    ScopedReadFaults &operator=(const ScopedReadFaults &) = delete;

private:
    ReadFaults faults_;
};

} // namespace tav
