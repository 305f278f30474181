#pragma once
// The open card file in memory: the header, the cards in file order (owned here), the
// sorted order, the current card, the selection counts and the file's offerers and
// card-offerer links.
#include "cards/card_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace tav {

// A forward range over a chain of records joined by the member `Next`; it yields pointers.
template <typename V, typename R, R *R::*Next> class ChainRange
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = V *;
        using difference_type = std::ptrdiff_t;
        using pointer = V **;
        using reference = V *;

        iterator() = default;
        explicit iterator(V *at)
            : at_(at)
        { }
        V *operator*() const { return at_; }
        iterator &operator++()
        {
            at_ = at_->*Next;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator &) const = default;

    private:
        V *at_ = nullptr;
    };

    explicit ChainRange(V *first)
        : first_(first)
    { }
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(); }
    bool empty() const { return first_ == nullptr; }

private:
    V *first_;
};

template <typename V> class LevelRange;

class CardList
{
public:
    using Cards = ChainRange<CardRecord, CardRecord, &CardRecord::next_>;
    using ConstCards = ChainRange<const CardRecord, CardRecord, &CardRecord::next_>;
    using Sorted = ChainRange<CardRecord, CardRecord, &CardRecord::sortedNext_>;
    using ConstSorted = ChainRange<const CardRecord, CardRecord, &CardRecord::sortedNext_>;
    using Offerers = ChainRange<FileOfferer, FileOfferer, &FileOfferer::next_>;
    using ConstOfferers = ChainRange<const FileOfferer, FileOfferer, &FileOfferer::next_>;
    using Links = ChainRange<CardOffererLink, CardOffererLink, &CardOffererLink::next_>;
    using ConstLinks = ChainRange<const CardOffererLink, CardOffererLink, &CardOffererLink::next_>;

    CardList() { markChanged(); }
    CardList(const CardList &) = delete;
    CardList &operator=(const CardList &) = delete;
    CardList(CardList &&other) noexcept;
    CardList &operator=(CardList &&other) noexcept;
    ~CardList();

    std::unique_ptr<HeaderRecord> header;
    CardRecord *currentCard = nullptr;

    // A number that changes at every change of the cards and of their two orders (never
    // the same for two lists): what is worked out from the cards may be kept while it
    // stays the same. The list's own operations change it; the callers that change a
    // card's texts in place say so with markChanged. The selections are not part of it.
    std::uint64_t changeStamp() const { return stamp_; }
    void markChanged();

    std::uint32_t cardCount = 0;
    int currentLevel = 0;
    std::array<std::uint32_t, kLevelCount> levelCount {};
    bool fileModified = false;
    bool orderDirty = false;

    // The cards in file order, in sorted order, and the cards of a level in sorted order.
    Cards cards() { return Cards(first_); }
    ConstCards cards() const { return ConstCards(first_); }
    Sorted sorted() { return Sorted(sortedHead_); }
    ConstSorted sorted() const { return ConstSorted(sortedHead_); }
    // The sorted order from `card` on (empty when card is none).
    Sorted sortedFrom(CardRecord *card) { return Sorted(card); }
    ConstSorted sortedFrom(const CardRecord *card) const { return ConstSorted(card); }
    LevelRange<CardRecord> levelCards(int level);
    LevelRange<const CardRecord> levelCards(int level) const;
    // The run of links of one card (consecutive in the chain).
    class CardLinks;
    static CardLinks linksOf(const CardRecord &card);

    CardRecord *firstCard() const { return first_; }
    CardRecord *lastCard() const { return last_; }
    CardRecord *firstSorted() const { return sortedHead_; }
    CardRecord *lastSorted() const;
    // Neighbours of a card in file order and in sorted order; none at either end.
    static CardRecord *nextInFile(const CardRecord *card) { return card->next_; }
    static CardRecord *previousInFile(const CardRecord *card) { return card->prev_; }
    static CardRecord *nextSorted(const CardRecord *card) { return card->sortedNext_; }
    static CardRecord *previousSorted(const CardRecord *card) { return card->sortedPrev_; }
    // Whether a card has its place in the sorted order.
    bool isSorted(const CardRecord *card) const;

    // Appends a card (owned from now on) at the end of the file order; it is not put in
    // the sorted order. Answers the card.
    CardRecord *append(std::unique_ptr<CardRecord> card);
    // Takes a card out of both orders and hands it back (its links, to the offerers
    // included, are left to the caller); the list no longer names it as current card.
    std::unique_ptr<CardRecord> take(CardRecord *card);

    // Sets the whole sorted order from a vector of the list's cards, in one call; the cards
    // the vector leaves out are out of the sorted order.
    void setSortedOrder(const std::vector<CardRecord *> &order);
    // The same, calling `each` on every card of the vector in its order once the card is
    // linked after the ones before it.
    template <typename Each> void setSortedOrder(const std::vector<CardRecord *> &order, Each &&each);
    // The sorted order made the file order.
    void sortAsFileOrder();
    // Puts a card that is not in the sorted order just after `previous` (first when
    // `previous` is none).
    void insertSortedAfter(CardRecord *card, CardRecord *previous);
    // Takes a card out of the sorted order (nothing happens when it is not in it).
    void unlinkSorted(CardRecord *card);

    // The file's offerers in list order and the card-offerer links in chain order.
    Offerers offerers() { return Offerers(firstOfferer_); }
    ConstOfferers offerers() const { return ConstOfferers(firstOfferer_); }
    Links links() { return Links(firstLink_); }
    ConstLinks links() const { return ConstLinks(firstLink_); }
    // Appends an offerer or a link at the end of its list (owned from now on); answers it.
    FileOfferer *appendOfferer(std::unique_ptr<FileOfferer> offerer);
    CardOffererLink *appendLink(std::unique_ptr<CardOffererLink> link);
    // Removes and frees an offerer.
    void eraseOfferer(FileOfferer *offerer);
    // Removes and frees one link; its card's first link follows.
    void eraseLink(CardOffererLink *link);
    // Gives a card one more offerer: a new link after the last link of the card's run
    // (at the end of the chain for a card without links). Answers the link.
    CardOffererLink *linkCard(CardRecord &card, FileOfferer *offerer);
    // Removes the links of a card's run for which `keep` is false (every link without
    // `keep`), and every file offerer that no remaining link names.
    void eraseCardLinks(CardRecord &card, const std::function<bool(const CardOffererLink *)> &keep = {});
    FileOfferer *lastOfferer() const { return lastOfferer_; }
    CardOffererLink *lastLink() const { return lastLink_; }

    // Frees every record, the offerers and the links; the list is left empty (no header).
    // Answers the number of records freed (header included).
    std::uint32_t clear();

private:
    std::uint64_t stamp_ = 0;
    CardRecord *first_ = nullptr;
    CardRecord *last_ = nullptr;
    CardRecord *sortedHead_ = nullptr;
    FileOfferer *firstOfferer_ = nullptr;
    FileOfferer *lastOfferer_ = nullptr;
    CardOffererLink *firstLink_ = nullptr;
    CardOffererLink *lastLink_ = nullptr;
};

template <typename Each> void CardList::setSortedOrder(const std::vector<CardRecord *> &order, Each &&each)
{
    markChanged();
    // A card left out of the vector is left out of the order.
    for (CardRecord *c = first_; c; c = c->next_)
        c->sortedPrev_ = c->sortedNext_ = nullptr;
    sortedHead_ = order.empty() ? nullptr : order.front();
    CardRecord *prev = nullptr;
    for (CardRecord *c : order) {
        c->sortedPrev_ = prev;
        c->sortedNext_ = nullptr;
        if (prev)
            prev->sortedNext_ = c;
        prev = c;
        each(c);
    }
}

// The cards of the sorted order that belong to one level (level 0 holds every card).
template <typename V> class LevelRange
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = V *;
        using difference_type = std::ptrdiff_t;
        using pointer = V **;
        using reference = V *;

        iterator() = default;
        iterator(V *at, int level)
            : at_(at)
            , level_(level)
        {
            skip();
        }
        V *operator*() const { return at_; }
        iterator &operator++()
        {
            at_ = CardList::nextSorted(at_);
            skip();
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

    private:
        void skip()
        {
            while (at_ && level_ > 0 && at_->levelRank[static_cast<std::size_t>(level_)] == 0)
                at_ = CardList::nextSorted(at_);
        }
        V *at_ = nullptr;
        int level_ = 0;
    };

    LevelRange(V *first, int level)
        : first_(first)
        , level_(level)
    { }
    iterator begin() const { return iterator(first_, level_); }
    iterator end() const { return iterator(); }

private:
    V *first_;
    int level_;
};

inline LevelRange<CardRecord> CardList::levelCards(int level)
{
    return LevelRange<CardRecord>(sortedHead_, level);
}
inline LevelRange<const CardRecord> CardList::levelCards(int level) const
{
    return LevelRange<const CardRecord>(sortedHead_, level);
}

// The links of one card: the run that starts at its first link, while they name it.
class CardList::CardLinks
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CardOffererLink *;
        using difference_type = std::ptrdiff_t;
        using pointer = CardOffererLink **;
        using reference = CardOffererLink *;

        iterator() = default;
        iterator(CardOffererLink *at, const CardRecord *card)
            : at_(at)
            , card_(card)
        {
            settle();
        }
        CardOffererLink *operator*() const { return at_; }
        iterator &operator++()
        {
            at_ = at_->next_;
            settle();
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator &other) const { return at_ == other.at_; }

    private:
        void settle()
        {
            if (at_ && at_->card != card_)
                at_ = nullptr;
        }
        CardOffererLink *at_ = nullptr;
        const CardRecord *card_ = nullptr;
    };

    explicit CardLinks(const CardRecord &card)
        : card_(&card)
    { }
    iterator begin() const { return iterator(card_->offererLinks, card_); }
    iterator end() const { return iterator(); }
    bool empty() const { return begin() == end(); }

private:
    const CardRecord *card_;
};

inline CardList::CardLinks CardList::linksOf(const CardRecord &card)
{
    return CardLinks(card);
}

// A card with the contents of a new card: available, one copy, the year given, every
// other text empty, no mark, no rank and no link.
std::unique_ptr<CardRecord> makeBlankCard(int year);

// Gives `copy` the offerers of `source`, as a run of new links at the end of the chain.
void copyOffererLinks(CardList &list, const CardRecord &source, CardRecord &copy);

// Whether a link of the card file names this offerer.
bool anyLinkNames(const CardList &list, const FileOfferer *offerer);

// Frees every record, the offerers and the links; the list is left empty (no header).
// Answers the number of records freed (header included).
inline std::uint32_t releaseCardList(CardList &list)
{
    return list.clear();
}

// Recomputes markKind and classIndex of a card from its classCode and the header's class
// codes; `bankMarkKind` is the mark kind of the loaded classification bank (0, 1 or 2).
void updateClassMark(CardRecord &card, const HeaderRecord &header, std::uint8_t bankMarkKind);

// Inventory-number rule: a text that reads as a whole number becomes that number
// right-aligned in 6 characters; any other text is left unchanged.
void normaliseNumber(char *text, std::size_t size);
std::string normaliseNumber(std::string_view text);

// The automatic inventory number of a card of a sequence number: sequenceNo + 1 in 6 characters.
std::string automaticNumber(std::uint16_t sequenceNo);

// A sequence number no card of the list but `except` has (the record of a card in the
// brevet history file): `wanted` when it is free, else the smallest free number above it,
// else the smallest free number of all. -1 when every 16-bit number is taken.
std::int32_t freeSequenceNo(const CardList &list, std::uint32_t wanted, const CardRecord *except = nullptr);

} // namespace tav
