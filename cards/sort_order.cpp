#include "cards/sort_order.h"

#include "cards/field_labels.h"
#include "common/ansi.h"
#include "session/card_views.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
namespace {

// Key text of sort key k of a card: an upper-cased copy of the field's text. A key that
// names no text field (a damaged header) reads as the empty text.
std::string keyText(const CardList &list, const CardRecord &card, int k)
{
    int f = list.header ? sortKeyField(*list.header, k) : 0;
    if (f == 0)
        return {};
    return ansiUpper(fieldView(card, f));
}

// Byte-by-byte comparison of two NUL-free texts as unsigned values; a prefix of the other
// text compares as if its terminating zero met the other's next byte.
int compareTexts(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0)
            return d;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -static_cast<unsigned char>(b[n]) : static_cast<unsigned char>(a[n]);
}

void linkBefore(CardList &list, CardRecord *card, CardRecord *cur)
{
    card->sortedNext = cur;
    card->sortedPrev = cur->sortedPrev;
    if (cur->sortedPrev)
        cur->sortedPrev->sortedNext = card;
    else
        list.sortedHead = card;
    cur->sortedPrev = card;
}

} // namespace

int sortKeyCount(const HeaderRecord &header)
{
    return std::min<int>(header.sortKeyCount, static_cast<int>(header.sortKeys.size()));
}

int sortKeyField(const HeaderRecord &header, int k)
{
    if (k < 1 || k > sortKeyCount(header))
        return 0;
    int f = header.sortKeys[static_cast<std::size_t>(k - 1)];
    return (f >= 1 && f <= kFieldCount) ? f : 0;
}

bool isSortKey(const HeaderRecord &header, int f)
{
    for (int k = 1; k <= sortKeyCount(header); ++k)
        if (sortKeyField(header, k) == f)
            return true;
    return false;
}

int compareKeys(const CardList &list, const CardRecord &a, const CardRecord &b, int k)
{
    return compareTexts(keyText(list, a, k), keyText(list, b, k));
}

void insertSorted(CardList &list, CardRecord *card)
{
    card->sortedPrev = nullptr;
    card->sortedNext = nullptr;
    if (!list.sortedHead) {
        list.sortedHead = card;
        return;
    }
    const int keys = list.header ? sortKeyCount(*list.header) : 0;
    CardRecord *cur = list.sortedHead;
    CardRecord *prev = nullptr;
    for (;;) {
        while (cur && compareKeys(list, *card, *cur, 1) > 0) {
            prev = cur;
            cur = cur->sortedNext;
        }
        if (!cur) {
            prev->sortedNext = card;
            card->sortedPrev = prev;
            return;
        }
        int first = compareKeys(list, *card, *cur, 1);
        if (first < 0 || keys <= 1) {
            linkBefore(list, card, cur);
            return;
        }
        int k = 2;
        while (k < keys && compareKeys(list, *card, *cur, k) == 0)
            ++k;
        if (compareKeys(list, *card, *cur, k) < 0) {
            linkBefore(list, card, cur);
            return;
        }
        // Greater on key k, or equal on every key: the card goes further on.
        prev = cur;
        cur = cur->sortedNext;
    }
}

void unlinkSorted(CardList &list, CardRecord *card)
{
    if (!card->sortedPrev && !card->sortedNext)
        return;
    if (card->sortedPrev)
        card->sortedPrev->sortedNext = card->sortedNext;
    if (card->sortedNext)
        card->sortedNext->sortedPrev = card->sortedPrev;
    if (list.sortedHead == card)
        list.sortedHead = card->sortedNext;
    card->sortedPrev = nullptr;
    card->sortedNext = nullptr;
}

void renumberRanks(CardList &list)
{
    std::array<std::uint16_t, kLevelCount> counter {};
    const int deepest = std::clamp(list.currentLevel, 0, kLevelCount - 1);
    for (CardRecord *c = list.sortedHead; c; c = c->sortedNext) {
        // Level 0 holds every card; a card outside level L is outside every deeper level,
        // so its deeper rank words are left as they are.
        c->levelRank[0] = ++counter[0];
        for (int l = 1; l <= deepest && c->levelRank[l] != 0; ++l)
            c->levelRank[l] = ++counter[l];
    }
}

void rebuildSortedOrder(Workspace &ws)
{
    CardList &list = ws.cards;
    const int keys = list.header ? sortKeyCount(*list.header) : 0;
    if (keys == 0) {
        sortedAsFileOrder(list);
        return;
    }

    const bool withProgress = list.cardCount > 100;
    if (withProgress) {
        ws.progress.open(ws.currentPath);
        ws.progress.startProgress("Classement des fiches", list.cardCount - 1);
    }

    // Inserting the cards one by one in file order puts a card before the cards of an
    // equal key when there is one key, after them when there are several. A stable sort
    // of the key tuples gives the same order: in reverse file order for one key, in file
    // order otherwise.
    struct Entry
    {
        CardRecord *card;
        std::vector<std::string> keys;
    };
    std::vector<Entry> entries;
    for (CardRecord *c = list.firstCard; c; c = c->next) {
        if (c != list.firstCard && ws.progress.shown())
            ws.progress.stepProgress();
        Entry e { c, {} };
        e.keys.reserve(static_cast<std::size_t>(keys));
        for (int k = 1; k <= keys; ++k)
            e.keys.push_back(keyText(list, *c, k));
        entries.push_back(std::move(e));
    }
    if (keys == 1)
        std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        for (std::size_t k = 0; k < a.keys.size(); ++k) {
            int d = compareTexts(a.keys[k], b.keys[k]);
            if (d != 0)
                return d < 0;
        }
        return false;
    });

    list.sortedHead = entries.empty() ? nullptr : entries.front().card;
    CardRecord *prev = nullptr;
    for (Entry &e : entries) {
        e.card->sortedPrev = prev;
        e.card->sortedNext = nullptr;
        if (prev)
            prev->sortedNext = e.card;
        prev = e.card;
    }

    renumberRanks(list);
    if (ws.progress.shown())
        ws.progress.close();
}

void sortedAsFileOrder(CardList &list)
{
    list.sortedHead = list.firstCard;
    for (CardRecord *c = list.firstCard; c; c = c->next) {
        c->sortedPrev = c->prev;
        c->sortedNext = c->next;
    }
    renumberRanks(list);
}

void chooseSortKeys(Workspace &ws)
{
    CardList &list = ws.cards;
    if (!list.header)
        return;
    if (ws.entry.exists)
        commitEdits(ws);

    std::vector<std::string> labels;
    for (int i = 1; i <= static_cast<int>(kSortableFields.size()); ++i)
        labels.emplace_back(fieldLabel(i));
    std::vector<int> selected;
    for (int k = 1; k <= sortKeyCount(*list.header); ++k) {
        auto it = std::find(kSortableFields.begin(), kSortableFields.end(), sortKeyField(*list.header, k));
        if (it != kSortableFields.end())
            selected.push_back(static_cast<int>(it - kSortableFields.begin()));
    }

    std::optional<std::vector<int>> chosen = ws.dialogs.runSortKeys(labels, selected);
    if (!chosen)
        return;

    HeaderRecord &header = *list.header;
    header.sortKeys.fill(0);
    std::uint8_t count = 0;
    for (int index : *chosen) {
        if (index < 0 || index >= static_cast<int>(kSortableFields.size()) || count >= header.sortKeys.size())
            continue;
        header.sortKeys[count++]
            = static_cast<std::uint8_t>(kSortableFields[static_cast<std::size_t>(index)]);
    }
    header.sortKeyCount = count;

    if (count > 0) {
        ws.platform.setWaitCursor(true);
        rebuildSortedOrder(ws);
        list.fileModified = true;
        ws.platform.setWaitCursor(false);
    } else {
        sortedAsFileOrder(list);
        list.fileModified = true;
    }
    ws.screen.paintRankBox(list.currentLevel > 0 ? list.currentLevel : 0);
}

} // namespace tav
