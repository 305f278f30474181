#pragma once
// The sorted order of the cards: key comparison, insertion of one card, renumbering of
// the rank words, rebuilding of the whole order and the sort-key command.
#include "session/workspace.h"

namespace tav {

int compareKeys(const CardList &list, const CardRecord &a, const CardRecord &b, int k);
void insertSorted(CardList &list, CardRecord *card);
void unlinkSorted(CardList &list, CardRecord *card);
void renumberRanks(CardList &list);
void rebuildSortedOrder(Workspace &ws);
void sortedAsFileOrder(CardList &list);
// Menu 303.
void chooseSortKeys(Workspace &ws);

} // namespace tav
