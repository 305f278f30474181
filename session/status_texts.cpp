/*
 * Builds the padded numbers of the status boxes from the card list, showing 0 when the card or
 * level gives none.
 */
#include "session/status_texts.h"

#include <cstdio>

namespace tav {
namespace {

// Five is a minimum width: 42 gets three spaces in front, while 123456 keeps its six digits.
std::string rightAligned(unsigned long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%5lu", n);
    return buf;
}

} // namespace

std::string rankBoxText(const Workspace &ws, int level)
{
    const CardRecord *card = ws.cards.currentCard;
    if (!card || level < 0 || level >= kLevelCount)
        return rightAligned(0);
    return rightAligned(card->levelRank[static_cast<std::size_t>(level)]);
}

std::string totalBoxText(const Workspace &ws)
{
    return "Total : " + rightAligned(ws.cards.cardCount);
}

std::string selectionBoxText(const Workspace &ws)
{
    int level = ws.cards.currentLevel;
    unsigned long n
        = (level > 0 && level < kLevelCount) ? ws.cards.levelCount[static_cast<std::size_t>(level)] : 0;
    return "Sélection : " + rightAligned(n);
}

} // namespace tav
