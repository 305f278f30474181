#pragma once
// The search by number of brevets (command 410, "dialog_25" (Sélection par nombre de brevets)): the cards
// whose brevetCount compares with a number as the chosen sign says.
#include "session/workspace.h"

#include <string>

namespace tav {

void searchByBrevetCount(Workspace &ws);

// Static 100 of "dialog_25" (Sélection par nombre de brevets): the smallest and largest brevetCount of the
// current level.
std::string brevetRangeText(const Workspace &ws);

} // namespace tav
