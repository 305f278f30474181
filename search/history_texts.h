#pragma once
// The search history as lines of text, the way the history dialog and the printouts show it.
#include "search/search_state.h"

#include <string>
#include <vector>

namespace tav {

// The lines of the history (Windows-1252), for "dialog_9" and the printouts.
std::vector<std::string> historyTexts(const SearchHistory &history);

} // namespace tav
