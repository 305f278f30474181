#pragma once
// Selection levels: the levels a card belongs to and the numbering of a new level.
#include "cards/card_list.h"
#include "search/history_texts.h"
#include "search/search_state.h"

#include <cstdint>
#include <vector>

namespace tav {

constexpr int kMaxLevel = 8;

// Whether a card is selected at a level; level 0 holds every card.
inline bool inLevel(const CardRecord &card, int level)
{
    return level == 0 || card.levelRank[level] != 0;
}

// Walks the cards of the current level in sorted order, each once, and keeps those for
// which `match` answers true as the candidates of the next level, in the search's pending
// matches. The ranks of the next level are written only when the attempt is settled.
// Answers the number of matches.
template <typename Match> std::uint32_t numberNewLevel(CardList &cards, SearchState &search, Match &&match)
{
    std::vector<CardRecord *> &found = search.pendingMatches;
    std::vector<CardRecord *> &walk = search.pendingWalk;
    found.clear();
    walk.clear();
    found.reserve(cards.cardCount);
    walk.reserve(cards.cardCount);
    const int level = cards.currentLevel;
    for (CardRecord *c : cards.sorted()) {
        walk.push_back(c);
        if (inLevel(*c, level) && match(static_cast<const CardRecord &>(*c)))
            found.push_back(c);
    }
    return static_cast<std::uint32_t>(found.size());
}

} // namespace tav
