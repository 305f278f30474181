#pragma once
// The cards a printout of the selection prints: the cards of the current selection level,
// in sorted order, card number p being the card whose rank at that level is p; and the
// sorted names of a card's offerers.
#include "cards/card_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// Number of cards of the current selection level (every card at level 0).
int levelCardCount(const CardList &cards);

// Walks the cards of the current level forward: ranks asked in increasing order cost one
// walk of the sorted order in all, so that a printout of every card is linear.
class LevelCursor
{
public:
    explicit LevelCursor(CardList &cards)
        : cards_(cards)
    { }
    // The card of rank `rank` at the current level, or nullptr when there is none.
    CardRecord *seek(int rank);

private:
    CardList &cards_;
    CardRecord *card_ = nullptr; // the last card found
};

// The names (Windows-1252) of the card's offerers, in increasing order of their upper-cased
// forms; a name equal to one already placed goes before it.
std::vector<std::string> cardOfferers(const CardRecord &card);

} // namespace tav
