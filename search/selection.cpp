// Temporary bodies so that the modules calling them link; replaced by the selection logic.
#include "search/selection.h"

namespace tav {

void cancelSelections(Workspace &ws) { ws.cards.currentLevel = 0; }
void releaseSearchHistory(Workspace &ws) { ws.cards.currentLevel = 0; }

} // namespace tav
