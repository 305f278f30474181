// Temporary bodies so that the modules calling them link; replaced by the sort order.
#include "cards/sort_order.h"

namespace tav {

int compareKeys(const CardList &, const CardRecord &, const CardRecord &, int) { return 0; }
void insertSorted(CardList &, CardRecord *) { }
void unlinkSorted(CardList &, CardRecord *) { }
void renumberRanks(CardList &list)
{
    std::uint16_t r = 0;
    for (CardRecord *c = list.sortedHead; c; c = c->sortedNext)
        c->levelRank[0] = ++r;
}
void rebuildSortedOrder(Workspace &ws) { sortedAsFileOrder(ws.cards); }
void sortedAsFileOrder(CardList &list)
{
    list.sortedHead = list.firstCard;
    for (CardRecord *c = list.firstCard; c; c = c->next) {
        c->sortedPrev = c->prev;
        c->sortedNext = c->next;
    }
    renumberRanks(list);
}
void chooseSortKeys(Workspace &) { }

} // namespace tav
