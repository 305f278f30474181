// The 16-bit numbers of the cards: no card is created past 65,535 cards or past the last
// sequence number. And a file without sort keys whose saved ranks are not in file order
// keeps every card in its sorted order when a card is added.
#include "card_fixture.h"

#include "cards/card_file.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace tav {
namespace {

// `count` cards chained in both orders, in linear time.
void fillCards(CardList &list, std::uint32_t count, std::uint16_t lastSequenceNo)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        CardRecord *c = list.append(std::make_unique<CardRecord>());
        c->sequenceNo = static_cast<std::uint16_t>(i + 1 == count ? lastSequenceNo : i);
        c->levelRank[0] = static_cast<std::uint16_t>(i + 1);
    }
    list.sortAsFileOrder();
    list.currentCard = list.firstCard();
    list.cardCount = count;
}

TEST(CardLimits, NoCardIsCreatedPastTheSixteenBitNumbers)
{
    struct Case
    {
        const char *what;
        std::uint32_t cards;
        std::uint16_t lastSequenceNo;
        bool created;
    };
    const Case cases[] = {
        { "65,534 cards", 65534, 65533, true },
        { "65,535 cards", 65535, 65534, false },
        { "two cards, the last numbered 65535", 2, 65535, false },
    };
    for (const Case &c : cases) {
        test::CardFixture f;
        fillCards(f.ws.cards, c.cards, c.lastSequenceNo);
        CardRecord *made = createCard(f.ws);
        EXPECT_EQ(made != nullptr, c.created) << c.what;
        EXPECT_EQ(f.ws.cards.cardCount, c.cards + (c.created ? 1 : 0)) << c.what;
        if (c.created) {
            EXPECT_EQ(made->levelRank[0], 65535) << c.what;
            EXPECT_TRUE(f.platform.messages.empty());
        } else {
            ASSERT_EQ(f.platform.messages.size(), 1u) << c.what;
            EXPECT_EQ(f.platform.messages.at(0),
                (test::RecordedMessage { MessageOwner::MainWindow,
                    "Le fichier ne peut pas compter plus de 65535 fiches",
                    "Cr\xC3\xA9"
                    "ation impossible",
                    MessageIcon::Exclamation, MessageButtons::Ok }));
        }
    }
    // A duplication asked for several copies stops at the limit, with one message.
    test::CardFixture f;
    fillCards(f.ws.cards, 65533, 65532);
    f.platform.inputs.push_back(std::string("5"));
    duplicateCard(f.ws);
    EXPECT_EQ(f.ws.cards.cardCount, 65535u);
    EXPECT_EQ(f.platform.messages.size(), 1u);
}

TEST(CardLimits, ANewCardWithoutSortKeysKeepsEveryCardInTheSortedOrder)
{
    test::TempDir dir;
    const std::string path = dir.file("ecole.tvg");
    test::CardFileLayout layout;
    for (std::uint16_t i = 0; i < 3; ++i) {
        layout.cards.push_back(test::simpleCard(i, "carte " + std::to_string(i)));
        layout.cards.back().levelRank[0] = static_cast<std::uint16_t>(3 - i); // ranks 3, 2, 1
    }
    layout.write(path);
    test::CardFixture f;
    Progress progress(f.platform);
    ASSERT_EQ(readCardFile(path, f.ws.cards, progress), CardFileRead::Ok);
    rebuildOrderFromRanks(f.ws.cards, progress);
    f.ws.entry.exists = true;
    newCard(f.ws);
    commitEdits(f.ws);

    std::vector<std::string> sorted;
    for (CardRecord *c : f.ws.cards.sorted())
        sorted.emplace_back(fieldView(*c, FieldTitle));
    EXPECT_EQ(sorted, (std::vector<std::string> { "carte 2", "carte 1", "carte 0", "" }));
    EXPECT_TRUE(test::sortedOrderConsistent(f.ws.cards));
}

} // namespace
} // namespace tav
