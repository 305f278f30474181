#pragma once
// The sort commands of the running program: rebuilding the open file's sorted order with
// its progress window, and the choice of the sort keys.
#include "session/workspace.h"

namespace tav {

// Rebuilds the whole sorted order of the open file from its sort keys.
void rebuildSortedOrder(Workspace &ws);
// Menu 303: the sort keys dialog, then the new order.
void chooseSortKeys(Workspace &ws);

} // namespace tav
