/*
 * Runs the title, student and brevet-count searches over cards built in memory and checks what
 * each dialog was given, which cards the new level holds and which history lines remain. A test
 * queues the forms the scripted dialog will submit, calls the command, then reads the recorded
 * lists, initial forms, outcomes and messages. The queue must be filled before the call, and one
 * call can use up several forms, since an incomplete or fruitless attempt leaves the dialog open.
 * When no form is left the dialog closes without making a level.
 */
#include "core/search_fixture.h"
#include "session/brevet_count_search_commands.h"
#include "session/card_commands.h"
#include "session/card_views.h"
#include "session/selection_commands.h"
#include "session/student_search_commands.h"
#include "session/title_search_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tav::test {
namespace {

using Lines = std::vector<std::string>;

// Makes a comparison independent of the order in which the dialog received the titles. The sort
// goes by byte value, so capitals come before small letters, as in Feu, Nage, feu.
Lines sortedCopy(Lines l)
{
    std::sort(l.begin(), l.end());
    return l;
}

// Titles that differ in case are listed apart, repeats once, and the empty title not at all: the
// five cards of level 1 give three titles.
TEST(SearchByTitle, TitleListHoldsTheDistinctTitlesOfTheLevel)
{
    SearchFixture f;
    f.addTitles({ "Feu", "feu", "Feu", "", "Nage", "Art" });
    f.sorted()[5]->brevetCount = 1; // level 1 holds every card but "Art"
    f.searchDialogs.brevetCountForms.push_back(brevets(0, "0"));
    searchByBrevetCount(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);

    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), (Lines { "Feu", "Nage", "feu" }));
    // Outside a modification the dialog opens with its defaults.
    EXPECT_TRUE(f.searchDialogs.titleInitial.wholeTitle);
    EXPECT_TRUE(f.searchDialogs.titleInitial.wholeWord);
    EXPECT_EQ(f.searchDialogs.titleInitial.word, "");
    EXPECT_EQ(f.searchDialogs.titleInitial.title, "");
}

// The dialog's list is kept from one search to the next only while nothing it was made of
// changed: a title committed from the entry view, a new card, a new level, a level left.
TEST(SearchByTitle, TitleListFollowsEditsNewCardsAndLevels)
{
    SearchFixture f;
    f.addTitles({ "Feu", "Nage", "Art", "Feu de camp" });
    const Lines all = { "Art", "Feu", "Feu de camp", "Nage" };
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), all);
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), all);

    // A title changed in the entry view is committed by the search command itself.
    enterDataEntryMode(f.ws);
    // The card is made current and shown before its edits are set, so that they stand for typing
    // over that card. Position 1 is "Nage", so "Chant" takes its place in the list.
    f.ws.cards.currentCard = f.sorted()[1];
    refreshEntryView(f.ws);
    f.ws.entry.edits[FieldTitle] = "Chant";
    f.ws.entry.editModified[FieldTitle] = true;
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), (Lines { "Art", "Chant", "Feu", "Feu de camp" }));
    // A whole-title search for the new title passes the list check and finds its card.
    f.searchDialogs.titleForms = { wholeTitle("Chant") };
    searchByTitle(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.levelTitles(1), (Lines { "Chant" }));
    cancelSelections(f.ws);

    // A new level and its list, then level 0 again.
    f.searchDialogs.titleForms = { word("feu", true) };
    searchByTitle(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 1);
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), (Lines { "Feu", "Feu de camp" })) << "the list of level 1";
    cancelSelections(f.ws);
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), (Lines { "Art", "Chant", "Feu", "Feu de camp" }));

    // A search that creates a level leaves data entry mode, so the mode is entered again before
    // the card is created. The new title exists only as an edit until the search command commits
    // it.
    enterDataEntryMode(f.ws);
    newCard(f.ws);
    f.ws.entry.edits[FieldTitle] = "Judo";
    f.ws.entry.editModified[FieldTitle] = true;
    searchByTitle(f.ws);
    EXPECT_EQ(sortedCopy(f.searchDialogs.titles), (Lines { "Art", "Chant", "Feu", "Feu de camp", "Judo" }));
}

// All four forms go through one dialog. The empty title and "Natation" fail the list check; "nage"
// passes it because the check ignores case, but the exact comparison with "Nage" then finds no
// card and brings up the only message; the last form creates the level.
TEST(SearchByTitle, WholeTitleIsCheckedAgainstTheListThenComparedExactly)
{
    SearchFixture f;
    f.addTitles({ "L'art du feu", "Artisanat", "Nage" });
    f.searchDialogs.titleForms
        = { wholeTitle(""), wholeTitle("Natation"), wholeTitle("nage"), wholeTitle("Nage") };
    searchByTitle(f.ws);

    EXPECT_EQ(f.searchDialogs.outcomes,
        (std::vector<AttemptOutcome> { AttemptOutcome::Incomplete, AttemptOutcome::Incomplete,
            AttemptOutcome::NothingFound, AttemptOutcome::LevelCreated }));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Recherche sur le titre",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(f.levelTitles(1), (Lines { "Nage" }));
    ASSERT_EQ(f.ws.search.history.size(), 1u);
    EXPECT_EQ(f.ws.search.history.front().kind, kind::WholeTitle);
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Intitul\xE9 =  Nage" }));
}

TEST(SearchByTitle, WordSearchKinds)
{
    struct Row
    {
        TitleSearchForm form;
        Lines titles;
        std::uint8_t kind;
    };
    // Word searches ignore case, as the "FEU" row shows. For a whole word, the apostrophe in
    // "L'art" and the byte E9 after "d'art" both count as boundaries, while the "i" in "Artisanat"
    // does not, so that title appears only in the second row.
    const Row rows[] = {
        { word("art", true), { "L'art du feu", "Le feu d'art\xE9" }, kind::TitleWholeWord },
        { word("art", false), { "L'art du feu", "Artisanat", "Le feu d'art\xE9" }, kind::TitleWord },
        { word("FEU", true), { "L'art du feu", "Le feu d'art\xE9" }, kind::TitleWholeWord },
    };
    for (const Row &r : rows) {
        SearchFixture f;
        f.addTitles({ "L'art du feu", "Artisanat", "Nage", "Le feu d'art\xE9" });
        f.searchDialogs.titleForms = { word("", r.form.wholeWord), r.form };
        searchByTitle(f.ws);
        EXPECT_EQ(f.searchDialogs.outcomes.front(), AttemptOutcome::Incomplete) << r.form.word;
        EXPECT_EQ(f.levelTitles(1), r.titles) << r.form.word;
        ASSERT_EQ(f.ws.search.history.size(), 1u);
        const SearchHistoryEntry &e = f.ws.search.history.front();
        EXPECT_EQ(e.kind, r.kind);
        EXPECT_EQ(e.level, 1);
        EXPECT_EQ(fixedText(e.operatorText), "= ");
        EXPECT_EQ(fixedText(e.valueText), r.form.word); // as typed, not upper-cased
    }
}

TEST(SearchByTitle, PreFillingFromTheLevelBeingRunAgain)
{
    struct Row
    {
        TitleSearchForm made;
        bool wholeTitle, wholeWord;
        const char *word, *title;
    };
    const Row rows[] = {
        { word("feu", false), false, false, "feu", "" },
        { word("feu", true), false, true, "feu", "" },
        { wholeTitle("Feu de camp"), true, true, "", "Feu de camp" },
    };
    for (const Row &r : rows) {
        SearchFixture f;
        f.addTitles({ "Feu de camp", "Feu follet", "Nage" });
        f.searchDialogs.titleForms = { r.made };
        searchByTitle(f.ws);
        ASSERT_EQ(f.ws.cards.currentLevel, 1);
        // The first search used up the only form, so the dialog reopened by modifyLevel closes
        // without submitting, and just its initial form is examined.
        f.searchDialogs.modifyAnswers.push_back(1);
        modifyLevel(f.ws);
        const TitleSearchForm &shown = f.searchDialogs.titleInitial;
        EXPECT_EQ(shown.wholeTitle, r.wholeTitle);
        EXPECT_EQ(shown.wholeWord, r.wholeWord);
        EXPECT_EQ(shown.word, r.word);
        EXPECT_EQ(shown.title, r.title);
    }
}

// Edge cases of obtainedBy: a repeated text, texts that differ only in case, an empty one, one
// with no dot and so no class, and class CM2 beside CM2B, which begins the same.
struct StudentCards : SearchFixture
{
    StudentCards()
    {
        add({ "A", "ELEVEA.CM2" });
        add({ "B", "ELEVEA.CM2B" });
        add({ "C", "" });
        add({ "D", "eleveb.cm2" });
        add({ "E", "ELEVEC" });
        add({ "F", "ELEVEB.CM2" });
        add({ "G", "ELEVEA.CM2" });
    }
};

// Texts that differ only in case are listed once, in the spelling met first: card D gives
// "eleveb.cm2" and F adds nothing. The class is the part after the dot, so "ELEVEC" adds a student
// but no class.
TEST(SearchByStudent, ListsOfStudentsAndClasses)
{
    StudentCards f;
    searchByStudent(f.ws);
    EXPECT_EQ(f.searchDialogs.students, (Lines { "ELEVEA.CM2", "ELEVEA.CM2B", "eleveb.cm2", "ELEVEC" }));
    EXPECT_EQ(f.searchDialogs.classes, (Lines { "CM2", "CM2B" }));
    EXPECT_TRUE(f.searchDialogs.studentInitial.byStudent);
    EXPECT_EQ(f.searchDialogs.studentInitial.student, "");
}

TEST(SearchByStudent, MatchingByStudentOrClass)
{
    struct Row
    {
        StudentSearchForm form;
        Lines cards;
        const char *line;
    };
    // Matching is exact, unlike the listing. CM2 takes A, F and G but neither B, whose class is
    // CM2B, nor D, whose class is written in small letters.
    const Row rows[] = {
        { className("CM2"), { "A", "F", "G" }, "Classe = CM2" },
        { className("CM2B"), { "B" }, "Classe = CM2B" },
        { student("ELEVEA.CM2"), { "A", "G" }, "Brevet\xE9 = ELEVEA.CM2" },
        { student("ELEVEC"), { "E" }, "Brevet\xE9 = ELEVEC" },
    };
    for (const Row &r : rows) {
        StudentCards f;
        f.searchDialogs.studentForms = { r.form };
        searchByStudent(f.ws);
        EXPECT_EQ(f.levelTitles(1), r.cards) << r.line;
        EXPECT_EQ(f.history(), (Lines { "Niveau 1", r.line }));
    }
}

// "cm2b" passes the list check because CM2B is listed and case is ignored there, yet no card has
// that exact spelling. It is the one attempt that gets as far as searching, hence the single
// message.
TEST(SearchByStudent, UnlistedTextsAreIncompleteAndOtherLettersFindNothing)
{
    StudentCards f;
    f.searchDialogs.studentForms = { student(""), student("INCONNU"), className("CM3"), className("cm2b") };
    searchByStudent(f.ws);
    EXPECT_EQ(f.searchDialogs.outcomes,
        (std::vector<AttemptOutcome> { AttemptOutcome::Incomplete, AttemptOutcome::Incomplete,
            AttemptOutcome::Incomplete, AttemptOutcome::NothingFound }));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Recherche sur Breveté",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_TRUE(f.ws.search.history.empty());
    EXPECT_EQ(f.ws.cards.currentLevel, 0);
}

TEST(SearchByStudent, PreFillingByClass)
{
    StudentCards f;
    f.searchDialogs.studentForms = { className("CM2") };
    searchByStudent(f.ws);
    f.searchDialogs.modifyAnswers.push_back(1);
    modifyLevel(f.ws);
    EXPECT_FALSE(f.searchDialogs.studentInitial.byStudent);
    EXPECT_EQ(f.searchDialogs.studentInitial.className, "CM2");
}

struct CountCards : SearchFixture
{
    explicit CountCards(std::vector<std::uint16_t> counts)
    {
        for (std::uint16_t c : counts)
            add({ "Carte " + std::to_string(c), "", c });
    }
};

// The range covers the current level, not the whole file: after "more than 5" the card with 0 is
// gone and the minimum goes from 0 to 7.
TEST(SearchByBrevetCount, RangeTextOfTheLevel)
{
    CountCards same({ 3, 3, 3 });
    searchByBrevetCount(same.ws);
    EXPECT_EQ(same.searchDialogs.rangeText, "Nombre de brevets (min 3   Max 3)");
    EXPECT_EQ(same.searchDialogs.brevetCountInitial.sign, 0);
    EXPECT_EQ(same.searchDialogs.brevetCountInitial.number, "");

    CountCards mixed({ 7, 65535, 0, 12 });
    mixed.searchDialogs.brevetCountForms = { brevets(2, "5") };
    searchByBrevetCount(mixed.ws);
    EXPECT_EQ(mixed.searchDialogs.rangeText, "Nombre de brevets (min 0   Max 65535)");
    searchByBrevetCount(mixed.ws); // over the level 7, 65535, 12
    EXPECT_EQ(mixed.searchDialogs.rangeText, "Nombre de brevets (min 7   Max 65535)");
}

TEST(SearchByBrevetCount, EverySign)
{
    struct Row
    {
        BrevetCountSearchForm form;
        Lines cards;
        const char *line;
    };
    // Signs 0 to 5 are =, #, >, <, >= and <=. "02" is compared as 2 but recorded as typed. 99999
    // does not fit in 16 bits: truncated it would be 34463, clamped it would be 65535, and either
    // way the card with 65535 would drop out of the last row.
    const Row rows[] = {
        { brevets(0, "2"), { "Carte 2" }, "Nombre de brevets  = 2" },
        { brevets(1, "2"), { "Carte 0", "Carte 5", "Carte 65535" }, "Nombre de brevets  # 2" },
        { brevets(2, "2"), { "Carte 5", "Carte 65535" }, "Nombre de brevets  > 2" },
        { brevets(3, "2"), { "Carte 0" }, "Nombre de brevets  < 2" },
        { brevets(4, "5"), { "Carte 5", "Carte 65535" }, "Nombre de brevets  >= 5" },
        { brevets(5, "02"), { "Carte 0", "Carte 2" }, "Nombre de brevets  <= 02" },
        { brevets(3, "99999"), { "Carte 0", "Carte 2", "Carte 5", "Carte 65535" },
            "Nombre de brevets  < 99999" },
    };
    for (const Row &r : rows) {
        CountCards f({ 0, 2, 5, 65535 });
        f.searchDialogs.brevetCountForms = { brevets(0, ""), r.form };
        searchByBrevetCount(f.ws);
        EXPECT_EQ(f.searchDialogs.outcomes.front(), AttemptOutcome::Incomplete);
        EXPECT_EQ(f.levelTitles(1), r.cards) << r.line;
        EXPECT_EQ(f.history(), (Lines { "Niveau 1", r.line }));
    }
}

TEST(SearchByBrevetCount, LessThanZeroFindsNothingAndAtLeastZeroKeepsAll)
{
    CountCards f({ 1, 2, 3 });
    // No unsigned count is below 0, so the first form brings the message; the nullopt then cancels
    // the dialog, which was still open.
    f.searchDialogs.brevetCountForms = { brevets(3, "0"), std::nullopt };
    searchByBrevetCount(f.ws);
    EXPECT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.ws.cards.currentLevel, 0);

    f.searchDialogs.brevetCountForms = { brevets(4, "0") };
    searchByBrevetCount(f.ws);
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ws.cards.levelCount[1], 3u);
}

TEST(SearchByBrevetCount, PreFillingWithTheSign)
{
    CountCards f({ 1, 2, 3 });
    f.searchDialogs.brevetCountForms = { brevets(5, "2") };
    searchByBrevetCount(f.ws);
    f.searchDialogs.modifyAnswers.push_back(1);
    modifyLevel(f.ws);
    EXPECT_EQ(f.searchDialogs.brevetCountInitial.sign, 5);
    EXPECT_EQ(f.searchDialogs.brevetCountInitial.number, "2");
}

// The three searches over a file of 65,535 cards (every title distinct) answer in a
// moment: each walks the level once, without allocating per card.
TEST(SearchLargeFile, SearchesOverEveryCard)
{
    SearchFixture f;
    // 65535 is the highest rank a 16-bit levelRank can hold. One more card would wrap to 0, the
    // value that marks a card as outside a level.
    const int n = 65535;
    for (int i = 0; i < n; ++i)
        f.add({ "Brevet num\xE9ro " + std::to_string(i) + (i % 7 == 0 ? " du feu" : ""),
            "ELEVE" + std::to_string(i % 50) + ".CM" + std::to_string(i % 5),
            static_cast<std::uint16_t>(i % 10) });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();

    f.searchDialogs.titleForms = { word("feu", true) };
    searchByTitle(f.ws);
    ASSERT_EQ(f.ws.cards.levelCount[1], 9363u); // i % 7 == 0

    f.searchDialogs.studentForms = { className("CM0") };
    searchByStudent(f.ws);
    ASSERT_EQ(f.ws.cards.levelCount[2], 1873u); // i % 35 == 0

    // Class CM0 left the multiples of 35, which end in 0 or 5. Their count is that last digit, so
    // "below 5" keeps those ending in 0, the multiples of 70: 0 to 65520, 937 in all.
    f.searchDialogs.brevetCountForms = { brevets(3, "5") };
    searchByBrevetCount(f.ws);
    ASSERT_EQ(f.ws.cards.currentLevel, 3);
    EXPECT_EQ(f.ws.cards.levelCount[3], 937u); // i % 70 == 0 or i % 70 == 35 with i % 10 < 5

    // Redoing level 1 searches all the cards again. Card 70 is a multiple of 7, so its title has
    // the suffix, and since titles are distinct exactly one card matches.
    f.searchDialogs.modifyAnswers.push_back(1);
    f.searchDialogs.titleForms = { wholeTitle("Brevet num\xE9ro 70 du feu") };
    modifyLevel(f.ws);
    EXPECT_EQ(f.ws.cards.levelCount[1], 1u);

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LT(elapsed.count(), 3000) << "searches over 65,535 cards took " << elapsed.count() << " ms";
}

} // namespace
} // namespace tav::test
