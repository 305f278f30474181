#include "common/in_place_transaction.h"

#include "common/file_io.h"
#include "common/file_lookup.h"
#include "common/record_write.h"
#include "common/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tav {
namespace {

// The journal: a first line "tavorne-journal-en-place 1", a line "F" (the changes are to be
// written) or "B" (the old bytes are to be put back), the number of changes, then for each
// change its file, offset, size before, whether the file existed (1) or is created by the
// commit (0), old bytes and new bytes, and a last line "end".
// Texts and bytes are written as their length, ":" and themselves; numbers in decimal.
constexpr const char *kMagic = "tavorne-journal-en-place 1\n";

struct Entry
{
    std::string name; // relative to the journal's folder
    std::uint64_t offset = 0;
    std::uint64_t sizeBefore = 0;
    bool existed = true; // false: the commit creates the file
    std::vector<std::uint8_t> before; // the bytes of [offset, offset + new size) the file had
    std::vector<std::uint8_t> bytes;
};

int lastError()
{
    return errno != 0 ? errno : EIO;
}

void putBytes(std::string &out, const void *data, std::size_t size)
{
    out += std::to_string(size);
    out += ':';
    out.append(static_cast<const char *>(data), size);
    out += '\n';
}

void putNumber(std::string &out, std::uint64_t n)
{
    out += std::to_string(n);
    out += '\n';
}

std::string encode(char direction, const std::vector<Entry> &entries)
{
    std::string text = kMagic;
    text += direction;
    text += '\n';
    putNumber(text, entries.size());
    for (const Entry &e : entries) {
        putBytes(text, e.name.data(), e.name.size());
        putNumber(text, e.offset);
        putNumber(text, e.sizeBefore);
        putNumber(text, e.existed ? 1 : 0);
        putBytes(text, e.before.data(), e.before.size());
        putBytes(text, e.bytes.data(), e.bytes.size());
    }
    text += "end\n";
    return text;
}

class Reader
{
public:
    explicit Reader(const std::string &text)
        : text_(text)
    { }
    bool number(std::uint64_t &n, char end = '\n')
    {
        n = 0;
        std::size_t digits = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            if (++digits > 19)
                return false;
            n = n * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        }
        if (digits == 0 || at_ >= text_.size() || text_[at_] != end)
            return false;
        ++at_;
        return true;
    }
    bool bytes(std::string &out)
    {
        std::uint64_t n = 0;
        if (!number(n, ':') || n > text_.size() - at_ || text_.size() - at_ - n < 1 || text_[at_ + n] != '\n')
            return false;
        out.assign(text_, at_, n);
        at_ += n + 1;
        return true;
    }
    bool bytes(std::vector<std::uint8_t> &out)
    {
        std::string s;
        if (!bytes(s))
            return false;
        out.assign(s.begin(), s.end());
        return true;
    }
    bool literal(const std::string &s)
    {
        if (text_.compare(at_, s.size(), s) != 0)
            return false;
        at_ += s.size();
        return true;
    }
    bool atEnd() const { return at_ == text_.size(); }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skip() { ++at_; }

private:
    const std::string &text_;
    std::size_t at_ = 0;
};

bool decode(const std::string &text, char &direction, std::vector<Entry> &entries, std::size_t maxChanges)
{
    Reader r(text);
    if (!r.literal(kMagic))
        return false;
    direction = r.peek();
    if (direction != 'F' && direction != 'B')
        return false;
    r.skip();
    std::uint64_t count = 0;
    if (!r.literal("\n") || !r.number(count) || count == 0 || count > maxChanges)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry e;
        std::uint64_t existed = 0;
        if (!r.bytes(e.name) || !r.number(e.offset) || !r.number(e.sizeBefore) || !r.number(existed)
            || existed > 1 || !r.bytes(e.before) || !r.bytes(e.bytes) || e.before.size() > e.bytes.size()
            || (existed == 0 && (e.sizeBefore != 0 || !e.before.empty())))
            return false;
        e.existed = existed == 1;
        entries.push_back(std::move(e));
    }
    return r.literal("end\n") && r.atEnd();
}

// The name of `path` relative to the folder `folder` (both taken from the current folder).
std::string relativeTo(const std::string &folder, const std::string &path)
{
    if (folderOf(path) == folder)
        return fileNameOf(path);
    std::error_code ec;
    const std::filesystem::path from = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
    const std::filesystem::path to = std::filesystem::absolute(path, ec);
    return to.lexically_normal().lexically_relative(from.lexically_normal()).string();
}

void syncFolder(const std::string &path)
{
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int writeJournal(const std::string &journalPath, char direction, const std::vector<Entry> &entries)
{
    if (const int e = fileOperationFault("journal", journalPath))
        return e;
    const std::string text = encode(direction, entries);
    SafeFile journal(journalPath);
    if (journal.open() && journal.write(text.data(), text.size()) && journal.commit())
        return 0;
    return journal.error() ? journal.error() : EIO;
}

int removeJournal(const std::string &journalPath)
{
    reportCommitStep("remove journal");
    if (const int e = fileOperationFault("remove journal", journalPath))
        return e;
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
        return lastError();
    syncFolder(journalPath);
    return 0;
}

// One file of a commit, opened for writing.
struct OpenTarget
{
    FilePtr file;
    int fd() const { return fileno(file.get()); }
};

int openTarget(const std::string &path, OpenTarget &target, std::uint64_t &size)
{
    if (const int e = fileOperationFault("open", path))
        return e;
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    target.file = std::move(opened.file);
    size = opened.size;
    return 0;
}

// Creates a file a commit makes (never over one that exists) and opens it for writing.
int createTarget(const std::string &path, OpenTarget &target)
{
    if (const int e = fileOperationFault("create", path))
        return e;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return lastError();
    std::FILE *f = ::fdopen(fd, "r+b");
    if (!f) {
        const int e = lastError();
        ::close(fd);
        ::unlink(path.c_str());
        return e;
    }
    target.file.reset(f);
    syncFolder(path);
    return 0;
}

// The bytes of [offset, offset + size) the file holds (fewer past its end).
int readBefore(int fd, std::uint64_t fileSize, std::uint64_t offset, std::size_t size,
    std::vector<std::uint8_t> &out, const std::string &path)
{
    out.clear();
    if (offset >= fileSize)
        return 0;
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize - offset)));
    if (readFaultOnRead(path))
        return EIO;
    if (const int e = fileOperationFault("pread", path))
        return e;
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        if (n <= 0)
            return n < 0 ? lastError() : EIO;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

// Puts back what one change replaced: its old bytes, and the file's old size when the
// change made it longer.
int putBack(int fd, const Entry &e, const std::string &path)
{
    if (!e.existed) {
        // The file the commit made goes again.
        if (const int err = fileOperationFault("unlink", path))
            return err;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return lastError();
        syncFolder(path);
        return 0;
    }
    if (!e.before.empty()) {
        if (const int err = fileOperationFault("pwrite", path))
            return err;
        errno = 0;
        const ssize_t n = ::pwrite(fd, e.before.data(), e.before.size(), static_cast<off_t>(e.offset));
        if (n < 0 || static_cast<std::size_t>(n) != e.before.size())
            return n < 0 ? lastError() : ENOSPC;
    }
    if (e.offset + e.bytes.size() > e.sizeBefore) {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return lastError();
        // Only the length this change added is taken off.
        if (static_cast<std::uint64_t>(st.st_size) > e.sizeBefore
            && static_cast<std::uint64_t>(st.st_size) <= e.offset + e.bytes.size())
            return resizeFile(fd, e.sizeBefore, path);
    }
    return syncFileContents(fd, path);
}

// Removes the temporary files a journal being written when the process ended left
// ("." + its name + "." + six characters): regular files of this user only.
void removeJournalLeftovers(const std::string &journalPath)
{
    const std::string folder = folderOf(journalPath);
    const std::string prefix = "." + fileNameOf(journalPath) + ".";
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(joinPath(folder, name));
    }
    ::closedir(dir);
    for (const std::string &f : stale) {
        struct stat st;
        if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(f.c_str());
    }
}

} // namespace

InPlaceResult commitInPlace(const std::vector<InPlaceChange> &changes, const std::string &journalPath)
{
    InPlaceResult result;
    std::vector<OpenTarget> targets(changes.size());
    std::vector<Entry> entries(changes.size());
    const std::string journalFolder = folderOf(journalPath);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const InPlaceChange &c = changes[i];
        Entry &e = entries[i];
        e.name = relativeTo(journalFolder, c.path);
        e.offset = c.offset;
        e.bytes = c.bytes;
        if (c.mayCreate && fileKind(c.path) == FileOpenStatus::Missing) {
            e.existed = false; // created once the journal names it
            continue;
        }
        int err = openTarget(c.path, targets[i], e.sizeBefore);
        if (err == 0)
            err = readBefore(targets[i].fd(), e.sizeBefore, c.offset, c.bytes.size(), e.before, c.path);
        if (err != 0) {
            result.error = err;
            result.failedPath = c.path;
            return result;
        }
    }
    const bool journaled = changes.size() > 1;
    if (journaled)
        if (const int err = writeJournal(journalPath, 'F', entries)) {
            ::unlink(journalPath.c_str());
            result.error = err;
            result.failedPath = journalPath;
            return result;
        }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const InPlaceChange &c = changes[i];
        reportCommitStep("write in place");
        int err = entries[i].existed ? 0 : createTarget(c.path, targets[i]);
        if (err == 0)
            err = writeRecordAt(targets[i].fd(), c.offset, c.bytes.data(), c.bytes.size(), c.path);
        if (err == 0) {
            reportCommitStep("synced in place");
            continue;
        }
        result.error = err;
        result.failedPath = c.path;
        // Interrupted from now on, the transaction ends with the old bytes.
        bool putBackWhole = !journaled || writeJournal(journalPath, 'B', entries) == 0;
        for (std::size_t j = i + 1; j-- > 0;)
            if (targets[j].file) // a file not created yet has nothing to put back
                putBackWhole = putBack(targets[j].fd(), entries[j], changes[j].path) == 0 && putBackWhole;
        // A journal that could not put everything back stays for the next open.
        if (journaled && putBackWhole)
            removeJournal(journalPath);
        return result;
    }
    if (journaled)
        removeJournal(journalPath);
    return result;
}

InPlaceJournalOutcome completeInPlaceJournal(const std::string &journalPath,
    const InPlaceChangeCheck &allowed, std::size_t maxChanges, std::size_t maxChangeSize)
{
    InPlaceJournalOutcome outcome;
    removeJournalLeftovers(journalPath);
    struct stat st;
    if (::lstat(journalPath.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return outcome;
        outcome.state = InPlaceJournalState::Failed;
        outcome.error = lastError();
        return outcome;
    }
    outcome.state = InPlaceJournalState::NotFollowed;
    // Larger than any journal a commit writes: refused unread.
    const std::uint64_t largest = 64 + maxChanges * (4 * 24 + 4096 + 2 * maxChangeSize);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || static_cast<std::uint64_t>(st.st_size) > largest)
        return outcome;
    std::vector<std::uint8_t> raw;
    int error = 0;
    if (readWholeFile(journalPath, raw, error) != FileOpenStatus::Ok) {
        outcome.state = InPlaceJournalState::Failed;
        outcome.error = error ? error : EIO;
        return outcome;
    }
    const std::string text(raw.begin(), raw.end());
    char direction = 0;
    std::vector<Entry> entries;
    if (!decode(text, direction, entries, maxChanges))
        return outcome;
    const std::string folder = folderOf(journalPath);
    for (const Entry &e : entries)
        if (e.name.empty() || e.name.front() == '/' || e.bytes.size() > maxChangeSize
            || !allowed(joinPath(folder, e.name), e.offset, e.bytes.size()))
            return outcome;

    // Each file it names holds what the journal says it held before, or what it was to
    // hold after: a journal that describes other contents is not this commit's.
    for (const Entry &e : entries) {
        const std::string path = joinPath(folder, e.name);
        if (fileKind(path) == FileOpenStatus::Missing)
            continue;
        OpenedFile opened = openRegularFile(path);
        if (opened.status != FileOpenStatus::Ok)
            return outcome;
        std::vector<std::uint8_t> now;
        if (readBefore(fileno(opened.file.get()), opened.size, e.offset, e.bytes.size(), now, path) != 0)
            return outcome;
        // A file the commit created is empty or holds the new bytes.
        if (now != e.bytes && !(now == e.before && opened.size == e.sizeBefore))
            return outcome;
        if (!e.existed && opened.size != 0 && opened.size != e.offset + e.bytes.size())
            return outcome;
    }

    for (const Entry &e : entries) {
        const std::string path = joinPath(folder, e.name);
        OpenTarget target;
        std::uint64_t size = 0;
        int err = 0;
        if (fileKind(path) == FileOpenStatus::Missing) {
            // A file the commit was to create is made now; one that was there and is gone
            // has nothing left to complete.
            if (direction == 'B' || e.existed)
                continue;
            err = createTarget(path, target);
        } else
            err = openTarget(path, target, size);
        if (err == 0)
            err = direction == 'F'
                ? writeRecordAt(target.fd(), e.offset, e.bytes.data(), e.bytes.size(), path)
                : putBack(target.fd(), e, path);
        if (err != 0) {
            outcome.state = InPlaceJournalState::Failed;
            outcome.error = err;
            return outcome;
        }
    }
    if (const int err = removeJournal(journalPath)) {
        outcome.state = InPlaceJournalState::Failed;
        outcome.error = err;
        return outcome;
    }
    outcome.state = direction == 'F' ? InPlaceJournalState::Completed : InPlaceJournalState::PutBack;
    return outcome;
}

} // namespace tav
