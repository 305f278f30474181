#pragma once
// A workspace with a fake platform, screen and dialogs, and a few cards built in the test.
#include "cards/sort_order.h"
#include "session/sort_commands.h"
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

// The fakes of the dialog interfaces are the fixture's own; a test may give other
// dialogs for some interfaces to the constructor.
struct CardFixture : FakeDialogSet
{
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    Workspace ws;

    template <class... D>
    explicit CardFixture(D &...replacements)
        : ws(platform, screen, dialogs, all(replacements...))
    {
        ws.cards.header = std::make_unique<HeaderRecord>();
    }

    // Appends a card at the end of both orders (with consecutive sequence numbers) and
    // makes the first card current.
    CardRecord &add(std::initializer_list<std::pair<int, std::string>> fields = {})
    {
        CardList &list = ws.cards;
        CardRecord *last = list.lastCard();
        CardRecord *card = list.append(std::make_unique<CardRecord>());
        for (const auto &[f, text] : fields)
            setFieldText(*card, f, text);
        card->sequenceNo = last ? static_cast<std::uint16_t>(last->sequenceNo + 1) : 0;
        list.insertSortedAfter(card, list.lastSorted());
        ++list.cardCount;
        card->levelRank[0] = static_cast<std::uint16_t>(list.cardCount);
        if (!list.currentCard)
            list.currentCard = card;
        return *card;
    }

    void setKeys(std::initializer_list<int> fields)
    {
        HeaderRecord &h = *ws.cards.header;
        h.sortKeys.fill(0);
        std::size_t k = 0;
        for (int f : fields)
            h.sortKeys[k++] = static_cast<std::uint8_t>(f);
        h.sortKeyCount = static_cast<std::uint8_t>(k);
    }

    std::vector<CardRecord *> sorted()
    {
        std::vector<CardRecord *> out;
        for (CardRecord *c : ws.cards.sorted())
            out.push_back(c);
        return out;
    }
    std::vector<CardRecord *> fileOrder()
    {
        std::vector<CardRecord *> out;
        for (CardRecord *c : ws.cards.cards())
            out.push_back(c);
        return out;
    }
    // Field f of every card along the sorted order.
    std::vector<std::string> sortedTexts(int f) const
    {
        std::vector<std::string> out;
        for (const CardRecord *c : ws.cards.sorted())
            out.emplace_back(fieldView(*c, f));
        return out;
    }

    // A file offerer of the card file and links naming it.
    FileOfferer &addOfferer(const std::string &name)
    {
        auto *o = new FileOfferer;
        setFixedText(o->name, name);
        ws.cards.appendOfferer(std::unique_ptr<FileOfferer>(o));
        return *o;
    }
    void link(CardRecord &card, FileOfferer &offerer)
    {
        auto *l = new CardOffererLink;
        l->card = &card;
        l->offerer = &offerer;
        ws.cards.appendLink(std::unique_ptr<CardOffererLink>(l));
        if (!card.offererLinks)
            card.offererLinks = l;
    }
    std::vector<std::string> offererListNames()
    {
        std::vector<std::string> out;
        for (FileOfferer *o : ws.cards.offerers())
            out.emplace_back(fixedText(o->name));
        return out;
    }
};

// Whether sortedPrev is the inverse of sortedNext and levelRank[0] counts 1, 2, ... along the order.
inline bool sortedOrderConsistent(const CardList &list)
{
    const CardRecord *prev = nullptr;
    std::uint16_t rank = 0;
    for (const CardRecord *c : list.sorted()) {
        if (CardList::previousSorted(c) != prev || c->levelRank[0] != ++rank)
            return false;
        prev = c;
    }
    return rank == list.cardCount;
}

} // namespace tav::test
