#pragma once
// The state of the selection levels' searches: the search history, in the order in which
// its entries were created, and the state of a level being run again (command 408).
#include "search/choice_list.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace tav {

struct CardRecord;
struct OffererLink;

// Level of a resume entry (one per use of command 408).
constexpr std::uint8_t kResumeLevel = 255;

// Kinds of history entries: which search and which criterion made them.
namespace kind {
constexpr std::uint8_t Availability = 0, Index1 = 1, Index2 = 2, Index3 = 3, Index4 = 4, Creator = 5,
                       BrevetLevel = 6;
constexpr std::uint8_t Student = 16, Class = 18;
constexpr std::uint8_t Offerer = 32, OffererWithLinks = 33;
constexpr std::uint8_t TitleWord = 49, TitleWholeWord = 50, WholeTitle = 53;
constexpr std::uint8_t Cotation = 64;
constexpr std::uint8_t BrevetCount = 128;
} // namespace kind

// One criterion of one search, or a resume entry. Texts are Windows-1252.
struct SearchHistoryEntry
{
    std::uint8_t level = 0; // the level the search created (1..8), kResumeLevel for a resume entry
    std::uint8_t kind = 0; // 0 in a resume entry
    std::uint8_t resumedLevel = 0; // in a resume entry, the level chosen for modification
    std::array<char, 16> operatorText {};
    std::array<char, 61> valueText {};
    // In an offerer entry, the first link of that offerer's run in the offerers bank.
    const OffererLink *linkedOfferers = nullptr;

    bool isResume() const { return level == kResumeLevel; }
};

using SearchHistory = std::list<SearchHistoryEntry>;

struct SearchState
{
    SearchHistory history;

    // Set while the search of a level chosen with command 408 runs again.
    bool modifyMode = false;
    // The level being run again and the first entry of the group that made it; both stay
    // as they are whatever the re-run search attempts, so that a cancel restores the level.
    int modifiedLevel = 0;
    SearchHistory::iterator modifiedGroup {};
    // A commit of the entry view re-placed a card while the level was being run again.
    bool orderMovedDuringRerun = false;

    // The cards of the current level that matched the last attempt, in sorted order. They
    // become the next level only when the outcome rule keeps them, so that an attempt that
    // finds nothing or everything never overwrites the ranks of an existing level.
    std::vector<CardRecord *> pendingMatches;
    // Every card of the last attempt's walk, in sorted order: the next level's ranks are
    // written from it without walking the sorted order a second time.
    std::vector<CardRecord *> pendingWalk;

    // The list of the title search's dialog (the distinct titles of a level), kept while
    // the card list's change stamp and the level it was made from stay the same, and
    // dropped when the cards of that level are chosen again.
    struct TitleChoices
    {
        std::uint64_t stamp = 0;
        int level = -1;
        ChoiceList titles;
    };
    TitleChoices titleChoices;
};

} // namespace tav
