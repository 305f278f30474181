/*
 * Finds cards for printouts by the rank already stored in each one for the current selection
 * level, and builds a card's offerer names sorted by upper-cased key.
 */
#include "print/card_order.h"

#include "common/ansi.h"

#include <algorithm>

namespace tav {

int levelCardCount(const CardList &cards)
{
    if (cards.currentLevel > 0 && cards.currentLevel < kLevelCount)
        return static_cast<int>(cards.levelCount[static_cast<std::size_t>(cards.currentLevel)]);
    return static_cast<int>(cards.cardCount);
}

CardRecord *LevelCursor::seek(int rank)
{
    // Rank 0 marks a card the walk passes over, so it can't be sought.
    if (rank <= 0)
        return nullptr;
    const std::size_t level = static_cast<std::size_t>(std::clamp(cards_.currentLevel, 0, kLevelCount - 1));
    // After a hit at rank 5, seek(6) goes on from that card, while seek(3) restarts at the head.
    CardRecord *c = card_;
    // Ranks grow along the sorted order: start again from the head only to go back.
    if (!c || c->levelRank[level] > rank || c->levelRank[level] == 0)
        c = cards_.firstSorted();
    for (; c; c = CardList::nextSorted(c)) {
        const int r = c->levelRank[level];
        if (r == rank) {
            card_ = c;
            return c;
        }
        if (r > rank)
            break;
    }
    // A miss leaves card_ at the last hit.
    return nullptr;
}

std::vector<std::string> cardOfferers(const CardRecord &card)
{
    std::vector<std::string> names;
    std::vector<std::string> keys;
    for (const CardOffererLink *l : CardList::linksOf(card)) {
        if (!l->offerer)
            continue;
        std::string name(fixedText(l->offerer->name));
        std::string key = ansiUpper(name);
        // Before the first name that is not smaller: before its equals.
        auto at = std::lower_bound(keys.begin(), keys.end(), key);
        // Taken before the insertion into keys, which invalidates the iterator; both vectors must
        // stay parallel.
        const auto index = at - keys.begin();
        keys.insert(at, std::move(key));
        names.insert(names.begin() + index, std::move(name));
    }
    return names;
}

} // namespace tav
