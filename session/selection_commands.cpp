#include "session/selection_commands.h"

#include "cards/sort_order.h"
#include "search/cotation_search.h"
#include "session/brevet_count_search_commands.h"
#include "session/card_views.h"
#include "session/cotation_search_commands.h"
#include "session/criteria_search_commands.h"
#include "session/navigation.h"
#include "session/offerer_search_commands.h"
#include "session/student_search_commands.h"
#include "session/title_search_commands.h"

#include <iterator>

namespace tav {
namespace {

void setSelectionCommands(Workspace &ws)
{
    for (int id : { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard })
        ws.commands.gray(id);
    for (int id : { cmd::CancelSelections, cmd::SearchHistory, cmd::ModifyLevel, cmd::ChartSelection })
        ws.commands.enable(id);
}

// Writes the pending matches as the ranks of level L + 1, consecutive along the sorted order.
void commitPendingLevel(Workspace &ws)
{
    CardList &cards = ws.cards;
    const int next = cards.currentLevel + 1;
    const std::vector<CardRecord *> &found = ws.search.pendingMatches;
    std::size_t j = 0;
    for (CardRecord *c : ws.search.pendingWalk) {
        if (j < found.size() && found[j] == c) {
            ++j;
            c->levelRank[next] = static_cast<std::uint16_t>(j);
        } else {
            c->levelRank[next] = 0;
        }
    }
    cards.levelCount[next] = static_cast<std::uint32_t>(found.size());
    // The title search's list of a level whose cards were chosen again is made again.
    if (ws.search.titleChoices.level >= next)
        ws.search.titleChoices = {};
}

// Runs again the search that made a group of the kind `k`. A kind whose search is not
// available runs nothing, and the level then comes back unchanged.
void rerunSearchOfKind(Workspace &ws, std::uint8_t k)
{
    switch (k) {
    case kind::Student:
    case kind::Class:
        searchByStudent(ws);
        break;
    case kind::TitleWord:
    case kind::TitleWholeWord:
    case kind::WholeTitle:
        searchByTitle(ws);
        break;
    case kind::BrevetCount:
        searchByBrevetCount(ws);
        break;
    case kind::Offerer:
    case kind::OffererWithLinks:
        searchByOfferers(ws);
        break;
    case kind::Availability:
    case kind::Index1:
    case kind::Index2:
    case kind::Index3:
    case kind::Index4:
    case kind::Creator:
    case kind::BrevetLevel:
        searchByCriteria(ws);
        break;
    case kind::Cotation:
        searchByCotation(ws);
        break;
    default:
        break;
    }
}

// Level k comes back as it was when command 408 chose it: it becomes current again and a
// copy of the group that made it follows the resume entry. Its ranks and count were never
// touched by the re-run attempts.
void restoreModifiedLevel(Workspace &ws)
{
    SearchState &s = ws.search;
    std::vector<SearchHistoryEntry> copies;
    for (auto it = s.modifiedGroup; it != s.history.end() && it->level == s.modifiedLevel; ++it) {
        SearchHistoryEntry copy = *it;
        copy.resumedLevel = 0;
        copy.linkedOfferers = nullptr;
        copies.push_back(copy);
    }
    s.history.insert(s.history.end(), copies.begin(), copies.end());
    ws.cards.currentLevel = s.modifiedLevel;
    // A card re-placed while the level below was current left this level's ranks out of
    // step with the sorted order.
    if (s.orderMovedDuringRerun)
        renumberRanks(ws.cards);
}

} // namespace

SearchHistoryEntry makeHistoryEntry(
    const Workspace &ws, std::uint8_t k, std::string_view operatorText, std::string_view valueText)
{
    SearchHistoryEntry e;
    e.level = static_cast<std::uint8_t>(ws.cards.currentLevel + 1);
    e.kind = k;
    setFixedText(e.operatorText, operatorText);
    setFixedText(e.valueText, valueText);
    return e;
}

SearchHistory::iterator appendGroup(Workspace &ws, const std::vector<SearchHistoryEntry> &entries)
{
    SearchHistory &h = ws.search.history;
    return h.insert(h.end(), entries.begin(), entries.end());
}

void discardGroup(Workspace &ws, SearchHistory::iterator first)
{
    ws.search.history.erase(first, ws.search.history.end());
}

AttemptOutcome settleAttempt(
    Workspace &ws, std::uint32_t n, const std::string &caption, SearchHistory::iterator group)
{
    const CardList &cards = ws.cards;
    if (n == 0) {
        discardGroup(ws, group);
        ws.platform.messageBox(MessageOwner::ActiveDialog, "Aucune fiche trouvée", caption,
            MessageIcon::Exclamation, MessageButtons::Ok);
        return AttemptOutcome::NothingFound;
    }
    if (n == cards.levelCount[cards.currentLevel]) {
        discardGroup(ws, group);
        ws.platform.beep();
        return AttemptOutcome::AllMatched;
    }
    commitPendingLevel(ws);
    return AttemptOutcome::LevelCreated;
}

void searchCommand(Workspace &ws, const std::function<bool()> &runDialog)
{
    CardList &cards = ws.cards;
    if (cards.cardCount < 2 || cards.levelCount[cards.currentLevel] == 1) {
        ws.platform.beep();
        return;
    }
    if (ws.entry.exists && commitEdits(ws)) {
        ws.screen.paintRankBox(0);
        if (ws.search.modifyMode)
            ws.search.orderMovedDuringRerun = true;
    }
    if (cards.currentLevel >= kMaxLevel) {
        ws.platform.messageBox(MessageOwner::MainWindow, "Niveau maximum de sélection atteint",
            "Sélection impossible", MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    if (runDialog()) {
        if (ws.entry.exists)
            leaveDataEntryMode(ws);
        ++cards.currentLevel;
        goFirst(ws);
        setSelectionCommands(ws);
    }
    ws.screen.paintSelectionBox();
    ws.screen.invalidateSelectionIndicator();
}

std::vector<const SearchHistoryEntry *> modifiedGroupEntries(const Workspace &ws)
{
    std::vector<const SearchHistoryEntry *> group;
    const SearchState &s = ws.search;
    if (!s.modifyMode)
        return group;
    for (auto it = s.modifiedGroup; it != s.history.end() && it->level == s.modifiedLevel; ++it)
        group.push_back(&*it);
    return group;
}

void showSearchHistory(Workspace &ws)
{
    ws.searchDialogs.runSearchHistory(historyTexts(ws.search.history));
}

void cancelSelections(Workspace &ws)
{
    ws.cards.currentLevel = 0;
    for (int id : { cmd::CancelSelections, cmd::SearchHistory, cmd::ModifyLevel, cmd::ChartSelection })
        ws.commands.gray(id);
    if (ws.entry.exists)
        for (int id : { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard })
            ws.commands.enable(id);
    ws.screen.invalidateSelectionIndicator();
    ws.screen.paintRankBox(0);
    ws.screen.paintSelectionBox();
    releaseSearchHistory(ws);
}

void releaseSearchHistory(Workspace &ws)
{
    SearchState &s = ws.search;
    s.history.clear();
    s.modifyMode = false;
    s.modifiedLevel = 0;
    s.modifiedGroup = s.history.end();
    s.orderMovedDuringRerun = false;
    s.pendingMatches.clear();
    s.pendingWalk.clear();
    ws.cards.currentLevel = 0;
}

void modifyLevel(Workspace &ws)
{
    CardList &cards = ws.cards;
    SearchState &s = ws.search;
    if (cards.currentLevel < 1 || s.modifyMode)
        return;
    std::optional<int> chosen
        = ws.searchDialogs.runModifyLevel(cards.currentLevel, [&ws] { showSearchHistory(ws); });
    if (!chosen || *chosen < 1 || *chosen > cards.currentLevel)
        return;
    const int k = *chosen;
    cards.currentLevel = k;

    SearchHistoryEntry resume;
    resume.level = kResumeLevel;
    resume.resumedLevel = static_cast<std::uint8_t>(k);
    setFixedText(resume.valueText, "Reprise au niveau " + std::to_string(k));
    s.history.push_back(resume);

    // The group that made level k: step back from the resume entry to the entry that
    // follows the last entry of level k - 1 or the last resume entry of level k.
    auto group = std::prev(s.history.end());
    while (group != s.history.begin()) {
        auto before = std::prev(group);
        const bool levelBelow = !before->isResume() && before->level + 1 == k;
        const bool resumedHere = before->isResume() && before->resumedLevel == k;
        if (levelBelow || resumedHere)
            break;
        group = before;
    }
    s.modifiedGroup = group;
    s.modifiedLevel = k;
    s.orderMovedDuringRerun = false;

    ws.screen.paintRankBox(k);
    ws.screen.paintSelectionBox();

    cards.currentLevel = k - 1;
    s.modifyMode = true;
    if (!group->isResume())
        rerunSearchOfKind(ws, group->kind);
    s.modifyMode = false;

    // Annuler, the beep-and-cancel of the outcome rule, a command that stopped before its
    // dialog or a search that is not available: level k comes back.
    if (cards.currentLevel != k) {
        restoreModifiedLevel(ws);
        ws.screen.paintSelectionBox();
        ws.screen.invalidateSelectionIndicator();
    }
}

} // namespace tav
