#pragma once
// Crash-safe writing of files, one file or a set of files that belong together.
//
// SafeFile: the new contents of one file go to a temporary file in the same folder
// (".<name>.XXXXXX"), which is flushed to the disk and then renamed over the old file. Until
// the rename, the old file stays whole; a failure at any step removes the temporary file and
// leaves the old one as it was. A backup name may be given: once the new file is in place,
// the backup holds the previous version (an older backup of that name is replaced; it is
// removed when there was no previous version).
//
// Transaction: every write of several files that belong together (a card file and its
// companions, the offerers bank and its index, a student's file and a history record ...)
// goes through one. Its files are written (each a SafeFile), then committed together:
//
//   Transaction t(journalPath);                 // the journal beside the files
//   SafeFile &a = t.add(pathA, backupA);        // open(), write() ... on each
//   SafeFile &b = t.add(pathB);
//   if (!a.open() || !a.write(...)) return a.error();
//   ...
//   if (SafeFile *failed = t.commit()) return failed->error();
//
// commit() finishes every file (flushed to the disk), keeps each previous version under a
// temporary name, then writes the journal, which names the renames still to do, renames
// every new file into place, moves the previous versions to their backups and removes the
// journal. A rename refused while the process runs turns the journal into one that puts the
// old versions back, before they are put back: a failure reported to the caller always
// leaves the old set, files and backups. A process killed at any step leaves the journal;
// Transaction::recover, called by the reader before it reads the set, completes the renames
// (or puts the old versions back) and removes the temporary files left by an interrupted
// write, so that the reader sees the whole old set or the whole new one.
//
// The journal names its files relative to its own folder (a folder renamed, or opened
// through a symbolic link, keeps its meaning), and records which file each temporary name
// held. It is followed only when it is a regular file of the user who runs the program,
// complete to its end line, no larger than a commit writes, and names only the targets the
// reader gives with their own temporary names; following it never deletes a file that is
// not one of those temporary files or a file the interrupted commit itself put in place.
// Anything else is left alone and reported.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class SafeFile
{
public:
    explicit SafeFile(std::string path, std::string backupPath = {});
    ~SafeFile(); // discards the temporary file unless committed
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary file; false when the folder does not allow it.
    bool open();
    // Appends bytes to the new contents; they go to the disk a large buffer at a time.
    bool write(const void *data, std::size_t size);
    // Flushes the new contents to the disk and closes the temporary file.
    bool finish();
    // Finishes when not done yet, moves the old version to the backup and renames the new
    // file into place (a transaction of one file, without a journal).
    bool commit();
    // The file a save of `path` replaces: the file a symbolic link points to (the link stays).
    static std::string targetOf(const std::string &path);
    // Removes the temporary file; the old file stays.
    void discard();

    // The file replaced (a symbolic link followed) and its backup.
    const std::string &path() const { return path_; }
    const std::string &backupPath() const { return backupPath_; }
    // The system error of the step that failed (0 when none).
    int error() const { return error_; }

private:
    friend class Transaction;
    bool fail(int error);
    bool flushBuffer();
    // The steps of a commit: finish and keep the old version under a temporary name (when
    // `needPending`, failing when it cannot be kept), rename the new file into place, put
    // the old version back, move it to the backup, drop it.
    bool stage(bool needPending);
    int replace();
    int undoReplace();
    int settle();
    void dropPending();

    std::string path_;
    std::string backupPath_;
    std::string tempPath_;
    std::string tempName_; // the temporary name of the new file, kept for the journal once renamed
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_; // the new contents not yet written to the temporary file
    std::size_t buffered_ = 0;
    std::string pending_; // the previous version, linked under a temporary name during a commit
    bool hadPrevious_ = false;
    std::uint64_t tempIno_ = 0; // the inode of the new file (its temporary name, then its own)
    std::uint64_t pendingIno_ = 0; // the inode of the previous version kept under pending_
    std::uint64_t oldBackupIno_ = 0; // without a previous version: the backup a commit removes
    std::uint64_t written_ = 0;
    int error_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

// Files written and put in place together (see above).
class Transaction
{
public:
    // `journalPath`: where the journal stands while the files are put in place, in the
    // folder of the files; empty for a transaction of one file, whose single rename needs none.
    explicit Transaction(std::string journalPath = {});
    ~Transaction(); // discards the temporary files unless committed
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // A file of the transaction, put in place in the order of the calls; the SafeFile
    // answered lives as long as the transaction.
    SafeFile &add(const std::string &path, const std::string &backupPath = {});
    // Puts every file in place, all or nothing. Answers the file that failed (its error()
    // tells why; every file and backup is then as it was), or null once the new set is in
    // place. A failure after every new file is in place (the move of a previous version to
    // its backup, the removal of the journal) is not one: the journal is then left for the
    // next recover to finish.
    SafeFile *commit();

    // A file the journal of a set may name, with its backup (empty: none), as the reader
    // finds it on disk.
    struct Target
    {
        std::string path;
        std::string backupPath;
    };

    struct Recovery
    {
        enum class Status
        {
            Clean, // no journal: nothing was interrupted
            Completed, // an interrupted commit was completed: the new set is in place
            RolledBack, // an interrupted commit was undone: the old set is in place
            Ignored, // a journal not followed (not the user's, damaged, naming other files): left alone
            Incomplete, // the temporary files the journal names are not all there: nothing done
            Failed, // the journal could not be read, or a rename it asks was refused
        };
        Status status = Status::Clean;
        int error = 0; // the system error when Failed
        // When Ignored, Incomplete or Failed: what happened, in French (UTF-8), for the user.
        std::string message;
        // Whether the set may be read: Clean, Completed, RolledBack, and Ignored (whose files
        // were not touched by the journal).
        bool readable() const { return status != Status::Incomplete && status != Status::Failed; }
    };

    // Before a set is read: follows the journal at `journalPath` an interrupted commit left,
    // when it names only `targets` (and their backups) with their temporary names, then
    // removes the temporary files of the targets, their backups and the journal that an
    // interrupted write left (when no journal stays). One listing of each folder.
    static Recovery recover(const std::string &journalPath, const std::vector<Target> &targets);

    // The largest journal a commit writes: a larger file at a journal's name is refused unread.
    static constexpr std::size_t kMaxJournalBytes = 64 * 1024;

private:
    bool writeJournal(char direction);

    std::string journalPath_;
    std::vector<std::unique_ptr<SafeFile>> files_;
};

// Writes a whole file through a SafeFile.
bool writeFileSafely(
    const std::string &path, const void *data, std::size_t size, const std::string &backupPath = {});

// Faults injected into the SafeFile operations, so that tests can simulate a full disk,
// a failing flush or a refused rename without producing them.
struct WriteFaults
{
    std::string onlyFor; // file name (without folder) the faults apply to; empty: every file
    std::int64_t failAfterBytes = -1; // a write that would pass this many bytes fails (no space left)
    bool failOnOpen = false; // the temporary file cannot be created (no permission)
    bool failOnFlush = false;
    bool failOnRename = false;
    bool failOnSync = false; // the flush of the new file to the disk (fsync) fails
    // The file operation of that number (from 1, counted from the installation of the
    // faults, whatever the file) fails with EIO: the creation of a temporary file, each
    // write to the disk, each sync of a file or folder, each link, copy, rename and removal.
    std::int64_t failOperation = 0;
    // The process kills itself (SIGKILL) just before the file operation of that number, so
    // that a test can interrupt a writer between any two of its operations.
    std::int64_t killAtOperation = 0;
};

// Installs the faults for the files written from now on; nullptr removes them. The count
// of file operations starts again at each installation.
void setWriteFaults(const WriteFaults *faults);
// The number of file operations since the faults were last installed (or removed).
std::int64_t fileOperationCount();
// Counts a file operation made outside SafeFile (a record written in place, its sync, a
// change of size, a creation) with those of SafeFile, so that the faults above reach it:
// EIO when it is the operation to fail (the process is killed before the one to kill), else 0.
int countFileOperation();

// Called before each step of a commit that changes the folder (each link, rename and
// removal, the journal's writing and removal, each step that puts an old version back), so
// that a test can interrupt a commit at every step. Null: no hook.
void setCommitStepHook(void (*hook)(const char *step));
// A step of a commit made outside SafeFile (a record written in place by a transaction of
// records), seen by the same hook.
void reportCommitStep(const char *step);

class ScopedWriteFaults
{
public:
    explicit ScopedWriteFaults(const WriteFaults &faults)
        : faults_(faults)
    {
        setWriteFaults(&faults_);
    }
    ~ScopedWriteFaults() { setWriteFaults(nullptr); }
    ScopedWriteFaults(const ScopedWriteFaults &) = delete;
    ScopedWriteFaults &operator=(const ScopedWriteFaults &) = delete;

private:
    WriteFaults faults_;
};

} // namespace tav
