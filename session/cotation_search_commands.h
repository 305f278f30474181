#pragma once
// The search by cotation (command 409, "dialog_19" (Sélection par la Cotation)): the cards whose Cote holds a
// word at a given Rang, compared exactly.
#include "search/cotation_search.h"
#include "session/workspace.h"

namespace tav {

void searchByCotation(Workspace &ws);

} // namespace tav
