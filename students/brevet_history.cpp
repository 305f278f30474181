#include "students/brevet_history.h"

#include "common/file_io.h"

#include "cards/card_file.h"
#include "common/file_lookup.h"
#include "common/in_place_transaction.h"
#include "common/record_write.h"
#include "common/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace tav {
namespace {

int lastError()
{
    return errno != 0 ? errno : EIO;
}

std::uint32_t recordCount(std::FILE *f)
{
    struct stat st;
    if (::fstat(fileno(f), &st) != 0 || st.st_size < 0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) / kHistoryRecordSize);
}

// Reads record n; a record beyond the end (or cut short) reads as empty.
void readRecord(std::FILE *f, std::uint32_t n, BrevetHistoryRecord &record)
{
    std::array<std::uint8_t, kHistoryRecordSize> bytes {};
    if (n >= recordCount(f)
        || std::fseek(f, static_cast<long>(n) * static_cast<long>(kHistoryRecordSize), SEEK_SET) != 0
        || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        bytes.fill(0);
    decodeHistoryRecord(bytes.data(), record);
}

// Writes record n with one positioned write, synced: a file shorter than that grows by
// zero bytes, which read as empty records. A write the disk refuses (or cannot sync) puts
// the old record back. 0, or the system error.
int writeRecord(const std::string &path, std::uint32_t n, const BrevetHistoryRecord &record)
{
    const auto bytes = encodeHistoryRecord(record);
    return commitInPlace(
        { { path, std::uint64_t { n } * kHistoryRecordSize, { bytes.begin(), bytes.end() } } }, {})
        .error;
}

// Creates the history file at `path` with `records` empty records, never over a file that
// exists (of any letter case, on a folder that ignores it). Empty records are zero bytes:
// the file is made at its size, so that an interruption leaves it shorter, its missing
// records reading as empty all the same. 0, or the system error.
int createEmptyHistoryFile(const std::string &path, std::uint32_t records)
{
    if (const int e = fileOperationFault("create", path))
        return e;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return lastError();
    int e = resizeFile(fd, std::uint64_t { records } * kHistoryRecordSize, path);
    if (::close(fd) != 0 && e == 0)
        e = lastError();
    if (e == 0) {
        const std::string folder = folderOf(path);
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return e;
}

std::uint32_t recordsToCreate(const CardList &list)
{
    const CardRecord *last = list.lastCard();
    return last ? static_cast<std::uint32_t>(last->sequenceNo) + 1 : 0;
}

// The header's name of 12 characters at most, compared with what setFixedText keeps.
bool storedAs(const HeaderRecord &header, const std::string &name)
{
    std::array<char, 13> field {};
    setFixedText(field, name);
    return fixedText(field) == fixedText(header.historyFileName);
}

} // namespace

std::string historyFileNameAtLoad(const std::string &cardPath)
{
    return baseNameOf(cardPath) + ".TV0";
}
std::string historyFileNameAtSaveAs(const std::string &cardPath)
{
    return baseNameOf(cardPath) + ".tv0";
}
std::string createdHistoryFilePath(const std::string &cardPath)
{
    return companionPath(cardPath, '0');
}

std::string findHistoryFile(const std::string &cardPath, const std::string &name)
{
    if (!isPlainFileName(name))
        return {};
    // The companion the card file's own path gives ("X.tvg": "X.tv0"), when the header names
    // it in any letter case; otherwise the file the header names.
    const std::string derived = fileNameOf(createdHistoryFilePath(cardPath));
    const bool sameCompanion = sameFileNameIgnoringCase(derived, name);
    const std::string folder = folderOf(cardPath);
    std::string path;
    for (const std::string &candidate : { name, sameCompanion ? derived : name }) {
        const std::string exact = joinPath(folder, candidate);
        if (fileKind(exact) != FileOpenStatus::Missing) {
            path = exact;
            break;
        }
    }
    if (path.empty()) {
        // Another letter case only when no twin of the card file stands in the folder;
        // a file found nowhere is created under the companion's own name.
        path = resolveCompanion(cardPath, sameCompanion ? derived : name);
        if (fileKind(path) == FileOpenStatus::Missing)
            path = joinPath(folder, sameCompanion ? derived : name);
    }
    // A card file whose name ends in "0" is never read or written as its own history file.
    return path == cardPath ? std::string() : path;
}

std::string historyFilePath(const CardList &list, const std::string &cardPath)
{
    if (!list.header)
        return {};
    std::string name(fixedText(list.header->historyFileName));
    if (name.empty())
        return {};
    // The header holds at most 12 characters; the full name is the card file's own.
    for (const std::string &full : { historyFileNameAtLoad(cardPath), historyFileNameAtSaveAs(cardPath) })
        if (full.size() > 12 && storedAs(*list.header, full)) {
            name = full;
            break;
        }
    return findHistoryFile(cardPath, name);
}

std::string historyFilePathAtLoad(const std::string &cardPath)
{
    return findHistoryFile(cardPath, historyFileNameAtLoad(cardPath));
}

int createHistoryFileAt(const CardList &list, const std::string &path)
{
    if (path.empty())
        return ENOENT;
    return createEmptyHistoryFile(path, recordsToCreate(list));
}

namespace {

// Writes one empty record for each sequenceNo from 0 to that of the last card.
bool writeEmptyRecords(const CardList &list, SafeFile &file)
{
    const auto empty = encodeHistoryRecord(BrevetHistoryRecord {});
    std::vector<std::uint8_t> bytes;
    const std::uint32_t records = recordsToCreate(list);
    bytes.reserve(std::size_t { records } * empty.size());
    for (std::uint32_t i = 0; i < records; ++i)
        bytes.insert(bytes.end(), empty.begin(), empty.end());
    return file.open() && file.write(bytes.data(), bytes.size());
}

} // namespace

bool createHistoryFile(const CardList &list, const std::string &cardPath)
{
    return createHistoryFileAt(list, historyFilePath(list, cardPath)) == 0;
}

int writeHistoryRecord(CardList &list, const std::string &cardPath, const BrevetHistoryRecord &record)
{
    CardRecord *card = list.currentCard;
    if (!card)
        return 0;
    const std::string path = historyFilePath(list, cardPath);
    if (path.empty())
        return 0;
    // Only a missing file is created: one that exists but cannot be opened (read-only,
    // unreadable, not a regular file) keeps its records and the write is refused.
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status == FileOpenStatus::Missing) {
        if (const int e = createHistoryFileAt(list, path))
            return e;
        opened = openRegularFile(path, true);
    }
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    // A card beyond the end of the file takes the next free record, or the first one
    // after it that no other card has.
    const std::uint32_t count = recordCount(opened.file.get());
    std::uint32_t n = card->sequenceNo;
    if (n > count) {
        const std::int32_t free = freeSequenceNo(list, count, card);
        if (free < 0)
            return ENOSPC;
        n = static_cast<std::uint32_t>(free);
    }
    opened.file.reset();
    if (const int e = writeRecord(path, n, record))
        return e;
    if (n != card->sequenceNo) {
        card->sequenceNo = static_cast<std::uint16_t>(n);
        list.fileModified = true;
    }
    return 0;
}

int readHistoryRecord(
    const CardList &list, const std::string &cardPath, const CardRecord &card, BrevetHistoryRecord &record)
{
    const std::string path = historyFilePath(list, cardPath);
    if (path.empty())
        return ENOENT;
    OpenedFile opened = openRegularFile(path);
    if (opened.status == FileOpenStatus::Missing) {
        createHistoryFileAt(list, path);
        opened = openRegularFile(path);
    }
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    readRecord(opened.file.get(), card.sequenceNo, record);
    return 0;
}

namespace {

// The part of the history records the reconciliation reads, from a file read a block of
// records at a time: the student preparing the brevet and the entry of that preparation.
// A record beyond the end of the file, or one that cannot be read, reads as empty, as in
// readRecord.
class StudentOfRecords
{
public:
    explicit StudentOfRecords(std::FILE *f)
        : f_(f)
        , count_(recordCount(f))
    { }
    // The student file (NUL-terminated within its 13 bytes) and the entry of record n.
    std::string_view read(std::uint32_t n, std::uint16_t &entry)
    {
        entry = 0;
        if (n >= count_)
            return {};
        if (n < first_ || n >= first_ + held_) {
            if (!load(n))
                return {};
        }
        const std::uint8_t *r = block_.data() + static_cast<std::size_t>(n - first_) * kHistoryRecordSize;
        entry = static_cast<std::uint16_t>(r[kStudentEntryOffset] | (r[kStudentEntryOffset + 1] << 8));
        const char *text = reinterpret_cast<const char *>(r + kStudentFileOffset);
        return std::string_view(text, strnlen(text, kStudentFileSize - 1));
    }

private:
    static constexpr std::size_t kStudentFileOffset = 2002;
    static constexpr std::size_t kStudentFileSize = 13;
    static constexpr std::size_t kStudentEntryOffset = 2015;
    static constexpr std::uint32_t kBlockRecords = 128; // about 250 KiB

    // Reads the block that starts at record n; only whole records count.
    bool load(std::uint32_t n)
    {
        held_ = 0;
        first_ = n;
        const std::uint32_t wanted = std::min(kBlockRecords, count_ - n);
        block_.resize(static_cast<std::size_t>(kBlockRecords) * kHistoryRecordSize);
        if (n != next_
            && std::fseek(f_, static_cast<long>(n) * static_cast<long>(kHistoryRecordSize), SEEK_SET) != 0) {
            next_ = kUnknown;
            return false;
        }
        const std::size_t got = std::fread(block_.data(), kHistoryRecordSize, wanted, f_);
        held_ = static_cast<std::uint32_t>(got);
        next_ = got == wanted ? n + wanted : kUnknown;
        return held_ > 0;
    }

    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    std::FILE *f_;
    std::uint32_t count_;
    std::vector<std::uint8_t> block_;
    std::uint32_t first_ = 0; // the records held: first_ .. first_ + held_ - 1
    std::uint32_t held_ = 0;
    std::uint32_t next_ = 0; // the record the file stands at
};

} // namespace

int reconcileHistory(CardList &list, const std::string &cardPath, Progress &progress)
{
    if (!list.header)
        return EINVAL;
    setFixedText(list.header->historyFileName, historyFileNameAtLoad(cardPath));
    const std::string path = historyFilePath(list, cardPath);
    if (path.empty())
        return ENOENT;
    OpenedFile opened = openRegularFile(path);
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    FilePtr f = std::move(opened.file);

    progress.startProgress("Concordance des brevets ", list.cardCount);
    AvailabilityMarks marks(list);
    StudentOfRecords records(f.get());
    std::size_t position = 0;
    for (CardRecord *c : list.cards()) {
        progress.stepProgress();
        std::uint16_t entry = 0;
        const std::string_view student = records.read(c->sequenceNo, entry);
        if (student != fieldView(*c, FieldObtainedBy)) {
            if (!student.empty()) {
                setFieldText(*c, FieldObtainedBy, student);
                c->studentEntry = entry;
                marks.change(*c, position, kAvailablePrepared);
            } else {
                setFieldText(*c, FieldObtainedBy, "");
                marks.change(*c, position, kAvailable);
            }
        }
        ++position;
    }
    return 0;
}

int copyHistoryFile(const CardList &list, const std::string &cardPath, const std::string &oldPath)
{
    Transaction transaction;
    CardFileWrite written;
    if (const int e = addHistoryCopy(transaction, list, cardPath, oldPath, written))
        return e;
    if (!written.ok)
        return written.error ? written.error : EIO;
    if (const SafeFile *failed = transaction.commit())
        return failed->error();
    return 0;
}

int addHistoryCopy(Transaction &transaction, const CardList &list, const std::string &cardPath,
    const std::string &oldPath, CardFileWrite &written)
{
    auto failWith = [&](const SafeFile &f) {
        written.ok = false;
        written.failedPath = f.path();
        written.error = f.error();
        return 0;
    };
    written = CardFileWrite {};
    OpenedFile old = openRegularFile(oldPath);
    if (old.status == FileOpenStatus::Missing) {
        const std::string path = historyFilePath(list, cardPath);
        if (path.empty()) {
            written.ok = false;
            written.failedPath = cardPath;
            written.error = EINVAL;
            return 0;
        }
        SafeFile &file = transaction.add(path);
        return writeEmptyRecords(list, file) ? 0 : failWith(file);
    }
    // An old history file that exists but cannot be read is not replaced by empty records.
    if (old.status != FileOpenStatus::Ok)
        return old.error ? old.error : EIO;
    const std::string newPath = historyFilePath(list, cardPath);
    if (newPath.empty())
        return 0;
    std::error_code ec;
    if (std::filesystem::equivalent(oldPath, newPath, ec)) // already the history file of this name
        return 0;
    std::uint32_t count = recordCount(old.file.get());
    SafeFile &copy = transaction.add(newPath);
    if (!copy.open())
        return failWith(copy);
    // A block of records at a time: a large history file is not held in memory whole.
    std::vector<std::uint8_t> block(256 * kHistoryRecordSize);
    while (count > 0) {
        const std::uint32_t n = std::min<std::uint32_t>(count, 256);
        if (std::fread(block.data(), kHistoryRecordSize, n, old.file.get()) != n)
            return EIO;
        if (!copy.write(block.data(), std::size_t { n } * kHistoryRecordSize))
            return failWith(copy);
        count -= n;
    }
    return 0;
}

std::vector<std::string> historyCopyPaths(const std::string &cardPath)
{
    // The history file found by the one lookup of the companions, under the name Save As
    // gives it and under the name an Open gives it.
    std::vector<std::string> paths;
    for (const std::string &path :
        { findHistoryFile(cardPath, historyFileNameAtSaveAs(cardPath)), historyFilePathAtLoad(cardPath) })
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    return paths;
}

std::uint32_t historyRecordCount(const std::string &path)
{
    OpenedFile opened = openRegularFile(path);
    return opened.status == FileOpenStatus::Ok ? recordCount(opened.file.get()) : 0;
}

bool readHistoryRecordAt(const std::string &path, std::uint32_t n, BrevetHistoryRecord &record)
{
    OpenedFile opened = openRegularFile(path);
    if (opened.status != FileOpenStatus::Ok)
        return false;
    readRecord(opened.file.get(), n, record);
    return true;
}

bool writeHistoryRecordAt(const std::string &path, std::uint32_t n, const BrevetHistoryRecord &record)
{
    if (const int e = writeRecord(path, n, record)) {
        errno = e;
        return false;
    }
    return true;
}

AvailabilityMarks::AvailabilityMarks(CardList &list)
    : list_(list)
{ }

AvailabilityMarks::Holders &AvailabilityMarks::holdersOf(std::string_view text)
{
    auto at = holders_.find(std::string(text));
    if (at == holders_.end())
        at = holders_.emplace(std::string(text), Holders {}).first;
    return at->second;
}

void AvailabilityMarks::addHolder(Holders &holders, std::uint32_t place)
{
    holders.places.push_back(place);
    std::push_heap(holders.places.begin(), holders.places.end(), std::greater<> {});
}

void AvailabilityMarks::index()
{
    indexed_ = true;
    std::string_view lastText;
    Holders *last = nullptr;
    for (CardRecord *c : list_.cards()) {
        const auto place = static_cast<std::uint32_t>(cards_.size());
        cards_.push_back(c);
        // Neighbours in file order often share their text: the last look-up is kept.
        const std::string_view text = fieldView(*c, FieldAvailability);
        if (!last || text != lastText) {
            last = &holdersOf(text);
            lastText = text;
        }
        addHolder(*last, place);
        if (c->listedFlag[FieldAvailability])
            ++last->marks;
    }
}

void AvailabilityMarks::change(CardRecord &card, std::size_t position, std::string_view newText)
{
    if (!indexed_)
        index();
    if (position >= cards_.size() || cards_[position] != &card)
        return;
    const auto place = static_cast<std::uint32_t>(position);
    const std::string oldText(fieldView(card, FieldAvailability));
    Holders &old = holdersOf(oldText);
    if (card.listedFlag[FieldAvailability]) {
        card.listedFlag[FieldAvailability] = 0;
        --old.marks;
        // The first other holder of the old text: places whose card left the text (this
        // card among them, as it is leaving it) are dropped on the way.
        auto &heap = old.places;
        while (!heap.empty()
            && (heap.front() == place || fieldView(*cards_[heap.front()], FieldAvailability) != oldText)) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<> {});
            heap.pop_back();
        }
        if (!oldText.empty() && !heap.empty()) {
            CardRecord *heir = cards_[heap.front()];
            if (!heir->listedFlag[FieldAvailability]) {
                heir->listedFlag[FieldAvailability] = 1;
                ++old.marks;
            }
        }
    }
    setFieldText(card, FieldAvailability, newText);
    const std::string_view stored = fieldView(card, FieldAvailability);
    Holders &now = holdersOf(stored);
    addHolder(now, place);
    if (!stored.empty() && now.marks <= 0) {
        card.listedFlag[FieldAvailability] = 1;
        ++now.marks;
    }
}

void changeAvailability(CardList &list, CardRecord &card, std::string_view newText)
{
    const std::string oldText(fieldView(card, FieldAvailability));
    if (card.listedFlag[FieldAvailability]) {
        card.listedFlag[FieldAvailability] = 0;
        // The mark passes to the first other card with the old text, unless it has one.
        if (!oldText.empty())
            for (CardRecord *c : list.cards())
                if (c != &card && fieldView(*c, FieldAvailability) == oldText) {
                    c->listedFlag[FieldAvailability] = 1;
                    break;
                }
    }
    setFieldText(card, FieldAvailability, newText);
    const std::string_view stored = fieldView(card, FieldAvailability);
    if (stored.empty())
        return;
    for (const CardRecord *c : list.cards())
        if (c->listedFlag[FieldAvailability] && fieldView(*c, FieldAvailability) == stored)
            return;
    card.listedFlag[FieldAvailability] = 1;
}

} // namespace tav
