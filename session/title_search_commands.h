#pragma once
// The search by title (command 403, "dialog_4" (Recherche sur le titre)): a whole title chosen from the
// titles of the current level, or a word in the title, possibly as a whole word.
#include "session/workspace.h"

namespace tav {

void searchByTitle(Workspace &ws);

} // namespace tav
