#include "cards/card_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace tav {

CardList::CardList(CardList &&other) noexcept { *this = std::move(other); }

CardList &CardList::operator=(CardList &&other) noexcept
{
    if (this != &other) {
        releaseCardList(*this);
        header = std::move(other.header);
        firstCard = std::exchange(other.firstCard, nullptr);
        sortedHead = std::exchange(other.sortedHead, nullptr);
        currentCard = std::exchange(other.currentCard, nullptr);
        cardCount = std::exchange(other.cardCount, 0);
        currentLevel = std::exchange(other.currentLevel, 0);
        levelCount = std::exchange(other.levelCount, {});
        fileModified = std::exchange(other.fileModified, false);
        orderDirty = std::exchange(other.orderDirty, false);
        firstOfferer = std::exchange(other.firstOfferer, nullptr);
        firstLink = std::exchange(other.firstLink, nullptr);
    }
    return *this;
}

CardList::~CardList() { releaseCardList(*this); }

CardRecord *CardList::lastCard() const
{
    CardRecord *c = firstCard;
    while (c && c->next)
        c = c->next;
    return c;
}

void CardList::appendToFileOrder(CardRecord *card)
{
    card->next = nullptr;
    CardRecord *last = lastCard();
    card->prev = last;
    if (last)
        last->next = card;
    else
        firstCard = card;
    if (header)
        header->firstCard = firstCard;
}

FileOfferer *CardList::lastOfferer() const
{
    FileOfferer *o = firstOfferer;
    while (o && o->next)
        o = o->next;
    return o;
}

CardOffererLink *CardList::lastLink() const
{
    CardOffererLink *l = firstLink;
    while (l && l->next)
        l = l->next;
    return l;
}

void CardList::appendOfferer(FileOfferer *offerer)
{
    offerer->next = nullptr;
    if (FileOfferer *last = lastOfferer())
        last->next = offerer;
    else
        firstOfferer = offerer;
}

void CardList::appendLink(CardOffererLink *link)
{
    link->next = nullptr;
    if (CardOffererLink *last = lastLink())
        last->next = link;
    else
        firstLink = link;
}

void releaseCardList(CardList &list)
{
    std::uint32_t freed = 0;
    if (list.header) {
        list.header.reset();
        ++freed;
    }
    for (CardRecord *c = list.firstCard; c;) {
        CardRecord *n = c->next;
        delete c;
        ++freed;
        c = n;
    }
    list.firstCard = nullptr;
    list.sortedHead = nullptr;
    list.currentCard = nullptr;
    list.cardCount = 0;
    for (CardOffererLink *l = list.firstLink; l;) {
        CardOffererLink *n = l->next;
        delete l;
        l = n;
    }
    list.firstLink = nullptr;
    for (FileOfferer *o = list.firstOfferer; o;) {
        FileOfferer *n = o->next;
        delete o;
        o = n;
    }
    list.firstOfferer = nullptr;
    list.releasedRecords = freed;
}

void updateClassMark(CardRecord &card, const HeaderRecord &header, std::uint8_t bankMarkKind)
{
    std::string_view code = fieldView(card, FieldClassCode);
    std::size_t p = header.markCharPos;
    if (p >= 1 && code.size() >= p && code[p - 1] != ' ') {
        char c = code[p - 1];
        auto matches = [&](int k) {
            std::string_view entry = fixedText(header.classCodes[static_cast<std::size_t>(k)]);
            return entry.size() == 1 && entry[0] == c;
        };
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
        if (n > 9999999999ULL) // cannot fit the 10-character field
            return std::string(text);
    }
    std::string digits = std::to_string(n);
    if (negative && n != 0)
        digits.insert(digits.begin(), '-');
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
    std::memcpy(text, out.data(), out.size() < size - 1 ? out.size() : size - 1);
}

std::string automaticNumber(std::uint16_t sequenceNo)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6u", static_cast<unsigned>(sequenceNo) + 1u);
    return buf;
}

bool anyLinkNames(const CardList &list, const FileOfferer *offerer)
{
    for (const CardOffererLink *l = list.firstLink; l; l = l->next)
        if (l->offerer == offerer)
            return true;
    return false;
}

} // namespace tav
