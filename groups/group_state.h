#pragma once
// The groups of card files: the open group, the criteria of the scan (kept for the whole
// run of the program), what the last scan found in each card file, and the group history
// collected by the last zoom. Texts are Windows-1252, as in the files; paths are local.
#include "groups/group_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// The six fields a scan looks in, in the order of combo box 102 of "dialog_30" (Recherche-Balayage).
constexpr int kScanFieldCount = 6;
constexpr int kScanKeywordField = 5; // "Mot-clé": the names of the card file's offerers
constexpr std::size_t kScanTextLimit = 60;
constexpr std::size_t kScanFieldNameLimit = 30;
constexpr std::size_t kGroupHistoryLimit = 100;
constexpr std::size_t kZoomFileLimit = 50;

struct ScanCriteria
{
    std::string text; // at most 60 characters
    int field = 0; // 0..5
    std::string fieldName; // the field's name as listed (trailing blanks included)
    bool wholeWord = true;
};

// What a scan made of one card file of the group.
enum class ScanOutcome : std::uint8_t
{
    NotScanned, // a scan stopped before it
    NotFound,
    Found,
    Unreadable, // missing, damaged or not a regular file: skipped
};

// One card collected by a zoom.
struct GroupHistoryEntry
{
    std::uint16_t entryNo = 0; // 1 for the first entry
    std::string filePath; // the card file it comes from (as the group names it)
    std::string title;
    std::string index1, index2, index3, index4;
    // The number of the card's first record in the card-offerer link file, -1 when the
    // card had no offerer when it was saved.
    std::int32_t firstLinkNo = -1;
};

struct GroupState
{
    std::string groupPath; // empty before the first group is opened
    std::vector<GroupMember> members;

    ScanCriteria criteria;
    std::vector<ScanOutcome> outcomes; // of the last scan, one per member
    bool scanStopped = false; // the last scan was stopped before the last member

    std::vector<GroupHistoryEntry> history; // the last zoom's cards, at most 100
    bool historyShown = false; // buttons 112 and 113 of the results are enabled
};

} // namespace tav
