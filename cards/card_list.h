#pragma once
// The open card file in memory: the header, the cards in file order (owned here), the
// sorted order, the current card, the selection counts and the file's offerers and
// card-offerer links.
#include "cards/card_record.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tav {

class CardList
{
public:
    CardList() = default;
    CardList(const CardList &) = delete;
    CardList &operator=(const CardList &) = delete;
    CardList(CardList &&other) noexcept;
    CardList &operator=(CardList &&other) noexcept;
    ~CardList();

    std::unique_ptr<HeaderRecord> header;
    CardRecord *firstCard = nullptr;
    CardRecord *sortedHead = nullptr;
    CardRecord *currentCard = nullptr;
    std::uint32_t cardCount = 0;
    int currentLevel = 0;
    std::array<std::uint32_t, kLevelCount> levelCount{};
    bool fileModified = false;
    bool orderDirty = false;

    // The file's offerers in list order and the card-offerer link chain.
    FileOfferer *firstOfferer = nullptr;
    CardOffererLink *firstLink = nullptr;

    // Number of records freed by the last release (header included).
    std::uint32_t releasedRecords = 0;

    // Appends a card (owned from now on) at the end of the file order. It is not put in the sorted order.
    void appendToFileOrder(CardRecord *card);
    CardRecord *lastCard() const;
    // Appends an offerer or a link at the end of its list (owned from now on).
    void appendOfferer(FileOfferer *offerer);
    void appendLink(CardOffererLink *link);
    FileOfferer *lastOfferer() const;
    CardOffererLink *lastLink() const;
};

// Whether a link of the card file names this offerer.
bool anyLinkNames(const CardList &list, const FileOfferer *offerer);

// Frees every record, the offerers and the links; the list is left empty (no header).
void releaseCardList(CardList &list);

// Recomputes markKind and classIndex of a card from its classCode and the header's class
// codes; `bankMarkKind` is the mark kind of the loaded classification bank (0, 1 or 2).
void updateClassMark(CardRecord &card, const HeaderRecord &header, std::uint8_t bankMarkKind);

// Inventory-number rule: a text that reads as a whole number becomes that number
// right-aligned in 6 characters; any other text is left unchanged.
void normaliseNumber(char *text, std::size_t size);
std::string normaliseNumber(std::string_view text);

// The automatic inventory number of a card of a sequence number: sequenceNo + 1 in 6 characters.
std::string automaticNumber(std::uint16_t sequenceNo);

} // namespace tav
