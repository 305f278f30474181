/*
 * Moves the current card through the sorted list, or jumps to a card by its number, within the
 * current selection level. Level 0 follows the list links alone; at another level each card
 * carries a rank, and a move walks the links until it meets the wanted rank. The four moves commit
 * pending edits before they read the current card, return early when there is nowhere to go, and
 * otherwise finish by repainting the rank box and the active view.
 */
#include "session/navigation.h"

#include "session/card_views.h"

namespace tav {
namespace {

constexpr std::size_t kGotoTextLimit = 20;

int level(const Workspace &ws)
{
    return ws.cards.currentLevel;
}

// Within a level other than 0, ranks run from 1 to the level's count; a card whose rank is 0 is
// passed over by the moves and by the number search.
std::uint16_t rankAt(const CardRecord *card, int l)
{
    return card->levelRank[static_cast<std::size_t>(l)];
}

// The first card from `from` on, along the sorted order forwards or backwards, whose rank
// at level l is `rank`; none when the walk ends first.
CardRecord *walkToRank(CardRecord *from, bool forward, int l, std::uint32_t rank)
{
    while (from && rankAt(from, l) != rank)
        from = forward ? CardList::nextSorted(from) : CardList::previousSorted(from);
    return from;
}

// Every move begins by committing the entry view's edits.
void beginMove(Workspace &ws)
{
    if (ws.entry.exists && commitEdits(ws))
        ws.screen.paintRankBox(0);
}

void show(Workspace &ws)
{
    ws.screen.paintRankBox(level(ws));
    refreshActiveView(ws);
}

} // namespace

void goFirst(Workspace &ws)
{
    beginMove(ws);
    CardList &list = ws.cards;
    CardRecord *cur = list.currentCard;
    if (!cur)
        return;
    const int l = level(ws);
    if (l == 0) {
        if (cur == list.firstSorted())
            return;
        list.currentCard = list.firstSorted();
    } else if (rankAt(cur, l) != 1) {
        // When no card has rank 1 the current card is kept, and the view is repainted all the
        // same.
        if (CardRecord *c = walkToRank(list.firstSorted(), true, l, 1))
            list.currentCard = c;
    }
    show(ws);
}

void goPrevious(Workspace &ws)
{
    beginMove(ws);
    CardList &list = ws.cards;
    CardRecord *cur = list.currentCard;
    if (!cur || cur == list.firstSorted() || !CardList::previousSorted(cur))
        return;
    const int l = level(ws);
    if (l == 0) {
        list.currentCard = CardList::previousSorted(cur);
    } else {
        const std::uint16_t r = rankAt(cur, l);
        if (r <= 1)
            return;
        // With ranks 1, 0, 2, 0, 3 along the sorted order, a move back from the card of rank 3
        // passes the 0 and stops at rank 2.
        CardRecord *c = walkToRank(CardList::previousSorted(cur), false, l, r - 1u);
        if (!c)
            return;
        list.currentCard = c;
    }
    show(ws);
}

void goNext(Workspace &ws)
{
    beginMove(ws);
    CardList &list = ws.cards;
    CardRecord *cur = list.currentCard;
    if (!cur || !CardList::nextSorted(cur))
        return;
    const int l = level(ws);
    if (l == 0) {
        list.currentCard = CardList::nextSorted(cur);
    } else {
        const std::uint16_t r = rankAt(cur, l);
        if (r >= list.levelCount[static_cast<std::size_t>(l)])
            return;
        CardRecord *c = walkToRank(CardList::nextSorted(cur), true, l, r + 1u);
        if (!c)
            return;
        list.currentCard = c;
    }
    show(ws);
}

void goLast(Workspace &ws)
{
    beginMove(ws);
    CardList &list = ws.cards;
    CardRecord *cur = list.currentCard;
    if (!cur || !CardList::nextSorted(cur))
        return;
    const int l = level(ws);
    if (l == 0) {
        CardRecord *c = list.firstSorted();
        while (CardList::nextSorted(c))
            c = CardList::nextSorted(c);
        list.currentCard = c;
    } else {
        const std::uint32_t last = list.levelCount[static_cast<std::size_t>(l)];
        // This also covers an empty level: its count is 0, so every rank is at or above it and the
        // card stays.
        if (rankAt(cur, l) >= last)
            return;
        CardRecord *c = walkToRank(CardList::nextSorted(cur), true, l, last);
        if (!c)
            return;
        list.currentCard = c;
    }
    show(ws);
}

void gotoCard(Workspace &ws)
{
    commitEdits(ws);
    // The callback's answer decides whether the dialog may close; findCardByNumber has by then
    // already changed the current card, so only the repaint remains afterwards.
    const bool found = ws.dialogs.runGoto([&ws](const std::string &typed) {
        std::string text = typed.substr(0, kGotoTextLimit);
        if (text.empty())
            return false; // the dialog keeps the focus on its edit, without a message
        if (findCardByNumber(ws, text))
            return true;
        ws.platform.messageBox(MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Atteindre la fiche",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    });
    if (found)
        show(ws);
}

bool findCardByNumber(Workspace &ws, const std::string &text)
{
    const std::string wanted = ws.autoNumbering ? normaliseNumber(text) : text;
    const int l = level(ws);
    for (CardRecord *c : ws.cards.sorted()) {
        // The first match in sorted order wins, so a later card with the same number is not
        // reached; without a match the current card is untouched.
        if (rankAt(c, l) != 0 && fieldView(*c, FieldNumber) == wanted) {
            ws.cards.currentCard = c;
            return true;
        }
    }
    return false;
}

} // namespace tav
