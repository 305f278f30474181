#pragma once
// Selection levels: numbering a new level, the outcome of a search, cancelling every
// selection, the search history and the modification of a level.
#include "session/workspace.h"

namespace tav {

// Command 404: back to level 0, the search history emptied, the commands updated.
void cancelSelections(Workspace &ws);
// Releases the search history (the current level becomes 0).
void releaseSearchHistory(Workspace &ws);

} // namespace tav
