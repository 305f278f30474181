#include "groups/group_scan.h"

#include "cards/card_file.h"
#include "cards/card_record.h"
#include "common/ansi.h"
#include "groups/member_file.h"
#include "search/word_match.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tav {
namespace {

// Records are read in pieces of this many bytes at most (a multiple of every record size
// is not needed: each piece holds whole records).
constexpr std::size_t kPieceBytes = 256 * 1024;

std::uint16_t u16At(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t u32At(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The text of a fixed field: up to its NUL, never beyond size - 1 bytes.
std::string_view fieldAt(const std::uint8_t *p, std::size_t size)
{
    const char *s = reinterpret_cast<const char *>(p);
    const void *nul = std::memchr(s, 0, size - 1);
    return std::string_view(s, nul ? static_cast<const char *>(nul) - s : size - 1);
}

// Calls `f(record, number)` for the records first..count-1 of an open file, read in
// pieces, while it answers true. False when a piece cannot be read.
template <typename F>
bool forEachRecord(const MemberFile &file, std::size_t recordSize, std::uint64_t first, F f)
{
    const std::uint64_t count = file.recordCount(recordSize);
    const std::uint64_t perPiece = std::max<std::uint64_t>(1, kPieceBytes / recordSize);
    std::vector<std::uint8_t> piece;
    for (std::uint64_t r = first; r < count;) {
        const std::uint64_t n = std::min(perPiece, count - r);
        piece.resize(static_cast<std::size_t>(n * recordSize));
        if (!file.readAt(r * recordSize, piece.data(), piece.size()))
            return false;
        for (std::uint64_t i = 0; i < n; ++i, ++r)
            if (!f(piece.data() + i * recordSize, r))
                return true;
    }
    return true;
}

// Opens a card file: a regular file holding whole 407-byte records, the header first.
bool openCardFile(MemberFile &file, const std::string &path)
{
    return file.open(path) == MemberOpen::Ok && file.size() >= kRecordSize && file.size() % kRecordSize == 0;
}

// A companion: Ok with whole records, or Missing; anything else is a damaged companion.
MemberOpen openCompanion(MemberFile &file, const std::string &path, std::size_t recordSize)
{
    const MemberOpen opened = file.open(path);
    if (opened == MemberOpen::Ok && file.size() % recordSize != 0) {
        file.close();
        return MemberOpen::Error;
    }
    return opened;
}

GroupHistoryEntry entryOf(const GroupMember &member, const std::uint8_t *card, std::size_t entries)
{
    GroupHistoryEntry e;
    e.entryNo = static_cast<std::uint16_t>(entries + 1);
    e.filePath = fixedText(member.path);
    e.title = std::string(fieldAt(card + fieldOffset(FieldTitle), fieldSize(FieldTitle)));
    e.index1 = std::string(fieldAt(card + fieldOffset(FieldIndex1), fieldSize(FieldIndex1)));
    e.index2 = std::string(fieldAt(card + fieldOffset(FieldIndex2), fieldSize(FieldIndex2)));
    e.index3 = std::string(fieldAt(card + fieldOffset(FieldIndex3), fieldSize(FieldIndex3)));
    e.index4 = std::string(fieldAt(card + fieldOffset(FieldIndex4), fieldSize(FieldIndex4)));
    // The link slot of a saved card is non-zero exactly when the card had offerers.
    e.firstLinkNo = u32At(card + 387) != 0 ? static_cast<std::int32_t>(u16At(card + 393)) : -1;
    return e;
}

void addEntry(std::vector<GroupHistoryEntry> &history, const GroupMember &member, const std::uint8_t *card)
{
    if (history.size() < kGroupHistoryLimit)
        history.push_back(entryOf(member, card, history.size()));
}

constexpr std::size_t kOffererNameOffset = 4;
constexpr std::size_t kOffererNameSize = 31;

} // namespace

WordMatcher::WordMatcher(std::string_view word, bool wholeWord)
    : word_(ansiUpper(word.substr(0, 255)))
    , wholeWord_(wholeWord)
{
    const std::size_t m = word_.size();
    // The least common byte of the word in French texts is sought first: a blank and the
    // frequent letters come back at nearly every position, an accented capital rarely.
    const auto commonness = [](char c) -> int {
        static constexpr std::string_view byFrequency = " EAISNRTOLUDCMPGBVHFQYXJKWZ";
        const std::size_t at = byFrequency.find(c);
        return at == std::string_view::npos ? -1 : static_cast<int>(byFrequency.size() - at);
    };
    for (std::size_t k = 1; k < m; ++k)
        if (commonness(word_[k]) < commonness(word_[anchor_]))
            anchor_ = k;
    for (int b = 0; b < 256 && m > 0; ++b)
        if (ansiUpper(static_cast<unsigned char>(b)) == static_cast<unsigned char>(word_[anchor_])
            && anchorByteCount_ < anchorBytes_.size())
            anchorBytes_[anchorByteCount_++] = static_cast<char>(b);
    // Horspool's shifts, indexed by the raw byte whose capital is compared.
    shift_.fill(static_cast<std::uint8_t>(m));
    for (std::size_t k = 0; k + 1 < m; ++k)
        for (int b = 0; b < 256; ++b)
            if (ansiUpper(static_cast<unsigned char>(b)) == static_cast<unsigned char>(word_[k]))
                shift_[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(m - 1 - k);
}

bool WordMatcher::matchesAt(std::string_view text, std::size_t at) const
{
    for (std::size_t k = 0; k < word_.size(); ++k)
        if (ansiUpper(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(word_[k]))
            return false;
    if (!wholeWord_)
        return true;
    const std::size_t after = at + word_.size();
    const auto wordByte = [&](std::size_t i) {
        return isWordCharacter(static_cast<char>(ansiUpper(static_cast<unsigned char>(text[i]))));
    };
    return !(at > 0 && wordByte(at - 1)) && !(after < text.size() && wordByte(after));
}

bool WordMatcher::operator()(std::string_view text) const
{
    const std::size_t m = word_.size();
    if (m == 0 || text.size() < m)
        return false;
    // Every alignment that can hold the word is tried, so every occurrence is judged (for
    // a whole word, by its own neighbours), as containsWord judges them.
    if (m < 4) {
        // Each place of the anchor byte in the text gives the one alignment that puts it
        // at its place in the word.
        const std::size_t n = text.size();
        const auto find = [&](char byte, std::size_t from) {
            const void *p = from < n ? std::memchr(text.data() + from, byte, n - from) : nullptr;
            return p ? static_cast<std::size_t>(static_cast<const char *>(p) - text.data()) : n;
        };
        std::array<std::size_t, 4> next {};
        for (std::size_t v = 0; v < anchorByteCount_; ++v)
            next[v] = find(anchorBytes_[v], anchor_);
        for (;;) {
            std::size_t found = n;
            for (std::size_t v = 0; v < anchorByteCount_; ++v)
                found = std::min(found, next[v]);
            const std::size_t at = found - anchor_;
            if (found >= n || at + m > n)
                return false;
            if (matchesAt(text, at))
                return true;
            for (std::size_t v = 0; v < anchorByteCount_; ++v)
                if (next[v] == found)
                    next[v] = find(anchorBytes_[v], found + 1);
        }
    }
    for (std::size_t at = 0; at + m <= text.size();) {
        const auto last = static_cast<unsigned char>(text[at + m - 1]);
        if (ansiUpper(last) == static_cast<unsigned char>(word_[m - 1]) && matchesAt(text, at))
            return true;
        at += shift_[last];
    }
    return false;
}

const std::array<std::string, kScanFieldCount> &scanFieldNames()
{
    static const std::array<std::string, kScanFieldCount> names = {
        "Titre",
        "Index1",
        "Index2      ",
        "Index3 ",
        "Index4    ",
        "Mot-cl\xE9",
    };
    return names;
}

int scanCardField(int scanField)
{
    static constexpr int fields[] = { FieldTitle, FieldIndex1, FieldIndex2, FieldIndex3, FieldIndex4 };
    return scanField >= 0 && scanField < 5 ? fields[scanField] : FieldTitle;
}

std::string memberLocalPath(const GroupMember &member)
{
    return ansiToUtf8(fixedText(member.path));
}

ScanOutcome scanFile(GroupMember &member, const ScanCriteria &criteria)
{
    member.foundMark = 0;
    member.zoomMark = 0;
    const std::string path = memberLocalPath(member);
    const WordMatcher matches(criteria.text, criteria.wholeWord);
    bool found = false;

    if (criteria.field != kScanKeywordField) {
        MemberFile cards;
        const MemberOpen opened = cards.open(path);
        if (opened == MemberOpen::Ok && cards.size() == 0)
            return ScanOutcome::NotFound; // an empty file holds no card
        if (opened != MemberOpen::Ok || cards.size() < kRecordSize || cards.size() % kRecordSize != 0)
            return ScanOutcome::Unreadable;
        const int field = scanCardField(criteria.field);
        const std::size_t offset = fieldOffset(field), size = fieldSize(field);
        const bool read
            = forEachRecord(cards, kRecordSize, 1, [&](const std::uint8_t *record, std::uint64_t) {
                  found = matches(fieldAt(record + offset, size));
                  return !found;
              });
        if (!read)
            return ScanOutcome::Unreadable;
    } else {
        // The names of the file's offerers, whether a card uses them or not: only the
        // offerers companion is read, whatever the card file holds.
        MemberFile offerers;
        const MemberOpen opened = openCompanion(offerers, offerersFilePath(path), kFileOffererRecordSize);
        if (opened == MemberOpen::Missing)
            return ScanOutcome::NotFound; // a card file without offerers
        if (opened != MemberOpen::Ok)
            return ScanOutcome::Unreadable;
        const bool read = forEachRecord(
            offerers, kFileOffererRecordSize, 0, [&](const std::uint8_t *record, std::uint64_t) {
                found = matches(fieldAt(record + kOffererNameOffset, kOffererNameSize));
                return !found;
            });
        if (!read)
            return ScanOutcome::Unreadable;
    }
    member.foundMark = found ? 1 : 0;
    return found ? ScanOutcome::Found : ScanOutcome::NotFound;
}

bool zoomFile(const GroupMember &member, const ScanCriteria &criteria,
    std::vector<GroupHistoryEntry> &history, Progress &progress)
{
    const std::string path = memberLocalPath(member);
    MemberFile cards;
    if (!openCardFile(cards, path))
        return false;
    const WordMatcher matches(criteria.text, criteria.wholeWord);

    if (criteria.field != kScanKeywordField) {
        const int field = scanCardField(criteria.field);
        const std::size_t offset = fieldOffset(field), size = fieldSize(field);
        progress.startProgress(path, static_cast<std::uint32_t>(cards.recordCount(kRecordSize)));
        return forEachRecord(cards, kRecordSize, 1, [&](const std::uint8_t *record, std::uint64_t) {
            progress.stepProgress();
            if (matches(fieldAt(record + offset, size)))
                addEntry(history, member, record);
            return true;
        });
    }

    MemberFile offerers, links;
    if (openCompanion(offerers, offerersFilePath(path), kFileOffererRecordSize) != MemberOpen::Ok
        || openCompanion(links, linksFilePath(path), kCardOffererLinkRecordSize) != MemberOpen::Ok)
        return false;
    const std::uint64_t offererCount = offerers.recordCount(kFileOffererRecordSize);
    const std::uint64_t cardRecords = cards.recordCount(kRecordSize);
    progress.startProgress(path, static_cast<std::uint32_t>(links.recordCount(kCardOffererLinkRecordSize)));
    bool skipping = false;
    std::uint16_t skippedCard = 0;
    bool ok = true;
    const bool read
        = forEachRecord(links, kCardOffererLinkRecordSize, 0, [&](const std::uint8_t *link, std::uint64_t) {
              progress.stepProgress();
              const std::uint16_t cardNo = u16At(link + 6), offererNo = u16At(link + 8);
              // Each card is added once: the links that follow with the same card are passed over.
              if (skipping && cardNo == skippedCard)
                  return true;
              skipping = false;
              if (offererNo == 0 || offererNo > offererCount)
                  return true;
              std::uint8_t offerer[kFileOffererRecordSize];
              if (!offerers.readAt((offererNo - 1u) * kFileOffererRecordSize, offerer, sizeof offerer)) {
                  ok = false;
                  return false;
              }
              if (!matches(fieldAt(offerer + kOffererNameOffset, kOffererNameSize)))
                  return true;
              if (cardNo == 0 || cardNo >= cardRecords)
                  return true; // a link to no card of the file
              std::uint8_t card[kRecordSize];
              if (!cards.readAt(std::uint64_t(cardNo) * kRecordSize, card, sizeof card)) {
                  ok = false;
                  return false;
              }
              addEntry(history, member, card);
              skipping = true;
              skippedCard = cardNo;
              return true;
          });
    return read && ok;
}

std::vector<std::string> groupEntryOfferers(const GroupHistoryEntry &entry)
{
    std::vector<std::string> names;
    if (entry.firstLinkNo < 1)
        return names;
    const std::string path = ansiToUtf8(entry.filePath);
    MemberFile offerers, links;
    if (openCompanion(offerers, offerersFilePath(path), kFileOffererRecordSize) != MemberOpen::Ok
        || openCompanion(links, linksFilePath(path), kCardOffererLinkRecordSize) != MemberOpen::Ok)
        return names;
    const std::uint64_t offererCount = offerers.recordCount(kFileOffererRecordSize);
    bool first = true;
    std::uint16_t cardNo = 0;
    // From the card's first link, every following link of the same card, up to and
    // including the last record of the file.
    forEachRecord(links, kCardOffererLinkRecordSize, static_cast<std::uint64_t>(entry.firstLinkNo - 1),
        [&](const std::uint8_t *link, std::uint64_t) {
            const std::uint16_t c = u16At(link + 6), offererNo = u16At(link + 8);
            if (first) {
                cardNo = c;
                first = false;
            } else if (c != cardNo) {
                return false;
            }
            std::uint8_t offerer[kFileOffererRecordSize];
            if (offererNo >= 1 && offererNo <= offererCount
                && offerers.readAt((offererNo - 1u) * kFileOffererRecordSize, offerer, sizeof offerer))
                names.emplace_back(fieldAt(offerer + kOffererNameOffset, kOffererNameSize));
            return true;
        });
    return names;
}

} // namespace tav
