/*
 * Checks how searches stack into selection levels and how a level is cancelled or redone, seen
 * through card ranks, level counts, history lines and recorded screen calls. A search numbers the
 * matching cards of the current level as the next level and adds its criteria to the history;
 * modifyLevel runs the search of a chosen level again over the level below it. Many tests share a
 * ten-card file on which searches A, B and C, run in that order, leave 7, 4 and 2 cards. Dialog
 * answers are queued before the command that uses them.
 */
#include "cards/sort_order.h"
#include "core/search_fixture.h"
#include "search/selection.h"
#include "session/brevet_count_search_commands.h"
#include "session/selection_commands.h"
#include "session/student_search_commands.h"
#include "session/title_search_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

using Lines = std::vector<std::string>;

// Ten cards: seven titles with the word "feu", students of two classes, a few brevet counts.
struct TenCards : SearchFixture
{
    TenCards()
    {
        add({ "Feu de camp", "ELEVEA.CM2" });
        add({ "Art du feu", "ELEVEA.CM2" });
        add({ "Feu follet", "ELEVEB.CM2" });
        add({ "Nage", "ELEVEA.CM2" });
        add({ "Feu rouge", "" });
        add({ "Feu vert", "ELEVEA.CM1" });
        add({ "Cuisine", "" });
        add({ "Feu de bois", "ELEVEA.CM2", 2 });
        add({ "V\xE9lo", "ELEVEB.CM1" });
        add({ "Feu sacr\xE9", "ELEVEA.CM2", 5 });
    }

    // A: level 1, the seven titles holding "feu".
    void searchA()
    {
        searchDialogs.titleForms.push_back(word("feu"));
        searchByTitle(ws);
    }
    // B: level 2, a search with two criteria (student ELEVEA.CM2 and class CM2), built
    // on the shared numbering and outcome rule, as every search is.
    void searchB()
    {
        // The history entries are made before the numbering, and their group is handed with the
        // count to settleAttempt, which gives the outcome. The callback returns true only when a
        // level was created.
        searchCommand(ws, [this] {
            auto group = appendGroup(ws,
                { makeHistoryEntry(ws, kind::Student, "=", "ELEVEA.CM2"),
                    makeHistoryEntry(ws, kind::Class, "=", "CM2") });
            // The whole text is compared, which covers the class criterion as well, since
            // ELEVEA.CM2 already ends in CM2. Five cards have this text, but "Nage" is outside
            // level 1, so 4 are numbered.
            std::uint32_t n = numberNewLevel(
                ws, [](const CardRecord &c) { return fieldView(c, FieldObtainedBy) == "ELEVEA.CM2"; });
            return settleAttempt(ws, n, "Recherche sur Breveté", group) == AttemptOutcome::LevelCreated;
        });
    }
    // C: level 3, more than one brevet.
    void searchC()
    {
        searchDialogs.brevetCountForms.push_back(brevets(2, "1"));
        searchByBrevetCount(ws);
    }
    // A failed ASSERT returns only from this function, so the calling test would go on with fewer
    // levels.
    void searchABC()
    {
        searchA();
        searchB();
        searchC();
        ASSERT_EQ(ws.cards.currentLevel, 3);
    }
};

const Lines kLinesABC = { "Niveau 1", "Intitul\xE9 =  feu", "Niveau 2", "Brevet\xE9 = ELEVEA.CM2",
    "Classe = CM2", "Niveau 3", "Nombre de brevets  > 1" };

Lines plus(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ranks run along the sorted order, and 0 marks a card outside the level: "Nage" has 0 and "Feu
// rouge" after it continues with 4. The current card starts outside the level, so it has to move
// to the first member.
TEST(SearchSelection, SuccessfulSearchNumbersTheLevelAndShowsItsFirstCard)
{
    TenCards f;
    f.ws.cards.currentCard = f.sorted()[3]; // "Nage", outside the new level
    f.searchA();

    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ws.cards.levelCount[1], 7u);
    EXPECT_EQ(f.ranks(1), (std::vector<int> { 1, 2, 3, 0, 4, 5, 0, 6, 0, 7 }));
    EXPECT_EQ(f.ws.cards.currentCard, f.sorted()[0]);
    EXPECT_TRUE(f.screen.called("rank 1"));
    EXPECT_TRUE(f.screen.called("display"));
    EXPECT_TRUE(f.screen.called("selection"));
    EXPECT_EQ(f.screen.indicatorInvalidations, 1);
    for (int id : { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard })
        EXPECT_FALSE(f.ws.commands.enabled(id)) << id;
    for (int id : { cmd::CancelSelections, cmd::SearchHistory, cmd::ModifyLevel, cmd::ChartSelection })
        EXPECT_TRUE(f.ws.commands.enabled(id)) << id;

    // Level 2 nests inside level 1 and numbers its own cards consecutively.
    f.searchB();
    EXPECT_EQ(f.ranks(2), (std::vector<int> { 1, 2, 0, 0, 0, 0, 0, 3, 0, 4 }));
    EXPECT_EQ(f.ws.cards.levelCount[2], 4u);
}

TEST(SearchSelection, SearchFromTheEntryViewLeavesDataEntryMode)
{
    TenCards f;
    f.ws.entry.exists = true;
    f.searchA();
    EXPECT_FALSE(f.ws.entry.exists);
    EXPECT_TRUE(f.screen.called("show display"));
}

// A search that matches every card is judged by the level it starts from. From level 0 it gives a
// level of ten cards; from level 1 it would only repeat that level, so the command beeps and ends.
TEST(SearchSelection, OutcomeRuleAtLevelZeroAndAbove)
{
    TenCards f;
    // Every card at level 0 makes a level 1 of every card.
    f.searchDialogs.brevetCountForms.push_back(brevets(4, "0"));
    searchByBrevetCount(f.ws);
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.ws.cards.levelCount[1], 10u);

    // Every card again at level 1: beep, the dialog closes as cancelled, nothing stays.
    const Lines before = f.history();
    // The second form must stay in the queue: had the dialog remained open after the first, "= 7"
    // would have been submitted too.
    f.searchDialogs.brevetCountForms = { brevets(4, "0"), brevets(0, "7") };
    searchByBrevetCount(f.ws);
    EXPECT_EQ(f.platform.beeps, 1);
    EXPECT_EQ(f.searchDialogs.outcomes.back(), AttemptOutcome::AllMatched);
    EXPECT_EQ(f.searchDialogs.brevetCountForms.size(), 1u); // the dialog was closed
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.history(), before);
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(SearchSelection, NothingFoundKeepsTheDialogOpenAndLeavesNoEntry)
{
    TenCards f;
    f.searchDialogs.brevetCountForms = { brevets(3, "0"), brevets(0, "5") };
    searchByBrevetCount(f.ws);

    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog, "Aucune fiche trouvée",
            "Recherche sur nombre de brevets", MessageIcon::Exclamation, MessageButtons::Ok }));
    // The second OK press of the same dialog created the level; only its entry is kept.
    EXPECT_EQ(f.searchDialogs.outcomes,
        (std::vector<AttemptOutcome> { AttemptOutcome::NothingFound, AttemptOutcome::LevelCreated }));
    EXPECT_EQ(f.history(), (Lines { "Niveau 1", "Nombre de brevets  = 5" }));
    EXPECT_EQ(f.ws.cards.levelCount[1], 1u);
}

// With a single card in the current level, each search beeps before opening its dialog. This is
// checked at level 0 of a one-card file and again at level 1, where the one recorded run is the
// search that made the level.
TEST(SearchSelection, NothingToNarrowOnlyBeeps)
{
    void (*const searches[])(Workspace &) = { searchByTitle, searchByStudent, searchByBrevetCount };
    {
        SearchFixture one;
        one.add({ "Seule" });
        for (auto search : searches)
            search(one.ws);
        EXPECT_EQ(one.platform.beeps, 3);
        EXPECT_TRUE(one.searchDialogs.runs.empty());
    }
    TenCards f;
    f.searchDialogs.brevetCountForms.push_back(brevets(0, "5")); // a level of one card
    searchByBrevetCount(f.ws);
    ASSERT_EQ(f.ws.cards.levelCount[1], 1u);
    for (auto search : searches)
        search(f.ws);
    EXPECT_EQ(f.platform.beeps, 3);
    EXPECT_EQ(f.searchDialogs.runs.size(), 1u);
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(SearchSelection, NinthSearchIsRefusedBeforeItsDialog)
{
    SearchFixture f;
    for (int i = 0; i < 10; ++i)
        f.add({ "Carte " + std::to_string(i), "", static_cast<std::uint16_t>(i) });
    // Each limit removes exactly one card: "below 9" leaves counts 0 to 8, and the eighth search,
    // "below 2", leaves 0 and 1. A step that removed none would count as all matched and add no
    // level. Two cards remain at the end, so the refusal comes from the level limit and not from
    // the single-card rule.
    for (int limit = 9; limit >= 2; --limit) {
        f.searchDialogs.brevetCountForms.push_back(brevets(3, std::to_string(limit)));
        searchByBrevetCount(f.ws);
    }
    ASSERT_EQ(f.ws.cards.currentLevel, 8);
    ASSERT_EQ(f.ws.cards.levelCount[8], 2u);
    const Lines before = f.history();

    searchByTitle(f.ws);
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Niveau maximum de sélection atteint",
            "Sélection impossible", MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(f.searchDialogs.runs.size(), 8u); // no title dialog
    EXPECT_EQ(f.ws.cards.currentLevel, 8);
    EXPECT_EQ(f.history(), before);
}

TEST(SearchSelection, CancelSelectionsReturnsToLevelZero)
{
    for (bool entryView : { false, true }) {
        TenCards f;
        f.searchABC();
        CardRecord *current = f.ws.cards.currentCard;
        // A successful search leaves the entry view, so the flag is set after the searches. The
        // calls recorded so far are then cleared, so that only those of the cancellation are
        // compared.
        f.ws.entry.exists = entryView;
        f.screen.calls.clear();
        f.screen.indicatorInvalidations = 0;

        cancelSelections(f.ws);

        EXPECT_EQ(f.ws.cards.currentLevel, 0);
        EXPECT_TRUE(f.ws.search.history.empty());
        EXPECT_TRUE(f.history().empty());
        EXPECT_EQ(f.ws.cards.currentCard, current);
        for (int id : { cmd::CancelSelections, cmd::SearchHistory, cmd::ModifyLevel, cmd::ChartSelection })
            EXPECT_FALSE(f.ws.commands.enabled(id)) << id;
        // The card commands come back only in the entry view; cancelling in the display view
        // leaves them disabled.
        for (int id : { cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard })
            EXPECT_EQ(f.ws.commands.enabled(id), entryView) << id;
        EXPECT_EQ(f.screen.calls, (std::vector<std::string> { "rank 0", "selection" }));
        EXPECT_EQ(f.screen.indicatorInvalidations, 1);
    }
}

TEST(SearchSelection, HistoryTextsOfEveryKind)
{
    SearchFixture f;
    struct Row
    {
        std::uint8_t level, kind;
        const char *op, *value, *line;
    };
    // A line is label, space, operator, space, value, so blanks stored in an operator stay
    // visible: " >=" gives two spaces before the sign and "= " two after it. For Cotation the
    // operator holds the rank, 3, and the line supplies the equals sign. "Créateur" is split into
    // two literals because the hex escape would otherwise take the "a" after it as another digit.
    const Row rows[] = {
        { 1, kind::Availability, " #", "disponible", "Disponibilit\xE9  # disponible" },
        { 1, kind::Index1, " =", "A", "Index1  = A" },
        { 1, kind::Index4, " =", "D", "Index4  = D" },
        { 1, kind::Creator, " #", "B",
            "Cr\xE9"
            "ateur  # B" },
        { 1, kind::BrevetLevel, " =", "CE1", "Niveau  = CE1" },
        { 2, kind::Student, "=", "ELEVEA.CM2", "Brevet\xE9 = ELEVEA.CM2" },
        { 3, kind::Class, "=", "CM2", "Classe = CM2" },
        { 4, kind::Offerer, "#", "Mairie", "Offreur # Mairie" },
        { 4, kind::OffererWithLinks, "=", "Club", "Offreur = Club" },
        { 5, kind::TitleWord, "= ", "feu", "Intitul\xE9 =  feu" },
        { 6, kind::Cotation, "3", "B", "Cotation rang 3 = B" },
        { 7, kind::BrevetCount, " >=", "12", "Nombre de brevets  >= 12" },
    };
    Lines expected;
    int shownLevel = 0;
    for (const Row &r : rows) {
        SearchHistoryEntry e;
        e.level = r.level;
        e.kind = r.kind;
        setFixedText(e.operatorText, r.op);
        setFixedText(e.valueText, r.value);
        f.ws.search.history.push_back(e);
        if (r.level != shownLevel)
            expected.push_back("Niveau " + std::to_string(r.level));
        shownLevel = r.level;
        expected.push_back(r.line);
    }
    EXPECT_EQ(f.history(), expected);
}

TEST(SearchSelection, HistoryDialogShowsTheLines)
{
    TenCards f;
    f.searchABC();
    showSearchHistory(f.ws);
    ASSERT_EQ(f.searchDialogs.historiesShown.size(), 1u);
    EXPECT_EQ(f.searchDialogs.historiesShown[0], kLinesABC);
}

TEST(SearchSelection, RenumberingKeepsMembershipOfEveryLevel)
{
    TenCards f;
    f.searchA();
    f.searchB();
    // "Feu de camp" (first in both levels) moves to the end of the sorted order.
    CardRecord *moved = f.ws.cards.firstSorted();
    unlinkSorted(f.ws.cards, moved);
    f.ws.cards.insertSortedAfter(moved, f.ws.cards.lastSorted());

    // The ranks have to follow the new order: a nonzero rank means membership and gets a new
    // number, a zero stays zero. At level 2, "Art du feu" goes from 2 to 1 and "Feu de camp" from
    // 1 to 4.
    renumberRanks(f.ws.cards);

    // Sorted order now: Art du feu, Feu follet, Nage, Feu rouge, Feu vert, Cuisine,
    // Feu de bois, Vélo, Feu sacré, Feu de camp.
    EXPECT_EQ(f.ranks(0), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(f.ranks(1), (std::vector<int> { 1, 2, 0, 3, 4, 0, 5, 0, 6, 7 }));
    EXPECT_EQ(f.ranks(2), (std::vector<int> { 1, 0, 0, 0, 0, 0, 2, 0, 3, 4 }));
    EXPECT_EQ(f.ws.cards.levelCount[1], 7u);
    EXPECT_EQ(f.ws.cards.levelCount[2], 4u);
}

TEST(SearchSelection, ModifyLevelCancelledRestoresTheLevel)
{
    // Annuler at once; Annuler after an attempt that finds nothing (a listed text typed in
    // other letters); two such attempts and then the dialog closed.
    const std::vector<std::deque<std::optional<StudentSearchForm>>> scripts = {
        { std::nullopt },
        { student("eleveb.cm2"), std::nullopt },
        { className("cm1"), student("eleveb.cm2") },
    };
    for (const auto &script : scripts) {
        TenCards f;
        f.searchABC();
        // Taken beforehand because an attempt that finds nothing must not leave level 2 with other
        // ranks, nor disturb those of level 3.
        const std::vector<int> ranks2 = f.ranks(2);
        const std::vector<int> ranks3 = f.ranks(3);
        CardRecord *current = f.ws.cards.currentCard;

        f.searchDialogs.modifyAnswers.push_back(2);
        f.searchDialogs.studentForms = script;
        modifyLevel(f.ws);

        // The student dialog ran over level 1, filled with the group of level 2.
        EXPECT_EQ(f.searchDialogs.runs.back(), "student");
        EXPECT_EQ(f.searchDialogs.students.size(), 3u); // ELEVEA.CM2, ELEVEB.CM2, ELEVEA.CM1
        EXPECT_EQ(f.searchDialogs.studentInitial.student, "ELEVEA.CM2");
        EXPECT_EQ(f.searchDialogs.studentInitial.className, "CM2");
        EXPECT_FALSE(f.searchDialogs.studentInitial.byStudent);

        // The chosen level becomes the current one even after cancelling, though level 3 was
        // current before; the ranks of level 3 stay in the cards.
        EXPECT_EQ(f.ws.cards.currentLevel, 2);
        EXPECT_EQ(f.ranks(2), ranks2);
        EXPECT_EQ(f.ranks(3), ranks3);
        EXPECT_EQ(f.ws.cards.levelCount[2], 4u);
        EXPECT_EQ(f.ws.cards.currentCard, current);
        EXPECT_FALSE(f.ws.search.modifyMode);
        EXPECT_EQ(f.history(),
            plus(kLinesABC, { "Reprise au niveau 2", "Brevet\xE9 = ELEVEA.CM2", "Classe = CM2" }));
        // The copies are plain entries of level 2.
        const SearchHistoryEntry &copy = f.ws.search.history.back();
        EXPECT_EQ(copy.level, 2);
        EXPECT_EQ(copy.resumedLevel, 0);
    }
}

// All four cards of level 2 have a count of at least 0. A modification with that result closes the
// dialog and keeps the old level 3 of two cards, with its old criterion copied after the resume
// line, instead of making level 3 equal to level 2.
TEST(SearchSelection, ModifyLevelKeepsTheLevelWhenEveryCardMatches)
{
    TenCards f;
    f.searchABC();
    const std::vector<int> ranks3 = f.ranks(3);

    f.searchDialogs.modifyAnswers.push_back(3);
    f.searchDialogs.brevetCountForms = { brevets(3, "0"), brevets(4, "0") }; // none, then all of level 2
    modifyLevel(f.ws);

    EXPECT_EQ(f.searchDialogs.brevetCountInitial.sign, 2);
    EXPECT_EQ(f.searchDialogs.brevetCountInitial.number, "1");
    EXPECT_EQ(f.searchDialogs.outcomes.back(), AttemptOutcome::AllMatched);
    EXPECT_EQ(f.ws.cards.currentLevel, 3);
    EXPECT_EQ(f.ranks(3), ranks3);
    EXPECT_EQ(f.ws.cards.levelCount[3], 2u);
    EXPECT_EQ(f.history(), plus(kLinesABC, { "Reprise au niveau 3", "Nombre de brevets  > 1" }));
}

// Within level 1 only "Feu vert" has class CM1; "Vélo" has it too but lies outside. Level 2 is
// replaced and becomes the current level, while the history keeps its older lines, including those
// of level 3, before the resume entry.
TEST(SearchSelection, ModifyLevelReplacesTheLevelOnSuccess)
{
    TenCards f;
    f.searchABC();
    f.searchDialogs.modifyAnswers.push_back(2);
    f.searchDialogs.studentForms = { className("CM1") };
    modifyLevel(f.ws);

    EXPECT_EQ(f.ws.cards.currentLevel, 2);
    EXPECT_EQ(f.levelTitles(2), (Lines { "Feu vert" }));
    EXPECT_EQ(f.ws.cards.levelCount[2], 1u);
    EXPECT_EQ(fieldView(*f.ws.cards.currentCard, FieldTitle), "Feu vert");
    EXPECT_EQ(f.history(), plus(kLinesABC, { "Reprise au niveau 2", "Classe = CM1" }));

    // A second modification of level 2 finds the group that follows the resume entry.
    f.searchDialogs.modifyAnswers.push_back(2);
    // No form is queued now, so the dialog closes unanswered and the criterion in force, CM1, is
    // copied again. The dialog must be filled from the latest group, not from the first student
    // and class entries.
    modifyLevel(f.ws);
    EXPECT_EQ(f.searchDialogs.studentInitial.className, "CM1");
    EXPECT_EQ(f.history(),
        plus(kLinesABC, { "Reprise au niveau 2", "Classe = CM1", "Reprise au niveau 2", "Classe = CM1" }));
}

// Level 1 is rebuilt from level 0, so all ten titles are listed and "Nage", which the old level 1
// left out, can be found.
TEST(SearchSelection, ModifyLevelOneSearchesEveryCard)
{
    TenCards f;
    f.searchABC();
    f.searchDialogs.modifyAnswers.push_back(1);
    f.searchDialogs.titleForms = { wholeTitle("Nage") };
    modifyLevel(f.ws);

    EXPECT_EQ(f.searchDialogs.titles.size(), 10u);
    EXPECT_FALSE(f.searchDialogs.titleInitial.wholeTitle);
    EXPECT_EQ(f.searchDialogs.titleInitial.word, "feu");
    EXPECT_EQ(f.ws.cards.currentLevel, 1);
    EXPECT_EQ(f.levelTitles(1), (Lines { "Nage" }));
    EXPECT_EQ(f.history(), plus(kLinesABC, { "Reprise au niveau 1", "Intitul\xE9 =  Nage" }));
}

TEST(SearchSelection, ModifyLevelDialog)
{
    TenCards f;
    f.searchA();
    f.searchB();
    // Annuler changes nothing; the Historique button shows the history.
    f.searchDialogs.pressHistoryInModify = true;
    modifyLevel(f.ws);
    // The dialog is given the number of levels, here 2, and with no answer queued it counts as
    // cancelled. The five history lines are two headings, one title line and the two criteria of
    // level 2.
    EXPECT_EQ(f.searchDialogs.modifyLevelCounts, (std::vector<int> { 2 }));
    ASSERT_EQ(f.searchDialogs.historiesShown.size(), 1u);
    EXPECT_EQ(f.searchDialogs.historiesShown[0].size(), 5u);
    EXPECT_EQ(f.ws.cards.currentLevel, 2);
    EXPECT_EQ(f.history().size(), 5u);

    // Choosing level 2 repaints the boxes with that level before its search runs again.
    f.screen.calls.clear();
    f.searchDialogs.modifyAnswers.push_back(2);
    modifyLevel(f.ws);
    ASSERT_GE(f.screen.calls.size(), 2u);
    EXPECT_EQ(f.screen.calls[0], "rank 2");
    EXPECT_EQ(f.screen.calls[1], "selection");
}

} // namespace
} // namespace tav::test
