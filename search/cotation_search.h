#pragma once
// The search by cotation (command 409, "dialog_19" (Sélection par la Cotation)): the cards whose Cote holds a
// word at a given Rang, compared exactly.
#include "session/workspace.h"

#include <string_view>

namespace tav {

void searchByCotation(Workspace &ws);

// The 0-based start position of a Rang text: its number minus 1, 0 when it does not read
// as a number or reads as 0.
std::size_t cotationStart(std::string_view rang);
// Whether a Cote holds `word` from position `start` on (an empty word never matches).
bool cotationMatches(std::string_view cote, std::string_view word, std::size_t start);

} // namespace tav
