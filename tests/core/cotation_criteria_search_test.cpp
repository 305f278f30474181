/*
 * Runs the two searches on cards, by cotation and by several criteria, with dialogs replaced by
 * queued forms. Each form is one press of OK and nullopt closes the dialog; after an attempt that
 * creates no level the next form is taken. A successful search adds a level holding the matching
 * cards and records its conditions in the search history. Running a level again fills the dialog
 * from that history.
 */
#include "search_fixture.h"

#include "banks/classification_walk.h"
#include "search/cotation_search.h"
#include "search/search_state.h"
#include "session/cotation_search_commands.h"
#include "session/criteria_search_commands.h"
#include "support/fake_classification_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace tav::test {
namespace {

// Message texts and captions are UTF-8.
const std::string kNotFound = "Aucune fiche trouvée";

// The word comes first and the Rang second, both as typed text.
CotationSearchForm cotation(const std::string &word, const std::string &rang)
{
    return { word, rang };
}

// Cards titled by their Cote.
struct CoteCards : SearchFixture
{
    // A card without a Cote gets the title "(vide)", so that it would be recognizable if a search
    // kept it.
    explicit CoteCards(const std::vector<std::string> &cotes)
    {
        for (const std::string &c : cotes)
            setFieldText(add({ c.empty() ? "(vide)" : c }), FieldClassCode, c);
    }
};

TEST(CotationSearch, StartPositionOfTheRangText)
{
    // The Rang counts from 1 and the start from 0, so "3" gives 2. Leading blanks are skipped and
    // trailing letters ignored: " 4" gives 3 and "5a" gives 4. Text without a number starts at 0,
    // and so does "0", which must not go below it.
    const struct
    {
        const char *rang;
        std::size_t start;
    } cases[] = { { "1", 0 }, { "3", 2 }, { "20", 19 }, { "0", 0 }, { "", 0 }, { "x", 0 }, { " 4", 3 },
        { "5a", 4 } };
    for (const auto &c : cases)
        EXPECT_EQ(cotationStart(c.rang), c.start) << c.rang;
}

TEST(CotationSearch, TheWordIsLookedForAtTheRangExactly)
{
    // The word must stand exactly at the Rang, not merely somewhere in the Cote. For "B" at 3,
    // "ABB" and "XXBA" have it at index 2, while "B" alone is too short. Letter case counts, and
    // an empty word finds nothing.
    const struct
    {
        const char *rang;
        const char *word;
        std::vector<std::string> kept;
    } cases[] = {
        { "3", "B", { "ABB", "XXBA" } },
        { "1", "AB", { "ABB", "ABX", "AB" } },
        { "1", "ab", {} },
        { "4", "", {} },
        { "4", "A", { "XXBA" } },
    };
    for (const auto &c : cases) {
        // New cards for each case keep levels, history and messages from adding up. The nullopt
        // closes the dialog that stays open when nothing is found.
        CoteCards f({ "ABB", "ABX", "AB", "", "XXBA", "B" });
        f.searchDialogs.cotationForms = { cotation(c.word, c.rang), std::nullopt };
        searchByCotation(f.ws);
        if (c.kept.empty()) {
            EXPECT_EQ(f.ws.cards.currentLevel, 0) << c.rang << c.word;
            ASSERT_EQ(f.platform.messageTexts(), std::vector<std::string> { kNotFound });
            EXPECT_EQ(f.platform.messages.at(0),
                (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée",
                    "Recherche sur cotation", MessageIcon::Exclamation, MessageButtons::Ok }));
        } else {
            EXPECT_EQ(f.ws.cards.currentLevel, 1) << c.rang << c.word;
            EXPECT_EQ(f.levelTitles(1), c.kept) << c.rang << c.word;
            ASSERT_EQ(f.ws.search.history.size(), 1u);
            // The word and the Rang are stored as typed, which lets the dialog be filled again
            // later.
            EXPECT_EQ(f.ws.search.history.front().kind, kind::Cotation);
            EXPECT_EQ(std::string(fixedText(f.ws.search.history.front().valueText)), c.word);
            EXPECT_EQ(std::string(fixedText(f.ws.search.history.front().operatorText)), c.rang);
        }
    }
}

TEST(CotationSearch, OpensWithTheHeaderRangAndIsPreFilledWhenRunAgain)
{
    CoteCards f({ "ABB", "ABX", "XAB" });
    // The first opening takes its Rang from the header, but the form searches at 2, where only
    // "XAB" has "AB" at index 1.
    f.ws.cards.header->markCharPos = 4;
    f.searchDialogs.cotationForms = { cotation("AB", "2") };
    searchByCotation(f.ws);
    EXPECT_EQ(f.searchDialogs.cotationInitial.word, "");
    EXPECT_EQ(f.searchDialogs.cotationInitial.rang, "4");
    ASSERT_EQ(f.levelTitles(1), (std::vector<std::string> { "XAB" }));

    // Level 1 is run again. The dialog now shows the level's own Rang 2, not the header's 4, and
    // the new answer replaces the cards of the level.
    f.searchDialogs.modifyAnswers.push_back(1);
    f.searchDialogs.cotationForms = { cotation("AB", "1") };
    modifyLevel(f.ws);
    EXPECT_EQ(f.searchDialogs.cotationInitial.word, "AB");
    EXPECT_EQ(f.searchDialogs.cotationInitial.rang, "2");
    EXPECT_EQ(f.levelTitles(1), (std::vector<std::string> { "ABB", "ABX" }));
}

TEST(CotationSearch, TheClassificationButtonBuildsTheWordFromTheBank)
{
    CoteCards f({ "AB1", "SB2", "AM3" });
    FakeClassificationDialogs &classification = f.classificationDialogs;
    // The sections are set directly in memory, so no bank file is needed.
    f.ws.banks.classification.entries.resize(3);
    setSection(f.ws.banks.classification.entries[0], "A", "Arts");
    setSection(f.ws.banks.classification.entries[1], "AB", "Beaux-arts");
    setSection(f.ws.banks.classification.entries[2], "S", "Sciences");
    classification.pickCodeScript = [](CodeWalk &walk) {
        walk.chooseSection("A Arts");
        walk.chooseSection("AB Beaux-arts");
        return true;
    };
    // The form's own word is empty and would find nothing. The level holding "AB1" therefore
    // proves that the code built in the walk was used as the word.
    f.searchDialogs.pressClassificationInCotation = true;
    f.searchDialogs.cotationForms = { cotation("", "1") };
    searchByCotation(f.ws);
    EXPECT_EQ(classification.runs, std::vector<std::string> { "code" });
    EXPECT_EQ(f.levelTitles(1), (std::vector<std::string> { "AB1" }));
}

// Cards with an index1 and a creator; the values seen first carry the listed mark.
struct CriteriaCards : SearchFixture
{
    CriteriaCards()
    {
        // Going down the rows, index1 is new in 1, 3 and 4, since "a" differs from "A". The
        // creator is new in 1 and 2, and the empty one of card 5 is never marked.
        const struct
        {
            const char *title, *index1, *creator;
        } cards[] = {
            { "1", "A", "B" },
            { "2", "A", "C" },
            { "3", "a", "C" },
            { "4", "B", "C" },
            { "5", "A", "" },
        };
        ChoiceList seen1, seenCreator;
        for (const auto &c : cards) {
            CardRecord &card = add({ c.title });
            setFieldText(card, FieldIndex1, c.index1);
            setFieldText(card, FieldCreator, c.creator);
            card.listedFlag[FieldIndex1] = seenIndex(seen1, c.index1);
            card.listedFlag[FieldCreator] = seenIndex(seenCreator, c.creator);
        }
    }
    // 1 when the value has not been seen with the same bytes yet.
    static std::uint8_t seenIndex(ChoiceList &seen, std::string_view v)
    {
        // The test for a new value must come before addDistinct, which would otherwise make it
        // look already seen.
        const bool fresh = !v.empty()
            && std::find(seen.entries().begin(), seen.entries().end(), v) == seen.entries().end();
        seen.addDistinct(v);
        return fresh ? 1 : 0;
    }
};

// Each tuple is a field number, a value and a sign, 0 for " =" and 1 for " #". Fields not named
// keep the form's defaults.
CriteriaSearchForm criteria(std::initializer_list<std::tuple<int, std::string, int>> fields)
{
    CriteriaSearchForm form;
    for (const auto &[i, value, sign] : fields) {
        form.values[static_cast<std::size_t>(i)] = value;
        form.signs[static_cast<std::size_t>(i)] = sign;
    }
    return form;
}

TEST(CriteriaSearch, TwoFieldsMustBothHold)
{
    CriteriaCards f;
    // Index1 " =" A and Créateur " #" B.
    f.searchDialogs.criteriaForms = { criteria({ { 1, "A", 0 }, { 5, "B", 1 } }) };
    // Index1 "A" keeps cards 1, 2 and 5, and the second condition drops 1. Card 5 stays because an
    // empty creator also differs from "B".
    searchByCriteria(f.ws);
    EXPECT_EQ(f.levelTitles(1), (std::vector<std::string> { "2", "5" }));
    // One history entry per condition, in field order, although they make a single level.
    ASSERT_EQ(f.ws.search.history.size(), 2u);
    EXPECT_EQ(f.ws.search.history.front().kind, 1);
    EXPECT_EQ(std::string(fixedText(f.ws.search.history.front().operatorText)), " =");
    EXPECT_EQ(f.ws.search.history.back().kind, 5);
    EXPECT_EQ(std::string(fixedText(f.ws.search.history.back().operatorText)), " #");
    EXPECT_EQ(std::string(fixedText(f.ws.search.history.back().valueText)), "B");
}

TEST(CriteriaSearch, ValuesOutsideTheListsAreLeftOutAndNoneMeansIncomplete)
{
    CriteriaCards f;
    // A value typed in another letter case passes the list check, then compares exactly.
    f.searchDialogs.criteriaForms = { criteria({ { 5, "c", 0 } }), criteria({ { 1, "Z", 0 }, { 2, "A", 0 } }),
        criteria({ { 1, "a", 0 }, { 5, "Z", 1 } }) };
    // First "c" is accepted because "C" is listed, but no creator equals it exactly. In the second
    // form neither value is listed for its field, so no condition remains. In the third only "a"
    // remains, which card 3 alone has.
    searchByCriteria(f.ws);
    EXPECT_EQ(f.searchDialogs.outcomes,
        (std::vector<AttemptOutcome> {
            AttemptOutcome::NothingFound, AttemptOutcome::Incomplete, AttemptOutcome::LevelCreated }));
    // Only the search that found nothing shows a message; the incomplete form shows none.
    EXPECT_EQ(f.platform.messageTexts(), std::vector<std::string> { kNotFound });
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Recherche sur critères",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(f.levelTitles(1), (std::vector<std::string> { "3" }));
    EXPECT_EQ(f.ws.search.history.size(), 1u); // "Z" of the creator is not listed
}

TEST(CriteriaSearch, ListsEveryDistinctValueAtLevelZeroAndTheLevelsValuesAbove)
{
    CriteriaCards f;
    f.searchDialogs.criteriaForms = { criteria({ { 5, "C", 0 } }) };
    searchByCriteria(f.ws);
    // Sorted before comparing, so the tests do not depend on the order in which the dialog
    // receives the values.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // At level 0 the values come out with "A" and "a" apart, as the marks on the cards have them.
    // The empty creator is not offered.
    EXPECT_EQ(sorted(f.searchDialogs.criteriaValues[1]), (std::vector<std::string> { "A", "B", "a" }));
    EXPECT_EQ(sorted(f.searchDialogs.criteriaValues[5]), (std::vector<std::string> { "B", "C" }));
    ASSERT_EQ(f.levelTitles(1), (std::vector<std::string> { "2", "3", "4" }));

    // The second dialog is closed at once; opening it is enough to record the lists offered for
    // level 1.
    f.searchDialogs.criteriaForms = { std::nullopt };
    searchByCriteria(f.ws);
    // Cards 2, 3 and 4 hold "A", "a" and "B", but above level 0 values that differ only in letter
    // case are listed once, so "a" is missing.
    EXPECT_EQ(sorted(f.searchDialogs.criteriaValues[1]), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(f.searchDialogs.criteriaValues[5], std::vector<std::string> { "C" });
}

TEST(CriteriaSearch, PreFilledWithTheFieldsAndSignsWhenRunAgain)
{
    CriteriaCards f;
    f.searchDialogs.criteriaForms = { criteria({ { 1, "A", 0 }, { 5, "B", 1 } }) };
    searchByCriteria(f.ws);
    f.searchDialogs.modifyAnswers.push_back(1);
    // Closing the dialog without an answer is enough, since only its initial content is checked.
    f.searchDialogs.criteriaForms = { std::nullopt };
    modifyLevel(f.ws);
    EXPECT_EQ(f.searchDialogs.criteriaInitial.values[1], "A");
    EXPECT_EQ(f.searchDialogs.criteriaInitial.signs[1], 0);
    EXPECT_EQ(f.searchDialogs.criteriaInitial.values[5], "B");
    EXPECT_EQ(f.searchDialogs.criteriaInitial.signs[5], 1);
    // A field that took no part in the search comes back empty.
    EXPECT_EQ(f.searchDialogs.criteriaInitial.values[0], "");
}

} // namespace
} // namespace tav::test
