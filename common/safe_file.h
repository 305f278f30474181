#pragma once
// Crash-safe replacement of a file: the new contents go to a temporary file in the same
// folder, which is flushed to the disk and then renamed over the old file. Until the
// rename, the old file stays whole; a failure at any step removes the temporary file and
// leaves the old one as it was. A backup name may be given: once the new file is in
// place, the backup holds the previous version (an older backup of that name is replaced;
// it is removed when there was no previous version).
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
    bool write(const void *data, std::size_t size);
    // Flushes the new contents to the disk and closes the temporary file.
    bool finish();
    // Finishes when not done yet, moves the old version to the backup and renames the new
    // file into place.
    bool commit();
    // Puts several files in place together: all are finished, then each replaces its old
    // version; when one of them cannot, those already in place get their old version back,
    // so that a failure leaves every file and every backup as it was. The backups take the
    // old versions only once every file is in place, and each folder is flushed once.
    // Answers the file that failed (its error() tells why), or null.
    static SafeFile *commitTogether(const std::vector<SafeFile *> &files);
    // The same, crash-safe as a set: once every new file is complete on the disk, a journal
    // at `journalPath` names the renames still to do, and is removed when they are done. A
    // process killed between two renames leaves the journal, and completeJournal (at the
    // next open of these files) finishes the renames, so that the set is the new one whole.
    // A rename refused while the process runs turns the journal into one that puts the old
    // versions back before they are put back, so that an interruption then ends old.
    static SafeFile *commitTogether(const std::vector<SafeFile *> &files, const std::string &journalPath);
    // Completes (or undoes) the renames a journal left by an interrupted commitTogether names,
    // then removes it. `targets` are the files (with their backups) the journal may name: a
    // journal naming anything else is ignored and removed. Answers 0 (also when there is no
    // journal), or the system error of a rename that failed (the journal then stays).
    struct JournalTarget
    {
        std::string path;
        std::string backupPath;
    };
    static int completeJournal(const std::string &journalPath, const std::vector<JournalTarget> &targets);
    // Removes the temporary files an interrupted write of `path` (or of its backup) left in
    // its folder: ".<name>.XXXXXX".
    static void removeLeftovers(const std::string &path);
    // The file a save of `path` replaces: the file a symbolic link points to (the link stays).
    static std::string targetOf(const std::string &path);
    // Removes the temporary file; the old file stays.
    void discard();

    const std::string &path() const { return path_; }
    // The system error of the step that failed (0 when none).
    int error() const { return error_; }

private:
    bool fail(int error);
    // The steps of a commit: finish and keep the old version under a temporary name (when
    // `needPending`, failing when it cannot be kept), rename the new file into place, put
    // the old version back, move it to the backup, drop it.
    bool stage(bool needPending);
    int replace();
    static bool writeJournal(
        const std::vector<SafeFile *> &files, const std::string &journalPath, char direction);
    void undoReplace();
    void settle();
    void dropPending();

    std::string path_;
    std::string backupPath_;
    std::string tempPath_;
    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> buffer_; // the write buffer of file_, freed after it is closed
    std::string pending_; // the previous version, linked under a temporary name during a commit
    bool hadPrevious_ = false;
    std::uint64_t written_ = 0;
    int error_ = 0;
    bool failed_ = false;
    bool finished_ = false;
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
};

// Called before each step of a commit that changes the folder (each link, rename and
// removal, the journal's writing and removal), so that a test can interrupt a commit at
// every step. Null: no hook.
void setCommitStepHook(void (*hook)(const char *step));

// Installs the faults for the files written from now on; nullptr removes them.
void setWriteFaults(const WriteFaults *faults);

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
