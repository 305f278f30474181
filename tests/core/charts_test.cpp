/*
 * Follows the composition charts from counting to drawing and printing. A show command cuts a key
 * from each card's class code, one character per chart level, finds its section in the
 * classification bank and tallies the cards; student and class charts start from history entries
 * instead. The scripted dialogs record each chart and run queued actions on it, such as developing
 * a category, which opens a nested chart one level deeper. The same categories feed a pie, with
 * cumulative values, or a histogram, with plain counts. The geometry tests build charts straight
 * from counts and inspect what a recording canvas received.
 */
#include "charts/chart_drawing.h"
#include "charts/composition_chart.h"
#include "common/ansi.h"
#include "common/services.h"
#include "session/chart_commands.h"
#include "session/student_commands.h"
#include "students/classes.h"

#include "core/search_fixture.h"
#include "support/fake_chart_dialogs.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace tav {
namespace {

using test::DrawnItem;

ClassificationEntry entry(const std::string &text)
{
    ClassificationEntry e;
    setFixedText(e.text, text);
    return e;
}

// A card file in memory (sorted order = file order), a classification bank, and the
// chart dialogs scripted.
struct ChartFixture : test::SearchFixture
{
    test::TempDir dir;

    // Keys start at the first character of the class code here, so short codes such as 3 or 31 are
    // enough. The bank counts as loaded, which keeps the chart commands from reading one from
    // disk; files written by the tests sit beside currentPath.
    ChartFixture()
    {
        ws.cards.header->markCharPos = 1;
        ws.currentPath = dir.file("fiches.tvg");
        ws.banks.classificationLoaded = true;
    }
    void bank(const std::vector<std::string> &texts)
    {
        ws.banks.classification.entries.clear();
        for (const auto &t : texts)
            ws.banks.classification.entries.push_back(entry(t));
    }
    // Title and number matter to the student and class charts, which find a card by that pair.
    CardRecord &card(
        const std::string &cote, const std::string &title = "Brevet", const std::string &number = "1")
    {
        CardRecord &c = add({ title });
        setFieldText(c, FieldClassCode, cote);
        setFieldText(c, FieldNumber, number);
        return c;
    }
    // The student history file of `name` in the class CM2, one entry per (title, number).
    void history(const std::string &name, const std::vector<std::pair<std::string, std::string>> &brevets)
    {
        // The file is named after the student with the class as extension, matching className.
        // Binary mode writes the encoded bytes unchanged.
        std::ofstream out(dir.file(name + ".CM2"), std::ios::binary);
        for (const auto &[title, number] : brevets) {
            StudentHistoryEntry e;
            setFixedText(e.title, title);
            setFixedText(e.number, number);
            e.preparedYear = 2024;
            const auto bytes = encodeStudentHistoryEntry(e);
            out.write(
                reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    void openClass(const std::vector<std::string> &names)
    {
        StudentState &st = ws.students;
        for (const auto &n : names) {
            Student s;
            setFixedText(s.name, n);
            st.studentList.push_back(s);
        }
        // The first name becomes the current student, so the names given must not be empty.
        st.currentStudent = &st.studentList.front();
        st.className = "CM2";
        st.classPath = dir.file("CM2.TCL");
    }
    const test::ShownChart &only() const
    {
        EXPECT_EQ(chartDialogs.shown.size(), 1u);
        return chartDialogs.shown.front();
    }
};

struct Tally
{
    std::string code;
    std::string label;
    std::uint32_t tally;
    friend bool operator==(const Tally &, const Tally &) = default;
};
// GoogleTest prints values through this operator, so a failed comparison shows code, label and
// count.
std::ostream &operator<<(std::ostream &o, const Tally &t)
{
    return o << t.code << "|" << t.label << "|" << t.tally;
}

std::vector<Tally> tallies(const std::vector<ChartCategory> &categories)
{
    std::vector<Tally> out;
    for (const auto &c : categories)
        out.push_back({ c.code, c.label, c.tally });
    return out;
}

TEST(ChartKeyTest, KeyIsTheLevelsCharactersFromTheClassCharacter)
{
    // The position counts from 1 and the depth is the number of characters needed: from position 3
    // at depth 2, AB1234 gives 12, while AB1 ends too early and gives no key rather than a shorter
    // one.
    struct Case
    {
        std::string cote;
        int markCharPos, depth;
        std::optional<std::string> key;
    } cases[] = {
        { "AB1234", 3, 1, "1" },
        { "AB1234", 3, 2, "12" },
        { "AB1", 3, 1, "1" },
        { "AB1", 3, 2, std::nullopt },
        { "AB", 3, 1, std::nullopt },
        { "BR FLA", 4, 3, "FLA" },
        { "", 1, 1, std::nullopt },
    };
    for (const auto &c : cases) {
        auto key = categoryKey(c.cote, c.markCharPos, c.depth);
        EXPECT_EQ(key ? std::optional<std::string>(std::string(*key)) : std::nullopt, c.key)
            << c.cote << " at " << c.markCharPos << " level " << c.depth;
    }
}

TEST(ChartCollectionTest, CategoriesInOrderOfFirstAppearanceWithTheirCounts)
{
    ChartFixture f;
    // "3x" is not the section 3: the entry must hold the key followed by a blank.
    f.bank({ "31 Physique", "7 Arts", "3 Sciences" });
    f.card("3A");
    f.card("7B");
    f.card("3C");
    f.card("9Z"); // no section 9: not counted
    f.card(""); // no key
    showCollectionChart(f.ws);
    const auto &c = f.only();
    EXPECT_EQ(c.caption, "Composition du fonds");
    EXPECT_EQ(c.depth, 1);
    EXPECT_EQ(tallies(c.categories), (std::vector<Tally> { { "3", "3 Sciences", 2 }, { "7", "7 Arts", 1 } }));
    // Cards without a key or a bank section are left out of the total as well: five cards, three
    // counted.
    EXPECT_EQ(c.total, 3u);
    // Back to 0 once the dialog has closed.
    EXPECT_EQ(f.ws.charts.chartLevel, 0);
}

TEST(ChartCollectionTest, KeysCompareExactly)
{
    ChartFixture f;
    // The bank has the two the other way round: the order of the categories follows the cards, not
    // the bank.
    f.bank({ "a minuscule", "A Majuscule" });
    f.card("A");
    f.card("a");
    f.card("A");
    showCollectionChart(f.ws);
    EXPECT_EQ(tallies(f.only().categories),
        (std::vector<Tally> { { "A", "A Majuscule", 2 }, { "a", "a minuscule", 1 } }));
}

TEST(ChartCollectionTest, DevelopingACategoryCountsItsSubCategoriesOneLevelDeeper)
{
    ChartFixture f;
    f.bank({ "3 Sciences", "7 Arts", "31 Physique", "32 Chimie", "71 Peinture" });
    // Developing section 3 keeps codes beginning with 3 and needs a second character, so 71 and
    // the bare 3 drop out and 31 counts twice.
    for (const char *cote : { "31", "71", "32", "31", "3" })
        f.card(cote);
    f.chartDialogs.developChoices = { "3 Sciences" };
    // Queued actions run in turn, one per chart shown; this one runs while the first chart is open
    // and brings up the second.
    f.chartDialogs.actions.push_back(
        [](Workspace &ws, CompositionChart &chart) { developCategory(ws, chart); });
    showCollectionChart(f.ws);
    ASSERT_EQ(f.chartDialogs.shown.size(), 2u);
    EXPECT_EQ(
        f.chartDialogs.offeredLabels, (std::vector<std::vector<std::string>> { { "3 Sciences", "7 Arts" } }));
    const auto &nested = f.chartDialogs.shown[1];
    EXPECT_EQ(nested.caption, "Composition du fonds : Sciences");
    EXPECT_EQ(nested.depth, 2);
    EXPECT_EQ(nested.chartLevel, 2);
    EXPECT_EQ(tallies(nested.categories),
        (std::vector<Tally> { { "31", "31 Physique", 2 }, { "32", "32 Chimie", 1 } }));
    EXPECT_EQ(f.ws.charts.chartLevel, 0);
}

TEST(ChartCollectionTest, DevelopmentWithoutMatchShowsItsMessage)
{
    ChartFixture f;
    f.bank({ "3 Sciences", "31 Physique" });
    // One character is enough for level 1 but not for level 2, so the nested chart stays empty.
    f.card("3");
    // An empty choice keeps dialog_22 (Développement d'un niveau) open.
    f.chartDialogs.developChoices = { "", "3 Sciences" };
    test::RecordingCanvas canvas;
    f.chartDialogs.actions.push_back(
        [](Workspace &ws, CompositionChart &chart) { developCategory(ws, chart); });
    // Runs on the nested chart, the empty one. Its three refused commands give the three beeps
    // counted below.
    f.chartDialogs.actions.push_back([&canvas](Workspace &ws, CompositionChart &chart) {
        paintChart(canvas, chart, ws.charts.chartLevel);
        // Nothing to develop, switch or print in an empty chart.
        developCategory(ws, chart);
        EXPECT_FALSE(toggleChartKind(ws, chart));
        printChart(ws, chart);
    });
    showCollectionChart(f.ws);
    ASSERT_EQ(f.chartDialogs.shown.size(), 2u);
    EXPECT_TRUE(f.chartDialogs.shown[1].categories.empty());
    EXPECT_TRUE(canvas.findText("Aucun d\xC3\xA9veloppement pour la cat\xC3\xA9gorie demand\xC3\xA9"
                                "e"));
    EXPECT_EQ(f.platform.beeps, 3);
    EXPECT_TRUE(f.printing.kinds.empty());
    // One list in all: the refused empty choice did not open the dialog a second time, and the
    // empty chart offered nothing.
    EXPECT_EQ(f.chartDialogs.offeredLabels.size(), 1u);
}

TEST(ChartCollectionTest, NoKeyInTheBankShowsAnEmptyChartWhoseButtonsOnlyBeep)
{
    ChartFixture f;
    f.bank({ "3 Sciences" });
    f.card("4");
    test::RecordingCanvas canvas;
    // An empty first chart refuses the same three commands but paints another message than an
    // empty nested one.
    f.chartDialogs.actions.push_back([&canvas](Workspace &ws, CompositionChart &chart) {
        printChart(ws, chart);
        developCategory(ws, chart);
        EXPECT_FALSE(toggleChartKind(ws, chart));
        EXPECT_FALSE(chart.histogramShown);
        paintChart(canvas, chart, ws.charts.chartLevel);
    });
    showCollectionChart(f.ws);
    EXPECT_EQ(f.platform.beeps, 3);
    EXPECT_TRUE(f.printing.kinds.empty());
    EXPECT_TRUE(f.chartDialogs.offeredLabels.empty());
    const DrawnItem *text = canvas.findText("Aucune concordance dans le fichier courant");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::make_pair(text->x1, text->y1), std::make_pair(136, 72));
    bool icon = false;
    // Icons have no text to search for, so the drawn items are scanned for one at this position.
    for (const auto &i : canvas.items)
        icon |= i.kind == DrawnItem::Icon && i.x1 == 96 && i.y1 == 64;
    EXPECT_TRUE(icon);
}

TEST(ChartCollectionTest, MissingBankGivesAnEmptyChart)
{
    ChartFixture f;
    // The bank is not loaded and the test names none in the header: the chart comes out empty and
    // no message is shown.
    f.ws.banks.classificationLoaded = false;
    f.card("3");
    showCollectionChart(f.ws);
    EXPECT_TRUE(f.only().categories.empty());
    EXPECT_TRUE(f.platform.messages.empty());
}

TEST(ChartSelectionTest, CountsTheCardsOfTheCurrentLevel)
{
    ChartFixture f;
    f.bank({ "3 Sciences", "7 Arts", "31 Physique" });
    // A non-zero rank at level 1 puts the card in that selection; the card with code 7 is given
    // none and is not counted.
    f.card("31").levelRank[1] = 1;
    f.card("7");
    f.card("31").levelRank[1] = 2;
    f.ws.cards.currentLevel = 1;
    f.chartDialogs.developChoices = { "3 Sciences" };
    f.chartDialogs.actions.push_back(
        [](Workspace &ws, CompositionChart &chart) { developCategory(ws, chart); });
    showSelectionChart(f.ws);
    ASSERT_EQ(f.chartDialogs.shown.size(), 2u);
    EXPECT_EQ(f.chartDialogs.shown[0].caption, "S\xC3\xA9lection ");
    EXPECT_EQ(tallies(f.chartDialogs.shown[0].categories), (std::vector<Tally> { { "3", "3 Sciences", 2 } }));
    // The base caption ends in a blank, hence the two before the colon.
    EXPECT_EQ(f.chartDialogs.shown[1].caption, "S\xC3\xA9lection  : Sciences");
    EXPECT_EQ(f.chartDialogs.shown[1].kind, ChartKind::Selection);
    EXPECT_EQ(
        tallies(f.chartDialogs.shown[1].categories), (std::vector<Tally> { { "31", "31 Physique", 2 } }));
}

TEST(ChartStudentTest, EachPreparationCountsByTitleAndNumber)
{
    ChartFixture f;
    // Without the blank after the key, the first entry beginning with it is taken.
    f.bank({ "31 Physique", "3 Sciences", "7 Arts" });
    f.card("3", "Lecteur", "1");
    f.card("7", "Lecteur", "2");
    f.card("3", "Chanteur", "3");
    f.card("7", "lecteur", "1"); // titles compare exactly
    f.openClass({ "ELEVEA" });
    // Each history entry is looked up by title and number and counted under that card's key:
    // Lecteur 1 twice and Chanteur 3 give 3 for key 3, Lecteur 2 gives 1 for key 7. Repeated
    // preparations count again.
    f.history("ELEVEA", { { "Lecteur", "1" }, { "Chanteur", "3" }, { "Lecteur", "1" }, { "Lecteur", "2" } });
    showStudentChart(f.ws);
    const auto &c = f.only();
    EXPECT_EQ(c.caption, "Brevets ELEVEA");
    EXPECT_EQ(
        tallies(c.categories), (std::vector<Tally> { { "3", "31 Physique", 3 }, { "7", "7 Arts", 1 } }));
    EXPECT_EQ(c.total, 4u);
    // The history read for the chart is not left behind in the workspace.
    EXPECT_TRUE(f.ws.students.studentHistory.empty());
}

TEST(ChartStudentTest, RefusalsOfTheStudentAndClassCharts)
{
    struct Case
    {
        bool withClass;
        void (*command)(Workspace &);
        std::string text, caption;
    } cases[] = {
        { false, showStudentChart, "Aucun brevet\xC3\xA9 d\xC3\xA9sign\xC3\xA9", "Graphique impossible" },
        { false, showClassChart, "Aucun brevet\xC3\xA9 d\xC3\xA9sign\xC3\xA9", "Graphique impossible" },
        { true, showStudentChart, "Historique absent", "Graphique des brevets" },
        { true, showClassChart, "Aucun historique", "Graphique des brevets  Classe" },
    };
    for (const auto &c : cases) {
        ChartFixture f;
        f.bank({ "3 Sciences" });
        f.card("3");
        // Students are listed but no history file is written, which leads to the second pair of
        // messages; without a class there is no student at all.
        if (c.withClass)
            f.openClass({ "PAUL", "ELEVEA" });
        c.command(f.ws);
        ASSERT_EQ(f.platform.messages.size(), 1u) << c.text;
        EXPECT_EQ(f.platform.messages.at(0),
            (test::RecordedMessage {
                MessageOwner::MainWindow, c.text, c.caption, MessageIcon::Exclamation, MessageButtons::Ok }));
        EXPECT_TRUE(f.chartDialogs.shown.empty());
        EXPECT_TRUE(f.ws.students.studentHistory.empty());
    }
}

TEST(ChartClassTest, AddsTheHistoriesOfEveryStudentThatHasOne)
{
    ChartFixture f;
    f.bank({ "3 Sciences", "7 Arts", "71 Peinture" });
    f.card("3", "Lecteur", "1");
    f.card("71", "Peintre", "2");
    f.openClass({ "PAUL", "ELEVEA", "LUCIE" });
    // The third student is current; going through the whole class must not change that, as checked
    // at the end.
    f.ws.students.currentStudent = &*std::next(f.ws.students.studentList.begin(), 2);
    f.history("PAUL", { { "Lecteur", "1" }, { "Peintre", "2" } });
    f.history("LUCIE", { { "Peintre", "2" }, { "Peintre", "2" } });
    f.chartDialogs.developChoices = { "7 Arts" };
    f.chartDialogs.actions.push_back(
        [](Workspace &ws, CompositionChart &chart) { developCategory(ws, chart); });
    showClassChart(f.ws);
    ASSERT_EQ(f.chartDialogs.shown.size(), 2u);
    // Two of the three students have a history file; the one without is skipped and not counted in
    // the caption.
    EXPECT_EQ(f.chartDialogs.shown[0].caption, "Brevets CM2 (2 emp)");
    // The first history brings one entry under 3 and one under 7, the other history two more under
    // 7.
    EXPECT_EQ(tallies(f.chartDialogs.shown[0].categories),
        (std::vector<Tally> { { "3", "3 Sciences", 1 }, { "7", "7 Arts", 3 } }));
    EXPECT_EQ(f.chartDialogs.shown[1].caption, "Brevets CM2 (2 emp) : Arts");
    EXPECT_EQ(
        tallies(f.chartDialogs.shown[1].categories), (std::vector<Tally> { { "71", "71 Peinture", 3 } }));
    EXPECT_EQ(f.ws.students.currentStudent->name.data(), std::string("LUCIE"));
    EXPECT_TRUE(f.ws.students.studentHistory.empty());
}

TEST(ChartDevelopTest, ChoiceSplitsCodeAndDescription)
{
    CollectionChart chart;
    // The depth tells how many characters are the code; the description starts after the blank
    // that follows.
    chart.depth = 2;
    EXPECT_FALSE(chart.chooseCategory(""));
    ASSERT_TRUE(chart.chooseCategory("31 Physique"));
    EXPECT_EQ(chart.selectedCode, "31");
    EXPECT_EQ(chart.selectedLabel, "Physique");
}

TEST(ChartLabelTest, LongBankTextsAreCutToTheLabelsFiftyCharacters)
{
    ChartFixture f;
    const std::string title(80, 'x');
    f.bank({ "3 " + title });
    f.card("3");
    showCollectionChart(f.ws);
    ASSERT_EQ(f.only().categories.size(), 1u);
    // The code and its blank take two of the fifty characters, leaving 48 for the title.
    EXPECT_EQ(f.only().categories[0].label, "3 " + title.substr(0, 48));
}

// A chart set up from categories given directly.
struct GivenChart : CollectionChart
{
    // Makes one category per count, coded by the last digit of its index, and takes them through
    // the steps a chart needs before drawing. Merging comes first, since the cumulative values
    // must be computed over the categories that remain.
    explicit GivenChart(const std::vector<std::uint32_t> &counts, int level = 1)
    {
        depth = level;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            ChartCategory c;
            c.code = std::to_string(i % 10);
            c.label = c.code + " Cat" + std::to_string(i);
            c.tally = counts[i];
            categories.push_back(c);
        }
        mergeSmallCategories(categories);
        computePieValues();
    }
};

// The pointers lead into the canvas, so they hold only as long as its items are not changed.
std::vector<const DrawnItem *> itemsOf(const test::RecordingCanvas &canvas, DrawnItem::Kind kind)
{
    std::vector<const DrawnItem *> out;
    for (const auto &i : canvas.items)
        if (i.kind == kind)
            out.push_back(&i);
    return out;
}

// The angle a slice covers, in degrees, going counter-clockwise on the screen from its
// first radial to its second; a slice whose radials meet is the whole disc.
double sliceDegrees(const DrawnItem &pie)
{
    // Radials are relative to the disc's centre, with y growing downwards; the minus sign turns
    // them into ordinary angles. Radials (0, 100) and (100, 0) give -90 and 0 degrees, a slice of
    // 90.
    const double a1 = std::atan2(-pie.ry1, pie.rx1), a2 = std::atan2(-pie.ry2, pie.rx2);
    double d = (a2 - a1) * 180 / M_PI;
    // Equal angles give 0, which becomes 360 here.
    while (d <= 0)
        d += 360;
    return d;
}

TEST(ChartGeometryTest, OneCategoryIsAFullCyanDiscAndAWholeBar)
{
    GivenChart chart({ 5 });
    test::RecordingCanvas pie;
    paintChart(pie, chart, 1);
    auto slices = itemsOf(pie, DrawnItem::Pie);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(std::vector<int>({ slices[0]->x1, slices[0]->y1, slices[0]->x2, slices[0]->y2 }),
        std::vector<int>({ 20, 20, 220, 220 }));
    EXPECT_EQ(std::make_pair(slices[0]->rx1, slices[0]->ry1), std::make_pair(100, 0));
    EXPECT_EQ(std::make_pair(slices[0]->rx2, slices[0]->ry2), std::make_pair(100, 0));
    EXPECT_EQ(slices[0]->brush, (Rgb { 0, 255, 255 }));
    const DrawnItem *legend = pie.findText("   5    100.00 %  Cat0");
    ASSERT_TRUE(legend);
    EXPECT_EQ(std::make_pair(legend->x1, legend->y1), std::make_pair(300, 20));

    chart.histogramShown = true;
    // Values are cumulative for the pie and plain counts for the bars, so they must be computed
    // again when the kind is set by hand.
    chart.computeHistogramValues();
    EXPECT_EQ(chart.barWidth, 200);
    test::RecordingCanvas bars;
    paintChart(bars, chart, 1);
    auto rects = itemsOf(bars, DrawnItem::Rectangle);
    // The white square, the bar and its legend box.
    ASSERT_EQ(rects.size(), 3u);
    // The bar is 200 wide and 200 high, drawn upwards from 220: its right edge is 20 + 200 + 1 and
    // its top 220 - 200 + 1.
    EXPECT_EQ(std::vector<int>({ rects[1]->x1, rects[1]->y1, rects[1]->x2, rects[1]->y2 }),
        std::vector<int>({ 20, 220, 221, 21 }));
    // The scale is negative because y grows downwards.
    EXPECT_EQ(std::lround(chart.values[1] * chart.barScale), -200);
    EXPECT_EQ(std::vector<int>({ rects[2]->x1, rects[2]->y1, rects[2]->x2, rects[2]->y2 }),
        std::vector<int>({ 248, 20, 286, 36 }));
    EXPECT_TRUE(itemsOf(bars, DrawnItem::Pie).empty());
}

TEST(ChartGeometryTest, CountsOneOneTwoGiveQuarterQuarterHalfAndBarsOf67)
{
    GivenChart chart({ 1, 1, 2 });
    test::RecordingCanvas pie;
    drawPie(pie, chart, 1);
    auto slices = itemsOf(pie, DrawnItem::Pie);
    ASSERT_EQ(slices.size(), 3u);
    const double expected[] = { 90, 90, 180 };
    const Rgb colours[] = { { 0, 255, 255 }, { 255, 0, 255 }, { 0, 0, 255 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sliceDegrees(*slices[static_cast<std::size_t>(i)]), expected[i], 1e-9) << i;
        EXPECT_EQ(slices[static_cast<std::size_t>(i)]->brush, colours[i]) << i;
    }
    // Clockwise from three o'clock: the first slice ends straight down (y grows downwards).
    EXPECT_EQ(std::make_pair(slices[0]->rx2, slices[0]->ry2), std::make_pair(100, 0));
    EXPECT_EQ(std::make_pair(slices[0]->rx1, slices[0]->ry1), std::make_pair(0, 100));

    chart.histogramShown = true;
    chart.computeHistogramValues();
    // 200 / 3 = 66.7 rounds to 67.
    EXPECT_EQ(chart.barWidth, 67);
    test::RecordingCanvas bars;
    drawHistogram(bars, chart);
    auto rects = itemsOf(bars, DrawnItem::Rectangle);
    // A bar and its legend box per category, without the white square of paintChart, so the bars
    // are the even entries. The largest count, 2, reaches the full 200 and a count of 1 gives 100.
    ASSERT_EQ(rects.size(), 6u);
    const int heights[] = { 100, 100, 200 };
    for (int i = 0; i < 3; ++i) {
        const DrawnItem &bar = *rects[static_cast<std::size_t>(2 * i)];
        EXPECT_EQ(bar.x1, 20 + 67 * i);
        EXPECT_EQ(bar.x2, 20 + 67 * (i + 1) + 1);
        EXPECT_EQ(bar.y1, 220);
        EXPECT_EQ(bar.y2, 220 - heights[i] + 1) << i;
    }
    EXPECT_TRUE(bars.findText("   2    50.00 %  Cat2"));
}

TEST(ChartGeometryTest, SlicesWhoseRadialsMeetAreTheWholeDiscOrNothing)
{
    // 9999 of 10000: both radials of the large slice round to (100, 0), and so do the tiny
    // slice's; the large one fills the disc, the tiny one is not drawn over it.
    GivenChart chart({ 9999, 1 });
    test::RecordingCanvas canvas;
    drawPie(canvas, chart, 1);
    auto slices = itemsOf(canvas, DrawnItem::Pie);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0]->brush, (Rgb { 0, 255, 255 }));
    // One in 10000 turns by 0.036 degrees, about 0.06 of a pixel at radius 100, which rounds away.
    EXPECT_EQ(std::make_pair(slices[0]->rx1, slices[0]->ry1), std::make_pair(slices[0]->rx2, slices[0]->ry2));
    // Both legend lines are there.
    EXPECT_TRUE(canvas.findText("9999    99.99 %  Cat0"));
    EXPECT_TRUE(canvas.findText("   1    0.01 %  Cat1"));
}

TEST(ChartGeometryTest, SwitchAndBackRestoresTheCumulativeValues)
{
    ChartFixture f;
    GivenChart chart({ 3, 1 });
    ASSERT_TRUE(toggleChartKind(f.ws, chart));
    EXPECT_TRUE(chart.histogramShown);
    EXPECT_EQ(std::vector<std::uint32_t>(chart.values.begin(), chart.values.begin() + 3),
        (std::vector<std::uint32_t> { 0, 3, 1 }));
    // In histogram form the last value no longer equals the total, so the total has to be kept
    // apart.
    EXPECT_EQ(chart.total, 4u);
    ASSERT_TRUE(toggleChartKind(f.ws, chart));
    EXPECT_FALSE(chart.histogramShown);
    EXPECT_EQ(std::vector<std::uint32_t>(chart.values.begin(), chart.values.begin() + 3),
        (std::vector<std::uint32_t> { 0, 3, 4 }));
    EXPECT_EQ(f.platform.beeps, 0);
}

TEST(ChartLegendTest, CountPercentageAndDescription)
{
    CollectionChart chart;
    ChartCategory c;
    c.code = "5";
    c.label = "5 Sciences";
    c.tally = 3;
    chart.categories = { c };
    chart.computePieValues();
    // Set by hand after the computation, so that the legend divides by 12: 3 of 12 is 25.00 %.
    chart.total = 12;
    EXPECT_EQ(legendText(chart, 0), "   3    25.00 %  Sciences");
    // The third argument selects the printout's form, which has one more blank before the
    // percentage.
    EXPECT_EQ(legendText(chart, 0, true), "   3     25.00 %  Sciences");
    chart.total = 3000;
    chart.categories[0].tally = 1;
    EXPECT_EQ(legendText(chart, 0), "   1    0.03 %  Sciences");
}

TEST(ChartColourTest, PaletteEntriesFromEighteenDown)
{
    // Samples along the palette; index 0 is the cyan that a lone category gets.
    const std::pair<int, Rgb> cases[] = {
        { 0, { 0, 255, 255 } },
        { 3, { 255, 255, 0 } },
        { 5, { 255, 0, 0 } },
        { 8, { 255, 251, 240 } },
        { 12, { 0, 128, 128 } },
        { 17, { 128, 0, 0 } },
        { 18, { 0, 0, 0 } },
    };
    for (const auto &[i, rgb] : cases)
        EXPECT_EQ(categoryColour(i), rgb) << i;
}

TEST(ChartMergeTest, MoreThanTwentyCategoriesKeepTheNineteenLargestAndOthersLast)
{
    std::vector<std::uint32_t> counts;
    // Four small counts, 1 + 2 + 1 + 3 = 7, stand among nineteen of 10 or more, so it is clear
    // which ones get merged.
    for (std::uint32_t i = 0; i < 23; ++i)
        counts.push_back(i == 4 ? 1 : i == 9 ? 2 : i == 15 ? 1 : i == 20 ? 3 : 10 + i);
    GivenChart chart(counts);
    ASSERT_EQ(chart.categories.size(), 20u);
    EXPECT_EQ(chart.categoryCount, 20);
    // The kept ones in their order: all but 4, 9, 15 and 20 (the four smallest).
    std::vector<std::string> labels;
    for (int i = 0; i < 19; ++i)
        labels.push_back(chart.categories[static_cast<std::size_t>(i)].label);
    EXPECT_EQ(labels.front(), "0 Cat0");
    // Category 4 has been merged, so 5 moves up into its place.
    EXPECT_EQ(labels[4], "5 Cat5");
    EXPECT_EQ(labels.back(), "2 Cat22");
    const ChartCategory &others = chart.categories.back();
    EXPECT_EQ(others.tally, 7u);
    EXPECT_EQ(chart.total, std::accumulate(counts.begin(), counts.end(), 0u));
    EXPECT_EQ(legendText(chart, 19).substr(0, 4), "   7");
    EXPECT_NE(legendText(chart, 19).find("Autres (4 cat\xC3\xA9gories)"), std::string::npos);
    // Twenty categories are kept as they are.
    GivenChart twenty(std::vector<std::uint32_t>(20, 1));
    // Twenty is the limit: merging starts at twenty-one, and nineteen kept categories plus one for
    // the rest make twenty again.
    EXPECT_EQ(twenty.categories.size(), 20u);
    EXPECT_FALSE(twenty.categories.back().merged);
}

TEST(ChartMergeTest, OthersCannotBeDeveloped)
{
    ChartFixture f;
    // Twenty-one equal counts leave nineteen categories and one for the other two; that last one
    // is not offered for development.
    GivenChart chart(std::vector<std::uint32_t>(21, 1));
    f.chartDialogs.developChoices = {};
    developCategory(f.ws, chart);
    ASSERT_EQ(f.chartDialogs.offeredLabels.size(), 1u);
    EXPECT_EQ(f.chartDialogs.offeredLabels[0].size(), 19u);
}

TEST(ChartPrintTest, OnePageWithPathTitleDateAndTheChartShown)
{
    ChartFixture f;
    f.bank({ "3 Sciences", "7 Arts" });
    f.card("3");
    f.card("7");
    f.card("3");
    test::RecordingCanvas canvas; // what the pie's printout drew
    f.chartDialogs.actions.push_back([&](Workspace &ws, CompositionChart &chart) {
        printChart(ws, chart);
        // Both printouts go to the same canvas, so the pie's items are moved out before the
        // histogram is printed; the explicit clear is needed because a moved-from container has no
        // guaranteed content.
        canvas.items = std::move(f.printing.canvas.items);
        f.printing.canvas.items.clear();
        toggleChartKind(ws, chart);
        printChart(ws, chart);
    });
    showCollectionChart(f.ws);
    ASSERT_EQ(f.printing.kinds, (std::vector<PrinterKind> { PrinterKind::Chart, PrinterKind::Chart }));
    EXPECT_EQ(f.printing.jobTitles[0], "Composition du fonds");
    EXPECT_EQ(f.printing.pageCounts[0].pages, 1);
    EXPECT_EQ(f.printing.canvas.pages, 1); // each printout on one sheet
    const int h = canvas.defaultLineHeight;
    const DrawnItem *path = canvas.findText(f.ws.currentPath);
    ASSERT_TRUE(path);
    EXPECT_EQ(std::make_pair(path->x1, path->y1), std::make_pair(128, 2 * h));
    const DrawnItem *title = canvas.findText("Composition du fonds");
    ASSERT_TRUE(title);
    EXPECT_EQ(std::make_pair(title->x1, title->y1), std::make_pair(128, 4 * h));
    EXPECT_EQ(title->font, (FontSpec { "Arial", 18 }));
    EXPECT_TRUE(canvas.findText(ansiToUtf8(dateTimeText(f.platform.date, f.platform.time))));

    // 600 dpi printer, 96 dpi screen: X(100) = 625.
    const int y0 = 12 * h;
    // The screen's 200-pixel disc becomes 200 * 600 / 96 = 1250 dots, starting twelve lines down.
    auto pies = itemsOf(canvas, DrawnItem::Pie);
    ASSERT_EQ(pies.size(), 2u);
    EXPECT_EQ(std::vector<int>({ pies[0]->x1, pies[0]->y1, pies[0]->x2, pies[0]->y2 }),
        std::vector<int>({ 128, y0, 128 + 1250, y0 + 1250 }));
    const DrawnItem *legend = canvas.findText("   2     66.67 %  Sciences");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->page, 0);
    // Below the disc instead of beside it as on the screen: 100 pixels, scaled to 625, under its
    // lower edge.
    EXPECT_EQ(std::make_pair(legend->x1, legend->y1), std::make_pair(128 + 625 - 300, 625 + y0 + 1250));

    // The histogram's printout: bars of X(100) from the base line Y(200) + y0.
    EXPECT_TRUE(itemsOf(f.printing.canvas, DrawnItem::Pie).empty());
    std::vector<const DrawnItem *> bars = itemsOf(f.printing.canvas, DrawnItem::Rectangle);
    ASSERT_EQ(bars.size(), 4u); // two bars, two legend boxes
    EXPECT_EQ(std::vector<int>({ bars[0]->x1, bars[0]->y1, bars[0]->x2, bars[0]->y2 }),
        std::vector<int>({ 128, 1250 + y0, 128 + 625 + 1, 1250 + y0 - 1250 + 1 }));
    // Entry 1 is the first bar's legend box, so the second bar is entry 2.
    EXPECT_EQ(bars[2]->x1, 128 + 625);
}

TEST(ChartBankTest, LoadsTheBankNamedInTheHeaderBesideTheCardFile)
{
    ChartFixture f;
    // Marked as not loaded, so that the chart command has to fetch the bank itself, by the
    // header's name and in the folder of currentPath.
    f.ws.banks.classificationLoaded = false;
    ClassificationBank bank;
    bank.entries = { entry("3 Sciences") };
    ASSERT_TRUE(writeClassificationBank(f.dir.file("stdclass.tcs"), bank));
    setFixedText(f.ws.cards.header->classificationBankName, "stdclass.tcs");
    f.card("3");
    showCollectionChart(f.ws);
    EXPECT_TRUE(f.ws.banks.classificationLoaded);
    EXPECT_EQ(tallies(f.only().categories), (std::vector<Tally> { { "3", "3 Sciences", 1 } }));
}

TEST(ChartBankTest, NamesWithFoldersAndDamagedBanksAreNotLoaded)
{
    ChartFixture f;
    f.ws.banks.classificationLoaded = false;
    std::filesystem::create_directory(f.dir.file("sub"));
    ClassificationBank bank;
    bank.entries = { entry("3 Sciences") };
    // The file exists and is well formed, so the refusal comes from the folder in its name; it
    // happens without a message.
    ASSERT_TRUE(writeClassificationBank(f.dir.file("sub/b.tcs"), bank));
    setFixedText(f.ws.cards.header->classificationBankName, "sub/b.tcs");
    EXPECT_FALSE(ensureChartBank(f.ws));
    EXPECT_TRUE(f.platform.messages.empty());

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. Its content does not form a bank, which is reported in a message with the file's
    // path as caption.
    std::ofstream(f.dir.file("bad.tcs"), std::ios::binary) << std::string(279, 'x');
    setFixedText(f.ws.cards.header->classificationBankName, "bad.tcs");
    EXPECT_FALSE(ensureChartBank(f.ws));
    ASSERT_EQ(f.platform.messages.size(), 1u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Chargement impossible\r\nStructure de fichier incompatible", f.dir.file("bad.tcs"),
            MessageIcon::Error, MessageButtons::Ok }));
    EXPECT_FALSE(f.ws.banks.classificationLoaded);
}

} // namespace
} // namespace tav
