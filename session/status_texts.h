#pragma once
// The texts of the first three boxes of the status strip.
#include "session/workspace.h"

#include <string>

namespace tav {

// The current card's rank at level L, right-aligned in 5 characters.
std::string rankBoxText(const Workspace &ws, int level);
// "Total : " and the number of cards in 5 characters.
std::string totalBoxText(const Workspace &ws);
// "Sélection : " and the count of the current level in 5 characters (0 at level 0).
std::string selectionBoxText(const Workspace &ws);

} // namespace tav
