// The search by offerers: its reference list, its entries, its matching with and without
// the links of the bank, "Voir liens" and the pre-filling when its level is run again.
#include "search_fixture.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "session/card_offerer_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/offerer_search_commands.h"
#include "support/fake_offerer_dialogs.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

using Names = std::vector<std::string>;

// Builds the form that the fake dialog hands back. Each line is a name, a space and a sign:
// "Mairie =" asks for cards with that offerer, "Mairie #" for cards without it.
OffererSearchForm chosen(Names lines, bool withLinks = false)
{
    OffererSearchForm f;
    f.withLinks = withLinks;
    f.chosen = std::move(lines);
    return f;
}

// Cards and their offerers:      bank links:
//   A: Mairie                      Mairie -> Club
//   B: Club                        Club -> Ecole
//   C: Ecole
//   D: Mairie, Ecole
//   E: (none)
struct OffererCards : SearchFixture
{
    OffererCards()
    {
        // The order of the cards matters: attaching Mairie, then Club, then Ecole gives the order
        // of the reference list that later tests compare without sorting.
        const std::vector<std::pair<const char *, Names>> cards = {
            { "A", { "Mairie" } },
            { "B", { "Club" } },
            { "C", { "Ecole" } },
            { "D", { "Mairie", "Ecole" } },
            { "E", {} },
        };
        for (const auto &[title, offerers] : cards) {
            CardRecord &c = add({ title });
            for (const std::string &o : offerers)
                attachOfferer(ws.cards, c, o);
        }
        for (const char *n : { "Mairie", "Club", "Ecole" })
            addBankOfferer(ws, n);
        OffererBank &bank = ws.banks.offerers;
        // Links have a direction: Mairie leads to Club, Club to Ecole, and Ecole to nothing. The
        // chain of two lets a test tell one step from two.
        addOffererLink(bank, *bank.find("Mairie"), *bank.find("Club"));
        addOffererLink(bank, *bank.find("Club"), *bank.find("Ecole"));
    }
};

// Runs each row on a fresh fixture, so no level, history or message of one row reaches the next.
TEST(OffererSearch, MatchesWithSignsAndOneStepOfLinks)
{
    struct Row
    {
        const char *what;
        OffererSearchForm form;
        Names titles; // the new level; empty when none was made
    };
    // With links, a single name stands for itself and the names it links to. "Mairie =" then
    // accepts Mairie or Club, giving A, B and D; "Mairie #" refuses both, leaving C and E. With
    // two lines a card must meet both: C and D have Ecole, and the sign on Mairie picks between
    // them.
    const Row rows[] = {
        { "equal", chosen({ "Mairie =" }), { "A", "D" } },
        { "equal, with links", chosen({ "Mairie =" }, true), { "A", "B", "D" } },
        { "links are followed one step only", chosen({ "Club =" }, true), { "B", "C", "D" } },
        { "differs, cards without offerers included", chosen({ "Mairie #" }), { "B", "C", "E" } },
        { "differs, with links", chosen({ "Mairie #" }, true), { "C", "E" } },
        { "two offerers ignore the links", chosen({ "Ecole =", "Mairie =" }, true), { "D" } },
        { "two signs", chosen({ "Ecole =", "Mairie #" }), { "C" } },
        { "exact names", chosen({ "mairie =" }), {} },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        OffererCards f;
        f.offererDialogs.searchForms = { r.form };
        searchByOfferers(f.ws);
        if (r.titles.empty()) {
            EXPECT_EQ(f.ws.cards.currentLevel, 0);
            EXPECT_EQ(f.platform.messages,
                (std::vector<test::RecordedMessage> { { MessageOwner::ActiveDialog, "Aucune fiche trouvée",
                    "Recherche sur offreurs", MessageIcon::Exclamation, MessageButtons::Ok } }));
            EXPECT_TRUE(f.ws.search.history.empty());
            continue;
        }
        ASSERT_EQ(f.ws.cards.currentLevel, 1);
        EXPECT_EQ(f.levelTitles(1), r.titles);
    }
}

TEST(OffererSearch, EntriesKeepTheKindTheSignAndTheFirstLink)
{
    OffererCards f;
    f.offererDialogs.searchForms = { chosen({ "Mairie =" }, true) };
    searchByOfferers(f.ws);
    ASSERT_EQ(f.ws.search.history.size(), 1u);
    const SearchHistoryEntry &e = f.ws.search.history.front();
    EXPECT_EQ(e.kind, kind::OffererWithLinks);
    EXPECT_EQ(fixedText(e.valueText), "Mairie");
    EXPECT_EQ(fixedText(e.operatorText), "=");
    // Compares addresses: the entry points at the link held by the bank, not at a copy, so it is
    // valid just as long as that link is.
    EXPECT_EQ(e.linkedOfferers, f.ws.banks.offerers.find("Mairie")->firstLink);

    cancelSelections(f.ws);
    // A single name searched with links gets the kind OffererWithLinks; two names get the plain
    // Offerer kind even though the form asks for links.
    f.offererDialogs.searchForms = { chosen({ "Club =", "Ecole #" }, true) };
    searchByOfferers(f.ws);
    ASSERT_EQ(f.ws.search.history.size(), 2u);
    for (const SearchHistoryEntry &x : f.ws.search.history)
        EXPECT_EQ(x.kind, kind::Offerer);
    EXPECT_EQ(f.ws.search.history.back().linkedOfferers, nullptr); // Ecole has no link
    EXPECT_EQ(f.history(), (Names { "Niveau 1", "Offreur = Club", "Offreur # Ecole" }));
}

TEST(OffererSearch, EmptyChoiceKeepsTheDialogOpenAndEveryCardOfALevelMatchedBeeps)
{
    OffererCards f;
    // The two forms serve one call: the empty one is answered with Incomplete, and the dialog then
    // takes the next, which makes level 1.
    f.offererDialogs.searchForms = { chosen({}), chosen({ "Mairie =" }, true) };
    searchByOfferers(f.ws);
    EXPECT_EQ(f.offererDialogs.outcomes,
        (std::vector<AttemptOutcome> { AttemptOutcome::Incomplete, AttemptOutcome::LevelCreated }));
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    // Clears the outcomes so that the next check sees the second search alone. No card of level 1
    // has Inconnu, so "Inconnu #" keeps all of them: the search beeps and adds neither a level nor
    // a history entry.
    f.offererDialogs.outcomes.clear();
    f.offererDialogs.searchForms = { chosen({ "Inconnu #" }) };
    searchByOfferers(f.ws);
    EXPECT_EQ(f.offererDialogs.outcomes, std::vector<AttemptOutcome> { AttemptOutcome::AllMatched });
    EXPECT_EQ(f.platform.beeps, 1);
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ws.search.history.size(), 1u);
}

TEST(OffererSearch, ReferenceListOfTheLevel)
{
    OffererCards f;
    // Level 0: the file's offerers, in the file's order.
    f.offererDialogs.searchForms = { chosen({ "Club #" }) };
    searchByOfferers(f.ws);
    EXPECT_EQ(f.offererDialogs.searchReference, (Names { "Mairie", "Club", "Ecole" }));
    ASSERT_EQ(f.levelTitles(1), (Names { "A", "C", "D", "E" }));
    // A level of some cards: each name of its cards once.
    f.offererDialogs.searchForms = { std::nullopt };
    // The nullopt form leaves the dialog without a search, yet the reference list has been
    // recorded by then.
    searchByOfferers(f.ws);
    Names level = f.offererDialogs.searchReference;
    // Sorted because the test does not fix the order of names at such a level. Mairie is on A and
    // D, yet is expected once; Club went with B.
    std::sort(level.begin(), level.end());
    EXPECT_EQ(level, (Names { "Ecole", "Mairie" }));
}

TEST(OffererSearch, AtALevelOfEveryCardTheReferenceIsTheFilesOfferers)
{
    OffererCards f;
    // A file offerer that no card of the level names shows only in the file's list.
    attachOfferer(f.ws.cards, *f.ws.cards.firstSorted(), "Zoo");
    // Builds level 1 by hand with every card in it, ranks copied from level 0. The ranks and
    // levelCount describe the same level and have to be changed together.
    f.ws.cards.currentLevel = 1;
    for (CardRecord *c : f.sorted())
        c->levelRank[1] = c->levelRank[0];
    f.ws.cards.levelCount[1] = f.ws.cards.cardCount;
    f.offererDialogs.searchForms = { std::nullopt };
    searchByOfferers(f.ws);
    EXPECT_EQ(f.offererDialogs.searchReference, (Names { "Mairie", "Club", "Ecole", "Zoo" }));

    // One card fewer: the names come from the cards of the level.
    f.sorted()[0]->levelRank[1] = 0;
    // The rank of 0 above takes the first card out, so the count goes down by one. That card was
    // the one holding Zoo, which therefore leaves the list.
    f.ws.cards.levelCount[1] = f.ws.cards.cardCount - 1;
    searchByOfferers(f.ws);
    Names level = f.offererDialogs.searchReference;
    std::sort(level.begin(), level.end());
    EXPECT_EQ(level, (Names { "Club", "Ecole", "Mairie" }));
}

TEST(OffererSearch, VoirLiens)
{
    OffererCards f;
    // Five names are asked for: Mairie shows its list, the next three each give the message, and
    // the empty name gives neither.
    f.offererDialogs.showLinksFor = { "Mairie", "Ecole", "Inconnu", "mairie", "" };
    f.offererDialogs.searchForms = { std::nullopt };
    searchByOfferers(f.ws);
    ASSERT_EQ(f.offererDialogs.linkListsShown.size(), 1u);
    EXPECT_EQ(f.offererDialogs.linkListsShown[0].first, "Mairie");
    EXPECT_EQ(f.offererDialogs.linkListsShown[0].second, Names { "Club" });
    // Without links, not in the bank, or not in its exact letters: the message.
    const RecordedMessage noLink { MessageOwner::ActiveDialog, "Aucun lien pour ce mot",
        "Lien entre offreurs", MessageIcon::Exclamation, MessageButtons::Ok };
    EXPECT_EQ(f.platform.messages, std::vector<RecordedMessage>(3, noLink));
}

TEST(OffererSearch, RunningTheLevelAgainStartsFromItsCriteria)
{
    OffererCards f;
    f.offererDialogs.searchForms = { chosen({ "Mairie =" }, true) };
    searchByOfferers(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    f.searchDialogs.modifyAnswers = { 1 };
    f.offererDialogs.searchForms = { std::nullopt };
    modifyLevel(f.ws);
    EXPECT_TRUE(f.offererDialogs.searchInitial.withLinks);
    EXPECT_EQ(f.offererDialogs.searchInitial.chosen, Names { "Mairie =" });
    // Names already chosen are left out of the reference list: Mairie is taken from the three,
    // leaving Club and Ecole.
    EXPECT_EQ(f.offererDialogs.searchReference, (Names { "Club", "Ecole" }));
    // Annuler gives the level back.
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.levelTitles(1), (Names { "A", "B", "D" }));

    cancelSelections(f.ws);
    f.offererDialogs.searchForms = { chosen({ "Club #", "MAIRIE =" }) };
    searchByOfferers(f.ws); // a name typed in capitals finds nothing
    f.offererDialogs.searchForms = { chosen({ "Club #", "Ecole =" }) };
    searchByOfferers(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    f.searchDialogs.modifyAnswers = { 1 };
    f.offererDialogs.searchForms = { std::nullopt };
    modifyLevel(f.ws);
    EXPECT_FALSE(f.offererDialogs.searchInitial.withLinks);
    EXPECT_EQ(f.offererDialogs.searchInitial.chosen, (Names { "Club #", "Ecole =" }));
    EXPECT_EQ(f.offererDialogs.searchReference, Names { "Mairie" });
}

TEST(OffererSearch, AReleasedBankLeavesNoLinkInTheHistory)
{
    OffererCards f;
    f.offererDialogs.searchForms = { chosen({ "Mairie =" }, true) };
    searchByOfferers(f.ws);
    // Makes sure there was a link to lose, so that the null below comes from freeOffererBank. An
    // entry left pointing into a released bank would dangle.
    ASSERT_NE(f.ws.search.history.front().linkedOfferers, nullptr);
    freeOffererBank(f.ws);
    EXPECT_EQ(f.ws.search.history.front().linkedOfferers, nullptr);
}

} // namespace
} // namespace tav::test
