/*
 * Keeps the cards of an open file in two doubly linked orders threaded through the cards
 * themselves, the file order and the sorted order, beside singly linked chains of offerers and of
 * card-offerer links. The list owns these nodes through raw pointers: the append methods take them
 * over from a unique_ptr, and clear() deletes what is left. The links of one card form one
 * contiguous run whose first link is card.offererLinks, and the link methods rely on this to find
 * where a run ends. Changes to the card orders take a new stamp; changes to offerers and links
 * alone do not. The free functions prepare a card's class mark, number and offerer links.
 */
#include "cards/card_list.h"

#include "cards/availability.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tav {

void CardList::markChanged()
{
    // One counter serves all lists, so a stamp handed out here is not given again, even to another
    // list.
    static std::uint64_t lastStamp = 0;
    stamp_ = ++lastStamp;
}

CardList::CardList(CardList &&other) noexcept
{
    *this = std::move(other);
}

CardList &CardList::operator=(CardList &&other) noexcept
{
    if (this != &other) {
        // Frees what this list held before its pointers are overwritten. The exchanges then leave
        // `other` empty, so its destructor does not delete the nodes that moved here.
        clear();
        header = std::move(other.header);
        first_ = std::exchange(other.first_, nullptr);
        last_ = std::exchange(other.last_, nullptr);
        sortedHead_ = std::exchange(other.sortedHead_, nullptr);
        currentCard = std::exchange(other.currentCard, nullptr);
        cardCount = std::exchange(other.cardCount, 0);
        currentLevel = std::exchange(other.currentLevel, 0);
        levelCount = std::exchange(other.levelCount, {});
        fileModified = std::exchange(other.fileModified, false);
        orderDirty = std::exchange(other.orderDirty, false);
        firstOfferer_ = std::exchange(other.firstOfferer_, nullptr);
        lastOfferer_ = std::exchange(other.lastOfferer_, nullptr);
        firstLink_ = std::exchange(other.firstLink_, nullptr);
        lastLink_ = std::exchange(other.lastLink_, nullptr);
        // Both contents changed, so both sides take fresh stamps instead of moving the old one
        // across.
        markChanged();
        other.markChanged();
    }
    return *this;
}

CardList::~CardList()
{
    clear();
}

CardRecord *CardList::lastSorted() const
{
    // Only the head of the sorted order is stored, so this walks the whole order; null when there
    // is none.
    CardRecord *c = sortedHead_;
    while (c && c->sortedNext_)
        c = c->sortedNext_;
    return c;
}

bool CardList::isSorted(const CardRecord *card) const
{
    // A card alone in the sorted order has no neighbours, so only the head tells it from an
    // unsorted card.
    return card && (card->sortedPrev_ || card->sortedNext_ || sortedHead_ == card);
}

// Adds the card at the end of the file order only. It stays out of the sorted order, and cardCount
// is left to the caller, as readCardFile does.
CardRecord *CardList::append(std::unique_ptr<CardRecord> owned)
{
    markChanged();
    CardRecord *card = owned.release();
    card->next_ = nullptr;
    card->prev_ = last_;
    card->sortedPrev_ = card->sortedNext_ = nullptr;
    (last_ ? last_->next_ : first_) = card;
    last_ = card;
    return card;
}

// Hands the card back to the caller without deleting it. cardCount and the card's offerer links
// are left as they are.
std::unique_ptr<CardRecord> CardList::take(CardRecord *card)
{
    markChanged();
    unlinkSorted(card);
    // unlinkSorted returns early for a card without sorted neighbours, which includes the only
    // card of the order; the head is reset here for that case.
    if (sortedHead_ == card)
        sortedHead_ = nullptr;
    (card->prev_ ? card->prev_->next_ : first_) = card->next_;
    (card->next_ ? card->next_->prev_ : last_) = card->prev_;
    card->next_ = card->prev_ = nullptr;
    if (currentCard == card)
        currentCard = nullptr;
    return std::unique_ptr<CardRecord>(card);
}

void CardList::setSortedOrder(const std::vector<CardRecord *> &order)
{
    setSortedOrder(order, [](CardRecord *) {});
}

void CardList::sortAsFileOrder()
{
    markChanged();
    sortedHead_ = first_;
    for (CardRecord *c = first_; c; c = c->next_) {
        c->sortedPrev_ = c->prev_;
        c->sortedNext_ = c->next_;
    }
}

// A null `previous` puts the card at the head. The card must not already be in the sorted order,
// since its old neighbours are not mended.
void CardList::insertSortedAfter(CardRecord *card, CardRecord *previous)
{
    markChanged();
    card->sortedPrev_ = previous;
    CardRecord *following = previous ? previous->sortedNext_ : sortedHead_;
    card->sortedNext_ = following;
    (previous ? previous->sortedNext_ : sortedHead_) = card;
    if (following)
        following->sortedPrev_ = card;
}

void CardList::unlinkSorted(CardRecord *card)
{
    if (!card->sortedPrev_ && !card->sortedNext_)
        return;
    markChanged();
    if (card->sortedPrev_)
        card->sortedPrev_->sortedNext_ = card->sortedNext_;
    if (card->sortedNext_)
        card->sortedNext_->sortedPrev_ = card->sortedPrev_;
    if (sortedHead_ == card)
        sortedHead_ = card->sortedNext_;
    card->sortedPrev_ = nullptr;
    card->sortedNext_ = nullptr;
}

FileOfferer *CardList::appendOfferer(std::unique_ptr<FileOfferer> owned)
{
    FileOfferer *offerer = owned.release();
    offerer->next_ = nullptr;
    (lastOfferer_ ? lastOfferer_->next_ : firstOfferer_) = offerer;
    lastOfferer_ = offerer;
    return offerer;
}

CardOffererLink *CardList::appendLink(std::unique_ptr<CardOffererLink> owned)
{
    CardOffererLink *link = owned.release();
    link->next_ = nullptr;
    (lastLink_ ? lastLink_->next_ : firstLink_) = link;
    lastLink_ = link;
    return link;
}

// Links that name the offerer are not touched, so they must be gone first; eraseCardLinks checks
// this with anyLinkNames. An offerer not in the chain changes nothing.
void CardList::eraseOfferer(FileOfferer *offerer)
{
    FileOfferer *prev = nullptr;
    for (FileOfferer *o = firstOfferer_; o; prev = o, o = o->next_) {
        if (o != offerer)
            continue;
        (prev ? prev->next_ : firstOfferer_) = o->next_;
        if (lastOfferer_ == o)
            lastOfferer_ = prev;
        delete o;
        return;
    }
}

void CardList::eraseLink(CardOffererLink *link)
{
    CardOffererLink *prev = nullptr;
    for (CardOffererLink *l = firstLink_; l; prev = l, l = l->next_) {
        if (l != link)
            continue;
        (prev ? prev->next_ : firstLink_) = l->next_;
        if (lastLink_ == l)
            lastLink_ = prev;
        // When the card's first link goes, the next link takes its place only if it belongs to the
        // same card; otherwise the run was a single link and the card has none left.
        if (l->card && l->card->offererLinks == l)
            l->card->offererLinks = l->next_ && l->next_->card == l->card ? l->next_ : nullptr;
        delete l;
        return;
    }
}

CardOffererLink *CardList::linkCard(CardRecord &card, FileOfferer *offerer)
{
    auto owned = std::make_unique<CardOffererLink>();
    owned->card = &card;
    owned->offerer = offerer;
    if (!card.offererLinks) {
        card.offererLinks = appendLink(std::move(owned));
        return card.offererLinks;
    }
    // After the last link of the card's run, whatever runs follow it.
    CardOffererLink *last = card.offererLinks;
    while (last->next_ && last->next_->card == &card)
        last = last->next_;
    CardOffererLink *link = owned.release();
    // Inserting here rather than at the end of the chain keeps the run contiguous: with links A1
    // A2 B1, a new link of A gives A1 A2 A3 B1.
    link->next_ = last->next_;
    last->next_ = link;
    if (lastLink_ == last)
        lastLink_ = link;
    return link;
}

// Erases the links of the card's run, except those `keep` accepts; an empty `keep` erases them
// all. An offerer that no remaining link names is erased too.
void CardList::eraseCardLinks(CardRecord &card, const std::function<bool(const CardOffererLink *)> &keep)
{
    CardOffererLink *first = card.offererLinks;
    card.offererLinks = nullptr;
    if (!first)
        return;
    // The chain is singly linked, so the link before the run must be found to close the gap; null
    // means that the run starts the chain.
    CardOffererLink *before = nullptr;
    if (firstLink_ != first) {
        before = firstLink_;
        while (before && before->next_ != first)
            before = before->next_;
        if (!before) // the run is not in the chain
            return;
    }
    CardOffererLink *l = first;
    while (l && l->card == &card) {
        CardOffererLink *next = l->next_;
        if (keep && keep(l)) {
            // The first link kept becomes the new start of the run.
            if (!card.offererLinks)
                card.offererLinks = l;
            before = l;
            l = next;
            continue;
        }
        (before ? before->next_ : firstLink_) = next;
        if (lastLink_ == l)
            lastLink_ = before;
        FileOfferer *offerer = l->offerer;
        delete l;
        // The link must be out of the chain before this check, or it would still count as naming
        // its offerer.
        if (offerer && !anyLinkNames(*this, offerer))
            eraseOfferer(offerer);
        l = next;
    }
}

// Returns how many records were freed, the header and the cards; links and offerers are not
// counted.
std::uint32_t CardList::clear()
{
    markChanged();
    std::uint32_t freed = header ? 1 : 0;
    header.reset();
    for (CardRecord *c = first_; c;) {
        CardRecord *n = c->next_;
        delete c;
        ++freed;
        c = n;
    }
    first_ = last_ = sortedHead_ = nullptr;
    currentCard = nullptr;
    cardCount = 0;
    for (CardOffererLink *l = firstLink_; l;) {
        CardOffererLink *n = l->next_;
        delete l;
        l = n;
    }
    firstLink_ = lastLink_ = nullptr;
    for (FileOfferer *o = firstOfferer_; o;) {
        FileOfferer *n = o->next_;
        delete o;
        o = n;
    }
    firstOfferer_ = lastOfferer_ = nullptr;
    return freed;
}

void updateClassMark(CardRecord &card, const HeaderRecord &header, std::uint8_t bankMarkKind)
{
    std::string_view code = fieldView(card, FieldClassCode);
    // The position counts from 1, and 0 means no mark: with 3, the code "AB7" is judged by its
    // '7'.
    std::size_t p = header.markCharPos;
    if (p >= 1 && code.size() >= p && code[p - 1] != ' ') {
        char c = code[p - 1];
        auto matches = [&](int k) {
            std::string_view entry = fixedText(header.classCodes[static_cast<std::size_t>(k)]);
            return entry.size() == 1 && entry[0] == c;
        };
        // A class that still matches is kept, so when two entries hold the same character the card
        // does not jump to the lower one.
        if (card.classIndex != kNoClass && card.classIndex < 16 && matches(card.classIndex))
            return;
        for (int k = 0; k < 16; ++k) {
            if (matches(k)) {
                card.markKind = bankMarkKind;
                card.classIndex = static_cast<std::uint8_t>(k);
                return;
            }
        }
    }
    card.markKind = 0;
    card.classIndex = kNoClass;
}

// Right-aligns a whole number on six characters: "007" gives "     7" and "-12" gives "   -12",
// while longer numbers keep their length. Text that is not a plain number, even one with a
// trailing space, comes back unchanged.
std::string normaliseNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string_view rest = text.substr(i);
    std::size_t j = 0;
    bool negative = false;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) {
        negative = rest[j] == '-';
        ++j;
    }
    if (j == rest.size())
        return std::string(text);
    unsigned long long n = 0;
    for (std::size_t k = j; k < rest.size(); ++k) {
        if (rest[k] < '0' || rest[k] > '9')
            return std::string(text);
        n = n * 10 + static_cast<unsigned>(rest[k] - '0');
        // Checked after each digit, so n stays far below the limit of its type however long the
        // text is.
        if (n > 9999999999ULL) // cannot fit the 10-character field
            return std::string(text);
    }
    std::string digits = std::to_string(n);
    if (negative && n != 0)
        digits.insert(digits.begin(), '-');
    // A minus sign before ten digits makes eleven characters, too many for the field.
    if (digits.size() > 10)
        return std::string(text);
    if (digits.size() < 6)
        digits.insert(0, 6 - digits.size(), ' ');
    return digits;
}

void normaliseNumber(char *text, std::size_t size)
{
    std::string out = normaliseNumber(std::string_view(text, strnlen(text, size)));
    std::memset(text, 0, size);
    // At most size - 1 bytes are copied into the zeroed buffer, so the text stays terminated.
    std::memcpy(text, out.data(), out.size() < size - 1 ? out.size() : size - 1);
}

std::unique_ptr<CardRecord> makeBlankCard(int year)
{
    auto card = std::make_unique<CardRecord>();
    card->markKind = 0;
    card->classIndex = kNoClass;
    setFieldText(*card, FieldAvailability, kAvailable);
    setFieldText(*card, FieldCount, "1");
    char text[16];
    std::snprintf(text, sizeof text, "%04d", year);
    // At least four digits are printed and the first four kept: 87 gives "0087".
    setFieldText(*card, FieldYear, std::string_view(text).substr(0, 4));
    return card;
}

std::string automaticNumber(std::uint16_t sequenceNo)
{
    char buf[16];
    // Widened before adding, so 65535 gives " 65536" instead of wrapping to 0; the width of six
    // matches normaliseNumber.
    std::snprintf(buf, sizeof buf, "%6u", static_cast<unsigned>(sequenceNo) + 1u);
    return buf;
}

// Searches upwards from `wanted`, then from 0 up to it: with 5 and 6 taken, wanting 5 gives 7. The
// number of `except` counts as free unless another card holds it. Returns -1 when all 65536
// numbers are taken.
std::int32_t freeSequenceNo(const CardList &list, std::uint32_t wanted, const CardRecord *except)
{
    std::vector<bool> taken(0x10000, false);
    for (const CardRecord *c : list.cards())
        if (c != except)
            taken[c->sequenceNo] = true;
    for (std::uint32_t n = wanted; n < taken.size(); ++n)
        if (!taken[n])
            return static_cast<std::int32_t>(n);
    for (std::uint32_t n = 0; n < wanted && n < taken.size(); ++n)
        if (!taken[n])
            return static_cast<std::int32_t>(n);
    return -1;
}

void copyOffererLinks(CardList &list, const CardRecord &source, CardRecord &copy)
{
    // Gathered first, so that the source's run is not walked while the chain grows.
    std::vector<FileOfferer *> offerers;
    for (CardOffererLink *l : CardList::linksOf(source))
        offerers.push_back(l->offerer);
    for (FileOfferer *o : offerers) {
        auto link = std::make_unique<CardOffererLink>();
        link->card = &copy;
        link->offerer = o;
        // The new links go to the end of the chain, so they form one run provided the copy had no
        // links before.
        CardOffererLink *added = list.appendLink(std::move(link));
        if (!copy.offererLinks)
            copy.offererLinks = added;
    }
}

bool anyLinkNames(const CardList &list, const FileOfferer *offerer)
{
    for (const CardOffererLink *l : list.links())
        if (l->offerer == offerer)
            return true;
    return false;
}

} // namespace tav
