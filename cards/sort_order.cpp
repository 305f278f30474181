#include "cards/sort_order.h"

#include "common/ansi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tav {
namespace {

// Compares two NUL-terminated texts of at most `size` bytes as their upper-cased copies
// would compare byte by byte (unsigned), without making the copies: the first differing
// byte decides, and a text that is a prefix of the other is smaller (its terminating zero
// meets the other's next byte).
int compareUpperTexts(const char *a, const char *b, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const int ca = ansiUpper(static_cast<unsigned char>(a[i]));
        const int cb = ansiUpper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    return 0;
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
    // A key that names no text field (a damaged header) reads as the empty text.
    const int f = list.header ? sortKeyField(*list.header, k) : 0;
    if (f == 0)
        return 0;
    return compareUpperTexts(fieldText(a, f), fieldText(b, f), fieldSize(f));
}

void insertSorted(CardList &list, CardRecord *card)
{
    const int keys = list.header ? sortKeyCount(*list.header) : 0;
    CardRecord *cur = list.firstSorted();
    CardRecord *prev = nullptr;
    for (;;) {
        while (cur && compareKeys(list, *card, *cur, 1) > 0) {
            prev = cur;
            cur = CardList::nextSorted(cur);
        }
        if (!cur)
            break;
        int first = compareKeys(list, *card, *cur, 1);
        if (first < 0 || keys <= 1)
            break;
        int k = 2;
        while (k < keys && compareKeys(list, *card, *cur, k) == 0)
            ++k;
        if (compareKeys(list, *card, *cur, k) < 0)
            break;
        // Greater on key k, or equal on every key: the card goes further on.
        prev = cur;
        cur = CardList::nextSorted(cur);
    }
    list.insertSortedAfter(card, prev);
}

void unlinkSorted(CardList &list, CardRecord *card)
{
    list.unlinkSorted(card);
}

void replaceSorted(CardList &list, CardRecord *card)
{
    const int keys = list.header ? sortKeyCount(*list.header) : 0;
    const int deepest = std::clamp(list.currentLevel, 0, kLevelCount - 1);
    // The card that followed the old place: the walk has passed the old place once it
    // has met it. A card not yet in the order has no old place.
    const bool wasSorted = list.isSorted(card);
    CardRecord *oldNext = wasSorted ? CardList::nextSorted(card) : nullptr;
    bool pastOldPlace = !wasSorted;
    list.unlinkSorted(card);

    // The counters of renumberRanks, moved along with the walk.
    std::array<std::uint16_t, kLevelCount> counter {};
    auto renumber = [&](CardRecord *c) {
        c->levelRank[0] = ++counter[0];
        for (int l = 1; l <= deepest && c->levelRank[l] != 0; ++l)
            c->levelRank[l] = ++counter[l];
    };
    auto numberedAlready = [&](const CardRecord *c) {
        if (c->levelRank[0] != counter[0] + 1)
            return false;
        for (int l = 1; l <= deepest && c->levelRank[l] != 0; ++l)
            if (c->levelRank[l] != counter[l] + 1)
                return false;
        return true;
    };
    CardRecord *cur = list.firstSorted();
    CardRecord *prev = nullptr;
    auto advance = [&] {
        if (cur == oldNext)
            pastOldPlace = true;
        renumber(cur);
        prev = cur;
        cur = CardList::nextSorted(cur);
    };

    // The walk of insertSorted.
    for (;;) {
        while (cur && compareKeys(list, *card, *cur, 1) > 0)
            advance();
        if (!cur)
            break;
        const int first = compareKeys(list, *card, *cur, 1);
        if (first < 0 || keys <= 1)
            break;
        int k = 2;
        while (k < keys && compareKeys(list, *card, *cur, k) == 0)
            ++k;
        if (compareKeys(list, *card, *cur, k) < 0)
            break;
        advance();
    }
    list.insertSortedAfter(card, prev);
    renumber(card);

    // The cards between the new place and the old one move by one place; past both, the
    // first card already numbered right ends the walk.
    for (CardRecord *c = CardList::nextSorted(card); c; c = CardList::nextSorted(c)) {
        if (c == oldNext)
            pastOldPlace = true;
        if (pastOldPlace && numberedAlready(c))
            break;
        renumber(c);
    }
}

void renumberRanks(CardList &list)
{
    std::array<std::uint16_t, kLevelCount> counter {};
    const int deepest = std::clamp(list.currentLevel, 0, kLevelCount - 1);
    for (CardRecord *c : list.sorted()) {
        // Level 0 holds every card; a card outside level L is outside every deeper level,
        // so its deeper rank words are left as they are.
        c->levelRank[0] = ++counter[0];
        for (int l = 1; l <= deepest && c->levelRank[l] != 0; ++l)
            c->levelRank[l] = ++counter[l];
    }
}

void rebuildSortedOrder(CardList &list, Progress &progress, const std::string &path)
{
    const int keys = list.header ? sortKeyCount(*list.header) : 0;
    if (keys == 0) {
        sortedAsFileOrder(list);
        return;
    }

    const bool withProgress = list.cardCount > 100;
    if (withProgress) {
        progress.open(path);
        progress.startProgress("Classement des fiches", list.cardCount - 1);
    }

    // Inserting the cards one by one in file order puts a card before the cards of an
    // equal key when there is one key, after them when there are several. A stable sort
    // of the key tuples gives the same order: in reverse file order for one key, in file
    // order otherwise. The upper-cased keys of a card are written one after the other,
    // each followed by a zero, and padded with zeros to whole 8-byte words: comparing two
    // such strings word by word (as big-endian numbers) compares the key tuples, since a
    // shorter key meets the other's next byte with its zero. Most comparisons end at the
    // first word, which each entry carries with it.
    std::array<int, 9> keyField {};
    for (int k = 1; k <= keys; ++k)
        keyField[static_cast<std::size_t>(k - 1)] = sortKeyField(*list.header, k);
    std::size_t count = 0;
    for ([[maybe_unused]] const CardRecord *c : list.cards())
        ++count;

    struct Entry
    {
        std::uint64_t first, second; // the first two words of the keys
        std::uint32_t at; // the card's further words in `words`
        std::uint32_t card; // the card's place in `cards`
    };
    std::vector<std::uint64_t> words;
    words.reserve(count * 6);
    std::vector<std::uint32_t> wordEnd; // where each card's words end in `words`
    wordEnd.reserve(count);
    std::vector<CardRecord *> cards;
    cards.reserve(count);
    std::vector<Entry> entries;
    entries.reserve(count);
    std::array<unsigned char, 9 * 64 + 16> bytes {}; // nine keys of at most 61 bytes and their zeros
    for (CardRecord *c : list.cards()) {
        if (c != list.firstCard() && progress.shown())
            progress.stepProgress();
        std::size_t n = 0;
        for (int k = 0; k < keys; ++k) {
            const int f = keyField[static_cast<std::size_t>(k)];
            if (f) {
                const char *text = fieldText(*c, f);
                const std::size_t length = strnlen(text, fieldSize(f));
                for (std::size_t j = 0; j < length; ++j)
                    bytes[n + j] = ansiUpper(static_cast<unsigned char>(text[j]));
                n += length;
            }
            bytes[n++] = 0;
        }
        const std::size_t w = std::max<std::size_t>(2, (n + 7) / 8);
        std::fill(bytes.begin() + static_cast<long>(n), bytes.begin() + static_cast<long>(w * 8), 0);
        auto word = [&bytes](std::size_t i) {
            std::uint64_t v;
            std::memcpy(&v, bytes.data() + i * 8, 8);
            return __builtin_bswap64(v); // big-endian: numbers compare as the bytes do
        };
        const auto at = static_cast<std::uint32_t>(words.size());
        for (std::size_t i = 2; i < w; ++i)
            words.push_back(word(i));
        wordEnd.push_back(static_cast<std::uint32_t>(words.size()));
        entries.push_back(Entry { word(0), word(1), at, static_cast<std::uint32_t>(cards.size()) });
        cards.push_back(c);
    }
    if (keys == 1)
        std::reverse(entries.begin(), entries.end());
    const std::uint64_t *all = words.data();
    const std::uint32_t *ends = wordEnd.data();
    std::stable_sort(entries.begin(), entries.end(), [all, ends](const Entry &a, const Entry &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        const std::uint32_t na = ends[a.card] - a.at, nb = ends[b.card] - b.at;
        for (std::uint32_t i = 0, n = std::min(na, nb); i < n; ++i) {
            const std::uint64_t x = all[a.at + i], y = all[b.at + i];
            if (x != y)
                return x < y;
        }
        return na < nb;
    });

    // The order and the ranks in one walk, as renumberRanks numbers them.
    std::vector<CardRecord *> order;
    order.reserve(entries.size());
    for (const Entry &e : entries)
        order.push_back(cards[e.card]);
    std::array<std::uint16_t, kLevelCount> counter {};
    const int deepest = std::clamp(list.currentLevel, 0, kLevelCount - 1);
    list.setSortedOrder(order, [&counter, deepest](CardRecord *c) {
        c->levelRank[0] = ++counter[0];
        for (int l = 1; l <= deepest && c->levelRank[l] != 0; ++l)
            c->levelRank[l] = ++counter[l];
    });
    if (progress.shown())
        progress.close();
}

void sortedAsFileOrder(CardList &list)
{
    list.sortAsFileOrder();
    renumberRanks(list);
}

} // namespace tav
