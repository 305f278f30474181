#pragma once
// Scanning the card files of a group on disk: whether a card file holds the text in the
// chosen field of its cards (or, for "Mot-clé", in the names of its offerers), and the
// zoom that collects the matching cards of chosen files into the group history. Every
// file is opened read-only through MemberFile and read in bounded pieces.
#include "common/progress.h"
#include "groups/group_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

constexpr std::size_t kFileOffererRecordSize = 37;
constexpr std::size_t kCardOffererLinkRecordSize = 18;

// Whether a text holds a word as containsWord decides on their capitals (Windows-1252),
// without copying the text. A word of four bytes or more is sought by skipping ahead by
// the capital of the last byte looked at, so that most positions are never examined; a
// shorter word from the bytes whose capital is its least common letter in French texts,
// found with memchr.
class WordMatcher
{
public:
    WordMatcher(std::string_view word, bool wholeWord);
    bool operator()(std::string_view text) const;

private:
    bool matchesAt(std::string_view text, std::size_t at) const;

    std::string word_; // upper-cased
    bool wholeWord_;
    std::array<std::uint8_t, 256> shift_ {}; // by raw byte
    std::size_t anchor_ = 0; // the position in the word of the byte sought with memchr
    std::array<char, 4> anchorBytes_ {}; // the bytes whose capital is that byte
    std::size_t anchorByteCount_ = 0;
};

// The names of the six scan fields as combo box 102 lists them (Windows-1252).
const std::array<std::string, kScanFieldCount> &scanFieldNames();
// The card text field (1..13) scanned for scan fields 0..4.
int scanCardField(int scanField);
// The path of a member as the system names it (the group holds Windows-1252).
std::string memberLocalPath(const GroupMember &member);

// Scans one card file: sets foundMark (and clears zoomMark) and answers what was found.
// Fields 0..4 read the cards: an empty file is not found, a missing, damaged or special
// one is unreadable. "Mot-clé" reads the offerers companion alone: without one the file is
// not found, with a damaged one it is unreadable.
ScanOutcome scanFile(GroupMember &member, const ScanCriteria &criteria);

// The zoom of one card file: appends an entry to `history` for each matching card until
// it holds 100 entries (the walk still goes to the end of the file). False when the file
// (or, for "Mot-clé", one of its two companions) cannot be read; `history` then keeps the
// entries of the files zoomed before.
bool zoomFile(const GroupMember &member, const ScanCriteria &criteria,
    std::vector<GroupHistoryEntry> &history, Progress &progress);

// The names (Windows-1252) of the offerers of a group history entry, read from the link
// and offerer companions of its card file; empty when it had none or they cannot be read.
std::vector<std::string> groupEntryOfferers(const GroupHistoryEntry &entry);

} // namespace tav
