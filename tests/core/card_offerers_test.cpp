// The offerers of a card ("dialog_2", Offreurs) and the links between offerers of the bank ("dialog_20" (Lien
// entre offreurs), "dialog_26" (Offreurs liés)), through their OK as the dialogs hand it back.
#include "card_fixture.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "session/card_offerer_commands.h"
#include "session/card_views.h"
#include "session/offerer_bank_commands.h"
#include "support/fake_offerer_dialogs.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using Names = std::vector<std::string>;

// Each test hands the fake dialog an answer, runs the command on ws, then compares what the card,
// the file's offerer list, the link chain and the bank hold afterwards. The fixture starts with
// cards A and B and no offerers, so every name found later comes from the test itself.
// OffererLinksTest builds on it for the links inside the bank.
struct CardOfferersTest : ::testing::Test, test::CardFixture
{
    CardRecord *a = nullptr;
    CardRecord *b = nullptr;

    CardOfferersTest()
    {
        a = &add({ { FieldTitle, "A" } });
        b = &add({ { FieldTitle, "B" } });
        ws.cards.currentCard = a;
    }

    Names fileOfferers() const
    {
        Names out;
        for (const FileOfferer *o : ws.cards.offerers())
            out.emplace_back(fixedText(o->name));
        return out;
    }
    Names bank()
    {
        Names out;
        for (const BankOfferer &o : bankOfferers(ws))
            out.emplace_back(fixedText(o.name));
        return out;
    }
    // The chain of card-offerer links as "card title:offerer".
    Names chain() const
    {
        Names out;
        // The links of all cards form a single chain, so the order of this result shows where a
        // new link was inserted as well as which card holds it.
        for (const CardOffererLink *l : ws.cards.links())
            out.push_back(std::string(fieldView(*l->card, FieldTitle)) + ":"
                + std::string(fixedText(l->offerer->name)));
        return out;
    }
    // OK of dialog_2 (Offreurs) on the current card with list 103 and its flags.
    void okCard(CardRecord &card, Names names, bool added, bool removed)
    {
        // The command works on the current card, so the card given here becomes current and stays
        // so after the call.
        ws.cards.currentCard = &card;
        // The names are the whole list wanted after the OK, not the difference. With { "Garde",
        // "Neuf" } on a card that has "Ancien" and "Garde", "Ancien" goes and "Neuf" comes.
        offererDialogs.cardOfferersAnswers = { CardOfferersChoice { std::move(names), added, removed } };
        editCardOfferers(ws);
    }
    BankOfferer &bankOfferer(const std::string &name) { return addBankOfferer(ws, name); }
};

TEST_F(CardOfferersTest, ANewNameGoesToTheCardTheFileAndTheBank)
{
    ws.entry.exists = true;
    bankOfferer("Club");
    // Filling the bank is preparation, so the mark is cleared here; if it is set below, the OK has
    // set it.
    offererBankModified(ws) = false;
    okCard(*a, { "Mairie" }, true, false);
    // The dialog gets the bank as it was before the answer, hence without "Mairie".
    EXPECT_EQ(offererDialogs.bankShown, Names { "Club" });
    EXPECT_EQ(offererDialogs.cardShown, Names {});
    EXPECT_EQ(offererNames(*a), Names { "Mairie" });
    EXPECT_EQ(fileOfferers(), Names { "Mairie" });
    EXPECT_EQ(bank(), (Names { "Club", "Mairie" }));
    EXPECT_TRUE(offererBankModified(ws));
    EXPECT_TRUE(ws.cards.fileModified);
    EXPECT_EQ(ws.entry.offerers, Names { "Mairie" }); // list 900 refilled

    // A name the card already has is not attached twice; a bank name is not added twice.
    offererBankModified(ws) = false;
    okCard(*a, { "Club", "Mairie" }, true, false);
    // "Mairie" keeps its place and "Club" is appended, although the answer lists them the other
    // way round.
    EXPECT_EQ(offererNames(*a), (Names { "Mairie", "Club" }));
    EXPECT_EQ(bank(), (Names { "Club", "Mairie" }));
    EXPECT_FALSE(offererBankModified(ws));
}

TEST_F(CardOfferersTest, BankLookupsAreCaseSensitive)
{
    bankOfferer("ATELIER");
    okCard(*a, { "Atelier" }, true, false);
    // "Atelier" does not match "ATELIER", so the bank gets a second entry instead of reusing the
    // first.
    EXPECT_EQ(bank(), (Names { "ATELIER", "Atelier" }));
    EXPECT_EQ(fileOfferers(), Names { "Atelier" });
    // Another card naming ATELIER gets a file offerer of its own.
    okCard(*b, { "ATELIER" }, true, false);
    EXPECT_EQ(fileOfferers(), (Names { "Atelier", "ATELIER" }));
    // The name given for B matches an existing bank entry exactly, so the file list grows while
    // the bank stays at two.
    EXPECT_EQ(bank().size(), 2u);
}

TEST_F(CardOfferersTest, NewOfferersGoToTheEndOfTheCardsOwnRun)
{
    okCard(*a, { "X" }, true, false);
    okCard(*b, { "Y" }, true, false);
    // "Z" must land after A:X and before B:Y. Appending it to the end of the chain would split A's
    // links into two runs.
    okCard(*a, { "X", "Z" }, true, false);
    EXPECT_EQ(chain(), (Names { "A:X", "A:Z", "B:Y" }));
    // A card points at the first link of its run, so A's pointer is also the head of the chain
    // here.
    EXPECT_EQ(a->offererLinks, *ws.cards.links().begin());
    EXPECT_EQ(b->offererLinks->card, b);
}

TEST_F(CardOfferersTest, RemovingLinksDropsFileOfferersNoLinkNames)
{
    okCard(*a, { "Commun", "Seul" }, true, false);
    okCard(*b, { "Commun" }, true, false);
    okCard(*a, { "Commun" }, false, true); // "Seul" removed
    // "Seul" has lost its only link and leaves the file; "Commun" stays as long as B still names
    // it.
    EXPECT_EQ(fileOfferers(), Names { "Commun" });
    EXPECT_EQ(chain(), (Names { "A:Commun", "B:Commun" }));
    okCard(*a, {}, false, true); // one of the two links to "Commun"
    EXPECT_EQ(fileOfferers(), Names { "Commun" });
    // A card without links must hold null, since the link it pointed at has left the chain. B's
    // link then becomes the head.
    EXPECT_EQ(a->offererLinks, nullptr);
    EXPECT_EQ(b->offererLinks, *ws.cards.links().begin());
    okCard(*b, {}, false, true);
    EXPECT_EQ(fileOfferers(), Names {});
    EXPECT_TRUE(ws.cards.links().empty());
    // The bank keeps its names.
    EXPECT_EQ(bank(), (Names { "Commun", "Seul" }));
}

TEST_F(CardOfferersTest, AddedAndRemovedInOneOk)
{
    okCard(*a, { "Ancien", "Garde" }, true, false);
    // Cleared so that the check at the end sees only the effect of the second OK.
    ws.cards.fileModified = false;
    okCard(*a, { "Garde", "Neuf" }, true, true);
    EXPECT_EQ(offererNames(*a), (Names { "Garde", "Neuf" }));
    EXPECT_EQ(fileOfferers(), (Names { "Garde", "Neuf" }));
    EXPECT_TRUE(ws.cards.fileModified);
}

TEST_F(CardOfferersTest, AnnulerAndANameOfThirtyCharacters)
{
    // An empty optional is the dialog closed by Annuler: no list, no file and no bank may change.
    offererDialogs.cardOfferersAnswers = { std::nullopt };
    editCardOfferers(ws);
    EXPECT_EQ(fileOfferers(), Names {});
    EXPECT_FALSE(ws.cards.fileModified);
    EXPECT_FALSE(offererBankModified(ws));

    const std::string thirty(30, 'o');
    okCard(*a, { thirty }, true, false);
    // All thirty characters must come back from the card and from the bank, with none cut off at
    // the end.
    EXPECT_EQ(offererNames(*a), Names { thirty });
    EXPECT_EQ(bank(), Names { thirty });
}

// The OK of dialog_20 (Lien entre offreurs): A chosen by its index among the items, list 103 and the flags.
struct OffererLinksTest : CardOfferersTest
{
    int indexOf(const std::string &name)
    {
        for (std::size_t i = 0; i < offererDialogs.itemsShown.size(); ++i)
            if (offererDialogs.itemsShown[i].name == name)
                return static_cast<int>(i);
        // Returned when the dialog did not show the name.
        return -1;
    }
    void okLinks(const std::string &offerer, Names linked, bool added, bool removed)
    {
        // The script stays stored after this function returns, so the arguments are captured by
        // copy. The index is looked up inside it because itemsShown belongs to the dialog being
        // run.
        offererDialogs.offererLinksScript
            = [&, offerer, linked, added, removed](const std::vector<OffererItem> &,
                  const test::FakeOffererDialogs::LinksOf &, const test::FakeOffererDialogs::ChooseLinked &) {
                  return std::optional<OffererLinksChoice>(
                      OffererLinksChoice { indexOf(offerer), linked, added || removed, added, removed });
              };
        editOffererLinks(ws);
    }
    Names starred()
    {
        Names out;
        // Without a script the dialog ends as with Annuler, so opening it only collects the items
        // and their marks. The script of an earlier okLinks is dropped.
        offererDialogs.offererLinksScript = nullptr;
        editOffererLinks(ws);
        for (const OffererItem &i : offererDialogs.itemsShown)
            if (i.hasLinks)
                out.push_back(i.name);
        return out;
    }
    Names linkedOf(const std::string &name)
    {
        // The result of find is dereferenced at once, so the name must be in the bank.
        return linkedOffererNames(ws.banks.offerers, *ws.banks.offerers.find(name));
    }
};

TEST_F(OffererLinksTest, LinksAreDirected)
{
    for (const char *n : { "A", "B", "C" })
        bankOfferer(n);
    offererBankModified(ws) = false;
    okLinks("A", { "B" }, true, false);
    EXPECT_EQ(linkedOf("A"), Names { "B" });
    EXPECT_EQ(linkedOf("B"), Names {});
    EXPECT_TRUE(offererBankModified(ws));
    EXPECT_FALSE(ws.cards.fileModified); // the links belong to the bank
    EXPECT_EQ(starred(), Names { "A" });

    // Menu 305 lists A but not B, and shows A's linked offerers.
    showLinkedOfferers(ws);
    EXPECT_EQ(offererDialogs.linkedNamesShown, Names { "A" });
    EXPECT_EQ(offererDialogs.linkedListsShown, std::vector<Names> { { "B" } });

    // Links of B join B's run; A's further link joins A's run, before B's.
    okLinks("B", { "C" }, true, false);
    // A already has B, and B is given twice, so only A to C is new. It goes between A to B and B
    // to C, which keeps each offerer's links together.
    okLinks("A", { "B", "C", "B" }, true, false);
    std::vector<std::pair<std::string, std::string>> runs;
    for (const OffererLink &l : bankLinks(ws))
        runs.emplace_back(fixedText(l.from->name), fixedText(l.to->name));
    EXPECT_EQ(runs,
        (std::vector<std::pair<std::string, std::string>> { { "A", "B" }, { "A", "C" }, { "B", "C" } }));
}

TEST_F(OffererLinksTest, RemovingEveryLinkClearsTheMark)
{
    for (const char *n : { "A", "B", "C" })
        bankOfferer(n);
    okLinks("A", { "B", "C" }, true, false);
    okLinks("B", { "A" }, true, false);
    okLinks("A", { "C" }, false, true);
    EXPECT_EQ(linkedOf("A"), Names { "C" });
    okLinks("A", {}, false, true);
    EXPECT_EQ(ws.banks.offerers.find("A")->firstLink, nullptr);
    // Clearing A's links removes those that start at A; the link from B to A remains.
    EXPECT_EQ(linkedOf("B"), Names { "A" });
    EXPECT_EQ(starred(), Names { "B" });
}

TEST_F(OffererLinksTest, OkWithoutChangesAndAnnulerLeaveTheBankUnmodified)
{
    bankOfferer("A");
    bankOfferer("B");
    offererBankModified(ws) = false;
    // An OK with all flags false must count as no change, even though an offerer is chosen.
    offererDialogs.offererLinksScript = [&](auto &, auto &, auto &) {
        return std::optional<OffererLinksChoice>(
            OffererLinksChoice { indexOf("A"), {}, false, false, false });
    };
    editOffererLinks(ws);
    EXPECT_FALSE(offererBankModified(ws));
    offererDialogs.offererLinksScript = nullptr;
    editOffererLinks(ws);
    EXPECT_FALSE(offererBankModified(ws));
    EXPECT_TRUE(bankLinks(ws).empty());
}

TEST_F(OffererLinksTest, MotsDejaLiesChoosesAmongTheOfferersThatHaveLinks)
{
    for (const char *n : { "A", "B", "C" })
        bankOfferer(n);
    okLinks("C", { "A", "B" }, true, false);
    std::optional<LinkedOffererChoice> chosen;
    // This 0 is a position in the shorter list of offerers that have links, where C stands alone.
    offererDialogs.linkedOfferersAnswers = { 0 };
    offererDialogs.offererLinksScript
        = [&](const std::vector<OffererItem> &, const test::FakeOffererDialogs::LinksOf &,
              const test::FakeOffererDialogs::ChooseLinked &chooseLinked) {
              chosen = chooseLinked();
              // The outer dialog then ends as with Annuler, so the test looks at the choice alone.
              return std::optional<OffererLinksChoice> {};
          };
    editOffererLinks(ws);
    EXPECT_EQ(offererDialogs.linkedNamesShown, Names { "C" });
    ASSERT_TRUE(chosen);
    // The choice comes back as an index into all the items shown, not into the shorter list the
    // user picked from.
    EXPECT_EQ(offererDialogs.itemsShown[static_cast<std::size_t>(chosen->offerer)].name, "C");
    EXPECT_EQ(chosen->linked, (Names { "A", "B" }));
}

} // namespace
} // namespace tav
