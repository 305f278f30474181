#pragma once
// The selection commands: numbering a new level of the open card file, the outcome of a
// search attempt, the command skeleton shared by every search, cancelling every selection,
// the search history and the modification of a level (commands 402, 404 and 408).
#include "search/selection.h"
#include "session/selection_commands.h"
#include "session/workspace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tav {

// Walks the cards of the current level in sorted order, each once, and keeps those for
// which `match` answers true as the candidates of the next level. The ranks of the next
// level are written only when settleAttempt keeps them. Answers the number of matches.
template <typename Match> std::uint32_t numberNewLevel(Workspace &ws, Match &&match)
{
    return numberNewLevel(ws.cards, ws.search, std::forward<Match>(match));
}

// An entry of the level that the running search would create (currentLevel + 1). Texts
// are Windows-1252 and cut to their fields.
SearchHistoryEntry makeHistoryEntry(
    const Workspace &ws, std::uint8_t kind, std::string_view operatorText, std::string_view valueText);
// Appends the entries of one attempt at the end of the history; answers the first of
// them (the end of the history when there are none).
SearchHistory::iterator appendGroup(Workspace &ws, const std::vector<SearchHistoryEntry> &entries);
// Removes the entries of an attempt again, from `first` to the end of the history.
void discardGroup(Workspace &ws, SearchHistory::iterator first);

// The outcome rule, applied by a search dialog's OK to the n cards numbered last:
// none found: the attempt's entries (from `group`) are discarded and "Aucune fiche
// trouvée" is shown with `caption` (UTF-8); every card of the current level: the entries
// are discarded and the beep sounds; otherwise the matches become the next level (ranks
// and count) and the entries stay.
AttemptOutcome settleAttempt(
    Workspace &ws, std::uint32_t n, const std::string &caption, SearchHistory::iterator group);

// The command skeleton of every search: the beep when there is nothing to narrow, the
// commit of the entry view, the refusal at the maximum level, then `runDialog` (answers
// true when the dialog closed with OK) and the move to the new level.
void searchCommand(Workspace &ws, const std::function<bool()> &runDialog);

// The entries of the group that made the level being run again, in order; empty
// outside modifyMode. The search dialogs start filled with them.
std::vector<const SearchHistoryEntry *> modifiedGroupEntries(const Workspace &ws);

// Command 402 "Historique de la recherche": "dialog_9" (Historique de la recherche) shows the
// lines of the search history.
void showSearchHistory(Workspace &ws);
// Command 404 (F4, and a click on the selection indicator while a level is current):
// back to level 0, the search history emptied, the commands updated.
void cancelSelections(Workspace &ws);
// Command 408: "dialog_17" (Modifier le niveau), then the search of the chosen level runs again over the
// level below it; when it does not end with OK the chosen level comes back unchanged.
void modifyLevel(Workspace &ws);
// Releases the search history (the current level becomes 0).
void releaseSearchHistory(Workspace &ws);

} // namespace tav
