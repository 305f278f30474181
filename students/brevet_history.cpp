#include "students/brevet_history.h"

#include "common/file_io.h"

#include "cards/card_file.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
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

// Reads many records of one open file, as the reconciliation after a load does: the
// file's size is taken once, and a record that follows the one read last is read without
// moving in the file. The same records as readRecord.
class SequentialRecords
{
public:
    explicit SequentialRecords(std::FILE *f)
        : f_(f)
        , count_(recordCount(f))
    { }
    void read(std::uint32_t n, BrevetHistoryRecord &record)
    {
        std::array<std::uint8_t, kHistoryRecordSize> bytes {};
        bool ok = n < count_;
        if (ok && n != next_)
            ok = std::fseek(f_, static_cast<long>(n) * static_cast<long>(kHistoryRecordSize), SEEK_SET) == 0;
        ok = ok && std::fread(bytes.data(), 1, bytes.size(), f_) == bytes.size();
        next_ = ok ? n + 1 : kUnknown;
        if (!ok)
            bytes.fill(0);
        decodeHistoryRecord(bytes.data(), record);
    }

private:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    std::FILE *f_;
    std::uint32_t count_;
    std::uint32_t next_ = 0; // the record the file stands at
};

// Writes record n, padding a shorter file with empty records up to it.
bool writeRecord(std::FILE *f, std::uint32_t n, const BrevetHistoryRecord &record)
{
    std::uint32_t count = recordCount(f);
    if (std::fseek(
            f, static_cast<long>(count < n ? count : n) * static_cast<long>(kHistoryRecordSize), SEEK_SET)
        != 0)
        return false;
    const auto empty = encodeHistoryRecord(BrevetHistoryRecord {});
    for (; count < n; ++count)
        if (std::fwrite(empty.data(), 1, empty.size(), f) != empty.size())
            return false;
    const auto bytes = encodeHistoryRecord(record);
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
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
    if (!isPlainFileName(name))
        return {};
    // A name in another letter case is taken only when it is not another card file's.
    std::string path = resolveCompanion(cardPath, name);
    // A card file whose name ends in "0" is never read or written as its own history file.
    return path == cardPath ? std::string() : path;
}

namespace {

// The file createHistoryFile makes: the card file's path with its last character replaced
// by "0" ("X.tvg" gives "X.tv0"), as long as that is the file the header names; a card file
// of another extension gets the file its header names, so that the file created is the one
// read and written. Empty when there is none (no history file name, or the card file itself).
std::string historyFileToCreate(const CardList &list, const std::string &cardPath)
{
    const std::string named = historyFilePath(list, cardPath);
    if (named.empty())
        return {};
    std::string path = resolveCompanion(cardPath, fileNameOf(createdHistoryFilePath(cardPath)));
    if (!sameFileNameIgnoringCase(fileNameOf(path), fileNameOf(named)))
        path = named;
    return path == cardPath ? std::string() : path; // a card file whose name ends in "0" is not overwritten
}

// Writes one empty record for each sequenceNo from 0 to that of the last card.
bool writeEmptyRecords(const CardList &list, SafeFile &file)
{
    const CardRecord *last = list.lastCard();
    const std::uint32_t records = last ? static_cast<std::uint32_t>(last->sequenceNo) + 1 : 0;
    const auto empty = encodeHistoryRecord(BrevetHistoryRecord {});
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t { records } * empty.size());
    for (std::uint32_t i = 0; i < records; ++i)
        bytes.insert(bytes.end(), empty.begin(), empty.end());
    return file.open() && file.write(bytes.data(), bytes.size());
}

} // namespace

bool createHistoryFile(const CardList &list, const std::string &cardPath)
{
    const std::string path = historyFileToCreate(list, cardPath);
    if (path.empty())
        return false;
    SafeFile file(path);
    return writeEmptyRecords(list, file) && file.commit();
}

int writeHistoryRecord(CardList &list, const std::string &cardPath, const BrevetHistoryRecord &record)
{
    CardRecord *card = list.currentCard;
    if (!card)
        return 0;
    std::string path = historyFilePath(list, cardPath);
    if (path.empty())
        return 0;
    // Only a missing file is created: one that exists but cannot be opened (read-only,
    // unreadable, not a regular file) keeps its records and the write is refused.
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status == FileOpenStatus::Missing) {
        if (!createHistoryFile(list, cardPath))
            return lastError();
        path = historyFilePath(list, cardPath);
        opened = openRegularFile(path, true);
    }
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    const std::uint32_t count = recordCount(opened.file.get());
    std::uint32_t n = card->sequenceNo;
    if (n > count) {
        n = count;
        card->sequenceNo = static_cast<std::uint16_t>(count);
        list.fileModified = true;
    }
    errno = 0;
    if (updateFault(path) || !writeRecord(opened.file.get(), n, record))
        return lastError();
    std::FILE *f = opened.file.release();
    if (std::fclose(f) != 0)
        return lastError();
    return 0;
}

int readHistoryRecord(
    const CardList &list, const std::string &cardPath, const CardRecord &card, BrevetHistoryRecord &record)
{
    std::string path = historyFilePath(list, cardPath);
    if (path.empty())
        return ENOENT;
    OpenedFile opened = openRegularFile(path);
    if (opened.status == FileOpenStatus::Missing) {
        createHistoryFile(list, cardPath);
        path = historyFilePath(list, cardPath);
        opened = openRegularFile(path);
    }
    if (opened.status != FileOpenStatus::Ok)
        return opened.error ? opened.error : EIO;
    readRecord(opened.file.get(), card.sequenceNo, record);
    return 0;
}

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
    BrevetHistoryRecord record;
    SequentialRecords records(f.get());
    for (CardRecord *c : list.cards()) {
        progress.stepProgress();
        records.read(c->sequenceNo, record);
        const std::string_view student = fixedText(record.studentFile);
        if (student == fieldView(*c, FieldObtainedBy))
            continue;
        if (!student.empty()) {
            setFieldText(*c, FieldObtainedBy, student);
            c->studentEntry = record.studentEntry;
            marks.change(*c, kAvailablePrepared);
        } else {
            setFieldText(*c, FieldObtainedBy, "");
            marks.change(*c, kAvailable);
        }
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
        const std::string path = historyFileToCreate(list, cardPath);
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
    std::vector<std::string> paths;
    for (const std::string &name :
        { historyFileNameAtSaveAs(cardPath), fileNameOf(createdHistoryFilePath(cardPath)) }) {
        const std::string path = resolveCompanion(cardPath, name);
        if (path != cardPath && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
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
    OpenedFile opened = openRegularFile(path, true);
    if (opened.status != FileOpenStatus::Ok || updateFault(path)
        || !writeRecord(opened.file.get(), n, record))
        return false;
    return std::fclose(opened.file.release()) == 0;
}

AvailabilityMarks::AvailabilityMarks(CardList &list)
{
    for (CardRecord *c : list.cards()) {
        const std::size_t pos = cards_.size();
        cards_.push_back(c);
        position_.emplace(c, pos);
        std::string text(fieldView(*c, FieldAvailability));
        holders_[text].insert(pos);
        if (c->listedFlag[FieldAvailability])
            ++marks_[text];
    }
}

void AvailabilityMarks::change(CardRecord &card, std::string_view newText)
{
    auto at = position_.find(&card);
    if (at == position_.end())
        return;
    const std::size_t pos = at->second;
    const std::string oldText(fieldView(card, FieldAvailability));
    holders_[oldText].erase(pos);
    if (card.listedFlag[FieldAvailability]) {
        card.listedFlag[FieldAvailability] = 0;
        --marks_[oldText];
        const auto &others = holders_[oldText];
        if (!oldText.empty() && !others.empty()) {
            CardRecord *heir = cards_[*others.begin()];
            if (!heir->listedFlag[FieldAvailability]) {
                heir->listedFlag[FieldAvailability] = 1;
                ++marks_[oldText];
            }
        }
    }
    setFieldText(card, FieldAvailability, newText);
    const std::string stored(fieldView(card, FieldAvailability));
    holders_[stored].insert(pos);
    if (!stored.empty() && marks_[stored] <= 0) {
        card.listedFlag[FieldAvailability] = 1;
        ++marks_[stored];
    }
}

void changeAvailability(CardList &list, CardRecord &card, std::string_view newText)
{
    AvailabilityMarks marks(list);
    marks.change(card, newText);
}

} // namespace tav
