// The card printouts at the edges of a sheet and of a width, on a recording canvas (600 dpi,
// 4800 x 6600 pixels; a default line of 50 pixels, 132 lines a sheet; Arial 9 points 75
// pixels, Arial 18 points 150): no blank sheet after a frame that ends on the last line, a
// label moved off the last three lines, titles kept inside their width.
#include "core/card_fixture.h"
#include "print/page_layout.h"
#include "session/brevet_history_commands.h"
#include "session/print_commands.h"
#include "students/brevet_history.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::DrawnItem;
using test::RecordingCanvas;

constexpr int kH = 50; // a line of the default font
const std::string kLongTitle = "ATELIER DE RECHERCHE DOCUMENTAIRE ET DE PR\xC9SENTATION ORALE"; // 58
const std::string kLongFirst = "ATELIER DE RECHERCHE DOCUMENTAIRE ET DE";
const std::string kLongSecond = "PR\xC3\x89SENTATION ORALE"; // as drawn, UTF-8

// `n` lines "L001".."Lnnn" separated by CR LF.
std::string numberedLines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "L%03d", i);
        text += line;
        if (i < n)
            text += "\r\n";
    }
    return text;
}

struct EdgeFixture : test::CardFixture
{
    test::TempDir dir;
    RecordingCanvas &canvas = printing.canvas;

    EdgeFixture()
    {
        ws.currentPath = dir.file("X.tvg");
        setFixedText(ws.cards.header->historyFileName, "X.TV0");
    }
    // A card numbered "1" with the two free texts given, written to its history record.
    CardRecord &cardWithTexts(const std::string &methods, const std::string &tests)
    {
        CardRecord &card = add({ { FieldNumber, "1" }, { FieldTitle, "Brevet" } });
        EXPECT_TRUE(createHistoryFile(ws));
        setFixedText(ws.historyBuffer.learningMethods, methods);
        setFixedText(ws.historyBuffer.validationTests, tests);
        ws.cards.currentCard = &card;
        writeHistoryRecord(ws);
        return card;
    }
    const DrawnItem &text(const std::string &t) const
    {
        const DrawnItem *i = canvas.findText(t);
        EXPECT_NE(i, nullptr) << t;
        static const DrawnItem none;
        return i ? *i : none;
    }
};

// A card without offerers, Modalités "a": the Epreuves frame runs from line 34 and holds
// lines 35..130; with 96 lines it ends on line 132, the sheet's last.
TEST(FramedTextEdges, ASheetIsEndedOnlyWhenTextRemains)
{
    struct Case
    {
        int lines;
        int sheets;
    };
    for (const Case &c : { Case { 95, 1 }, Case { 96, 1 }, Case { 97, 2 } }) {
        SCOPED_TRACE(c.lines);
        EdgeFixture f;
        f.cardWithTexts("a", numberedLines(c.lines));
        printCompleteCards(f.ws);
        EXPECT_EQ(f.canvas.pages, c.sheets);
        EXPECT_EQ(f.text("Epreuves validant le brevet :").y1, 33 * kH);
        EXPECT_EQ(f.text("L001").y1, 35 * kH);
        if (c.lines == 96) {
            const DrawnItem &frame = f.canvas.items.back();
            ASSERT_EQ(frame.kind, DrawnItem::Rectangle);
            EXPECT_EQ(frame.page, 0);
            EXPECT_EQ(frame.y1, 34 * kH);
            EXPECT_EQ(frame.y2, 132 * kH);
        }
    }

    // Modalités ending on the last line: the Epreuves go on at the top of the next sheet,
    // their label at line 4 as after any frame that reached the bottom.
    EdgeFixture f;
    f.cardWithTexts(numberedLines(102), "fin");
    printCompleteCards(f.ws);
    EXPECT_EQ(f.canvas.pages, 2);
    EXPECT_EQ(f.text("L102").page, 0);
    EXPECT_EQ(f.text("L102").y1, 130 * kH);
    EXPECT_EQ(f.text("Epreuves validant le brevet :").page, 1);
    EXPECT_EQ(f.text("Epreuves validant le brevet :").y1, 4 * kH);
    EXPECT_EQ(f.text("fin").page, 1);
}

// The offerers end at line 25 + n: the label of the first text is 2 lines further, and
// moves to line 2 of the next sheet when it would fall in the last three lines (129..131).
TEST(FramedTextEdges, ALabelInTheLastThreeLinesMovesToTheNextSheet)
{
    struct Case
    {
        int offerers;
        int page, line;
    };
    for (const Case &c : { Case { 101, 0, 128 }, Case { 102, 1, 2 }, Case { 104, 1, 2 } }) {
        SCOPED_TRACE(c.offerers);
        EdgeFixture f;
        CardRecord &card = f.cardWithTexts("a", "b");
        for (int i = 1; i <= c.offerers; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "O%03d", i);
            f.link(card, f.addOfferer(name));
        }
        printCompleteCards(f.ws);
        const DrawnItem &label = f.text("Modalités d'apprentissage :");
        EXPECT_EQ(label.page, c.page);
        EXPECT_EQ(label.y1, c.line * kH);
        // The text follows its label, on the same sheet.
        EXPECT_EQ(f.text("a").page, c.page);
        EXPECT_EQ(f.text("a").y1, (c.line + 2) * kH);
    }
}

TEST(LongTitles, TitleLinesWrapAtABlankAndEndWithAnEllipsis)
{
    RecordingCanvas canvas; // 10 pixels a character
    struct Case
    {
        std::string title;
        int width;
        std::string first, second;
    };
    const std::vector<Case> cases = {
        { "Court", 100, "Court", "" },
        { "Exactement dix", 140, "Exactement dix", "" },
        { kLongTitle, 450, kLongFirst, "PR\xC9SENTATION ORALE" },
        // The rest does not fit on the second line either: cut, "…" at its end.
        { "AAAA BBBBBBBBBBBB", 100, "AAAA", "BBBBBBBBB\x85" },
        { "AAAA BBBB CCCCCCCC", 100, "AAAA BBBB", "CCCCCCCC" },
        { "AAAA BBBB CCCCCC DDDD", 100, "AAAA BBBB", "CCCCCC DD\x85" },
        // One word wider than the line: cut at the width, the rest below.
        { std::string(25, 'x'), 100, std::string(10, 'x'), std::string(9, 'x') + "\x85" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const TitleLines lines = titleLines(canvas, c.title, c.width);
        EXPECT_EQ(lines.first, c.first);
        EXPECT_EQ(lines.second, c.second);
        EXPECT_LE(canvas.textWidth(lines.second), c.width);
    }
    EXPECT_EQ(cutWithEllipsis(canvas, "ABCDEFGHIJ", 100), "ABCDEFGHIJ");
    EXPECT_EQ(cutWithEllipsis(canvas, "ABCDEFGHIJK", 100), "ABCDEFGHI\x85");
}

// The complete printout: 100 pixels a character leave 45 characters of the 4544 a title has.
TEST(LongTitles, TheCompletePrintoutWrapsALongTitleAndMovesTheRestDown)
{
    EdgeFixture f;
    f.canvas.charWidth = 100;
    f.add({ { FieldNumber, "1" }, { FieldTitle, kLongTitle }, { FieldIndex1, "un" } });
    f.add({ { FieldNumber, "2" }, { FieldTitle, "Titre court" }, { FieldIndex1, "deux" } });
    printCompleteCards(f.ws);
    ASSERT_EQ(f.canvas.pages, 2);

    const DrawnItem &first = f.text(kLongFirst);
    EXPECT_EQ(first.y1, 4 * kH);
    EXPECT_EQ(first.font, (FontSpec { "Arial", 18.0 }));
    const DrawnItem &second = f.text(kLongSecond);
    EXPECT_EQ(second.x1, 128);
    EXPECT_EQ(second.y1, 4 * kH + 150); // one line of Arial 18 lower
    EXPECT_EQ(second.font, (FontSpec { "Arial", 18.0 }));
    for (const DrawnItem *t : { &first, &second })
        EXPECT_LE(t->x1 + f.canvas.textWidth(t->text), 4800 - 128);
    // The second line takes three lines of the grid: everything after it moves down by 3.
    EXPECT_EQ(f.text("Index1 : un").y1, 10 * kH);
    EXPECT_EQ(f.text("Index1 : un").page, 0);

    // A title that fits keeps its place, and what follows it too.
    EXPECT_EQ(f.text("Titre court").y1, 4 * kH);
    EXPECT_EQ(f.text("Index1 : deux").y1, 7 * kH);
    EXPECT_EQ(f.text("Index1 : deux").page, 1);
}

// The compact list: Arial 9 grid (75 pixels), a second title line of Arial 18 takes two
// lines more, and the next card's room is counted with them.
TEST(LongTitles, TheCompactListWrapsALongTitleAndCountsItsLines)
{
    EdgeFixture f;
    f.canvas.charWidth = 100;
    f.add({ { FieldNumber, "1" }, { FieldTitle, kLongTitle }, { FieldIndex1, "un" } });
    f.add({ { FieldNumber, "2" }, { FieldTitle, "Titre court" }, { FieldIndex1, "deux" } });
    printPartialCards(f.ws);
    const int h = 75;
    EXPECT_EQ(f.text(kLongFirst).y1, 3 * h);
    EXPECT_EQ(f.text(kLongSecond).y1, 3 * h + 150);
    EXPECT_EQ(f.text("Index1 : un").y1, 7 * h); // two lines lower than a short title's
    EXPECT_EQ(f.text("2").y1, 14 * h);
    EXPECT_EQ(f.text("Titre court").y1, 15 * h);
    EXPECT_EQ(f.text("Index1 : deux").y1, 17 * h);

    // 88 lines a sheet. Three long titles first (12 lines each), then short ones (10 lines):
    // the seventh card's rule falls on line 77. An eighth card of 10 lines still fits
    // (10 + 77 < 88); one of 12 lines would run off the sheet and starts the next one.
    for (bool longEighth : { false, true }) {
        SCOPED_TRACE(longEighth);
        EdgeFixture g;
        g.canvas.charWidth = 100;
        for (int i = 1; i <= 8; ++i)
            g.add({ { FieldNumber, "N" + std::to_string(i) },
                { FieldTitle,
                    i <= 3 || (i == 8 && longEighth) ? kLongTitle : "Titre " + std::to_string(i) } });
        printPartialCards(g.ws);
        EXPECT_EQ(g.text("N7").page, 0);
        EXPECT_EQ(g.text("N7").y1, 68 * h);
        EXPECT_EQ(g.text("N8").page, longEighth ? 1 : 0);
        EXPECT_EQ(g.text("N8").y1, longEighth ? 2 * h : 78 * h);
    }
}

// Quarters: the title stays inside its quarter, its rest on the free line under it.
TEST(LongTitles, AQuarterKeepsItsTitleInsideItsQuarter)
{
    EdgeFixture f;
    f.canvas.charWidth = 60; // 2272 pixels: 37 characters
    for (int i = 1; i <= 2; ++i)
        f.add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, kLongTitle } });
    printQuarters(f.ws);
    const int h = 75;
    std::vector<const DrawnItem *> firsts, seconds;
    for (const DrawnItem &i : f.canvas.items)
        if (i.kind == DrawnItem::Text && i.text == "ATELIER DE RECHERCHE DOCUMENTAIRE ET")
            firsts.push_back(&i);
        else if (i.kind == DrawnItem::Text && i.text == "DE PR\xC3\x89SENTATION ORALE")
            seconds.push_back(&i);
    ASSERT_EQ(firsts.size(), 2u);
    ASSERT_EQ(seconds.size(), 2u);
    const int quarterRight[2] = { 4800 / 2, 4800 };
    for (int q = 0; q < 2; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(firsts[q]->x1, q == 0 ? 64 : 2400 + 64);
        EXPECT_EQ(firsts[q]->y1, 5 * h);
        EXPECT_EQ(seconds[q]->x1, firsts[q]->x1);
        EXPECT_EQ(seconds[q]->y1, 6 * h);
        for (const DrawnItem *t : { firsts[q], seconds[q] })
            EXPECT_LE(t->x1 + f.canvas.textWidth(t->text), quarterRight[q] - 64);
    }
    // What follows the title keeps its lines.
    EXPECT_EQ(f.text("Index1 : ").y1, 7 * h);
}

} // namespace
} // namespace tav
