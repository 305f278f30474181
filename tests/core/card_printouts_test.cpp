// The card printouts drawn on a recording canvas: 600 dpi, 4800 x 6600 pixels, 10 pixels a
// character, a default line of 50 pixels (132 lines a sheet), Arial 9 points 75 pixels
// (88 lines a sheet).
#include "core/card_fixture.h"
#include "print/card_printouts.h"
#include "print/page_layout.h"
#include "search/selection.h"
#include "session/brevet_history_commands.h"
#include "session/print_commands.h"
#include "session/selection_commands.h"
#include "students/brevet_history.h"
#include "support/fake_print_dialogs.h"
#include "support/recording_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tav {
namespace {

using test::DrawnItem;
using test::RecordingCanvas;

struct PrintFixture : test::CardFixture
{
    test::RecordingPrintingService &service = printing;

    RecordingCanvas &canvas() { return service.canvas; }
    // Cards "N1".."Nn" titled "Titre 1".., each rank its number.
    void addCards(int n)
    {
        for (int i = 1; i <= n; ++i)
            add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, "Titre " + std::to_string(i) },
                { FieldIndex1, "i1-" + std::to_string(i) }, { FieldClassCode, "C" + std::to_string(i) },
                { FieldObtainedBy, "ELEVE" + std::to_string(i) } });
    }
    std::vector<const DrawnItem *> all(DrawnItem::Kind kind) const
    {
        std::vector<const DrawnItem *> out;
        for (const DrawnItem &i : service.canvas.items)
            if (i.kind == kind)
                out.push_back(&i);
        return out;
    }
};

TEST(PrintedOfferersOrder, SortedByUpperCaseWithEqualNamesBeforeThoseAlreadyPlaced)
{
    PrintFixture f;
    CardRecord &card = f.add();
    for (const char *name : { "bravo", "Alpha",
             "\xE9"
             "cole",
             "alpha", "Zulu" })
        f.link(card, f.addOfferer(name));
    // "école" upper-cases to "ÉCOLE", after every plain capital.
    EXPECT_EQ(cardOfferers(card),
        (std::vector<std::string> { "alpha", "Alpha", "bravo", "Zulu",
            "\xE9"
            "cole" }));
}

TEST(CompletePrintoutTest, RangeOfCardsPrintsEachOnItsOwnSheetWithTheLayoutOfALine)
{
    PrintFixture f;
    f.addCards(12);
    f.service.first = 3;
    f.service.last = 5;
    printCompleteCards(f.ws);

    ASSERT_EQ(f.service.pageCounts.size(), 1u);
    EXPECT_EQ(f.service.pageCounts[0].pages, 12);
    EXPECT_TRUE(f.service.pageCounts[0].showDialog);
    EXPECT_EQ(f.service.kinds[0], PrinterKind::Card);
    EXPECT_EQ(f.service.jobTitles[0], "Tavorne");
    EXPECT_EQ(f.canvas().pages, 3);
    for (int sheet = 0; sheet < 3; ++sheet)
        EXPECT_EQ(f.canvas().texts(sheet).front(), "N" + std::to_string(sheet + 3));

    const int h = 50;
    const DrawnItem *number = f.canvas().findText("N3");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->x1, 128);
    EXPECT_EQ(number->y1, 2 * h);
    const DrawnItem *title = f.canvas().findText("Titre 3");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y1, 4 * h);
    EXPECT_EQ(title->font, (FontSpec { "Arial", 18.0 }));
    const DrawnItem *index1 = f.canvas().findText("Index1 : i1-3");
    ASSERT_NE(index1, nullptr);
    EXPECT_EQ(index1->y1, 7 * h);
    EXPECT_TRUE(index1->font.face.empty());
    EXPECT_EQ(f.canvas().findText("Cote : C3")->y1, 21 * h);
    // Without offerers the first free text follows "Offreurs : " directly.
    EXPECT_EQ(f.canvas().findText("Offreurs : ")->y1, 23 * h);
    EXPECT_EQ(f.canvas().findText("Modalités d'apprentissage :")->y1, 27 * h);
    // An empty free text is an empty framed line.
    std::vector<const DrawnItem *> frames = f.all(DrawnItem::Rectangle);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0]->x1, 104);
    EXPECT_EQ(frames[0]->y1, 28 * h);
    EXPECT_EQ(frames[0]->x2, 4800 - 120);
    EXPECT_EQ(frames[0]->y2, 31 * h);
    EXPECT_GT(frames[0]->penWidth, 1);
    EXPECT_EQ(f.canvas().findText("Epreuves validant le brevet :")->y1, 33 * h);
}

TEST(CompletePrintoutTest, OfferersAreListedSortedAndWrapToTheNextSheet)
{
    PrintFixture f;
    CardRecord &card = f.add({ { FieldNumber, "1" } });
    for (int i = 130; i > 0; --i) {
        char name[8];
        std::snprintf(name, sizeof name, "O%03d", i);
        f.link(card, f.addOfferer(name));
    }
    printCompleteCards(f.ws);
    const DrawnItem *first = f.canvas().findText("O001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x1, 256);
    EXPECT_EQ(first->y1, 25 * 50);
    // Lines 25..131 on the first sheet (107 names), the rest from line 2 of the next.
    const DrawnItem *last = f.canvas().findText("O107");
    EXPECT_EQ(last->page, 0);
    EXPECT_EQ(last->y1, 131 * 50);
    const DrawnItem *next = f.canvas().findText("O108");
    EXPECT_EQ(next->page, 1);
    EXPECT_EQ(next->y1, 2 * 50);
}

TEST(CompletePrintoutTest, LongFreeTextContinuesItsFrameOnTheNextSheet)
{
    test::TempDir dir;
    PrintFixture f;
    f.ws.currentPath = dir.file("X.tvg");
    setFixedText(f.ws.cards.header->historyFileName, "X.TV0");
    CardRecord &card = f.add({ { FieldNumber, "1" } });
    ASSERT_TRUE(createHistoryFile(f.ws));
    std::string text;
    for (int i = 1; i <= 150; ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "L%03d", i);
        text += line;
        if (i < 150)
            text += "\r\n";
    }
    setFixedText(f.ws.historyBuffer.learningMethods, text);
    setFixedText(f.ws.historyBuffer.validationTests, "fin");
    f.ws.cards.currentCard = &card;
    writeHistoryRecord(f.ws);
    setFixedText(f.ws.historyBuffer.learningMethods, "kept");

    printCompleteCards(f.ws);

    const int h = 50;
    // The first sheet's frame runs from line 28 to the bottom (line 132): lines 29..130.
    EXPECT_EQ(f.canvas().findText("L001")->y1, 29 * h);
    EXPECT_EQ(f.canvas().findText("L102")->page, 0);
    EXPECT_EQ(f.canvas().findText("L102")->y1, 130 * h);
    EXPECT_EQ(f.canvas().findText("L103")->page, 1);
    EXPECT_EQ(f.canvas().findText("L103")->y1, 2 * h);
    std::vector<const DrawnItem *> frames = f.all(DrawnItem::Rectangle);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->page, 0);
    EXPECT_EQ(frames[0]->y1, 28 * h);
    EXPECT_EQ(frames[0]->y2, 132 * h);
    // The new frame starts at line 1 of the next sheet; 48 lines remain.
    EXPECT_EQ(frames[1]->page, 1);
    EXPECT_EQ(frames[1]->y1, 1 * h);
    EXPECT_EQ(frames[1]->y2, 51 * h);
    EXPECT_EQ(f.canvas().findText("Epreuves validant le brevet :")->y1, 53 * h);
    EXPECT_EQ(f.canvas().findText("fin")->page, 1);
    // The printout gave the history buffer back as it found it.
    EXPECT_EQ(fixedText(f.ws.historyBuffer.learningMethods), "kept");
}

TEST(FramedTextTest, LinesAreWrappedAtTheLastFittingBlankAndOneLongWordIsCutAtTheWidth)
{
    RecordingCanvas canvas; // 4544 pixels of text: 454 characters
    PageGrid grid(canvas);
    grid.setGridFont(defaultFont());
    grid.line = 2;
    std::string words = std::string(450, 'a') + " bbbbbbbbbb cc";
    std::string word(1000, 'x');
    printFramedText(grid, "Label", words + "\r\n" + word.substr(0, 980) + "\r\n");
    std::vector<std::string> texts = canvas.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Label");
    EXPECT_EQ(texts[1], std::string(450, 'a'));
    EXPECT_EQ(texts[2], "bbbbbbbbbb cc");
    EXPECT_EQ(texts[3], std::string(454, 'x'));
    EXPECT_EQ(texts[4], std::string(454, 'x'));
    EXPECT_EQ(texts[5], std::string(72, 'x'));
    // The text ends with CR LF: one empty last line inside the frame.
    const DrawnItem &frame = canvas.items.back();
    ASSERT_EQ(frame.kind, DrawnItem::Rectangle);
    EXPECT_EQ(frame.y1, 5 * 50);
    EXPECT_EQ(frame.y2, (6 + 6 + 1) * 50);
}

TEST(PartialPrintoutTest, CardsTakeElevenLinesAndASheetEndsBeforeACardWouldRunOff)
{
    PrintFixture f;
    f.addCards(9);
    printPartialCards(f.ws);
    EXPECT_TRUE(f.printDialogs.runs.empty()); // level 0: no options
    const int h = 75; // Arial 9 points at 600 dpi
    EXPECT_EQ(f.canvas().findText("N1")->y1, 2 * h);
    EXPECT_EQ(f.canvas().findText("Titre 1")->y1, 3 * h);
    EXPECT_EQ(f.canvas().findText("Titre 1")->font, (FontSpec { "Arial", 18.0 }));
    EXPECT_EQ(f.canvas().findText("Index1 : i1-1")->y1, 5 * h);
    EXPECT_EQ(f.canvas().findText("Index1 : i1-1")->font, (FontSpec { "Arial", 9.0 }));
    // Names are off before the first partial printout of a selection.
    EXPECT_NE(f.canvas().findText("Cote : C1" + std::string(14, ' ')), nullptr);
    EXPECT_EQ(f.canvas().findText("Cote : C1" + std::string(14, ' '))->y1, 9 * h);
    const DrawnItem *rule = f.all(DrawnItem::Line).front();
    EXPECT_EQ(rule->x1, 128);
    EXPECT_EQ(rule->x2, 528);
    EXPECT_EQ(rule->y1, 11 * h);
    // The rule's line is the card's line of space: the next card starts right under it.
    EXPECT_EQ(f.canvas().findText("N2")->y1, 12 * h);
    // 88 lines: the eighth card starts at 72, its rule at 81; (10 + 81) >= 88 ends the sheet.
    EXPECT_EQ(f.canvas().findText("N8")->y1, 72 * h);
    EXPECT_EQ(f.canvas().findText("N8")->page, 0);
    EXPECT_EQ(f.canvas().findText("N9")->page, 1);
    EXPECT_EQ(f.canvas().findText("N9")->y1, 2 * h);
}

TEST(PartialPrintoutTest, OptionsOfASelectionAreAskedAndTheNameChoiceCarriesToLevelZero)
{
    PrintFixture f;
    f.addCards(3);
    // Level 1 holds cards 2 and 3.
    f.ws.cards.currentLevel = 1;
    f.ws.cards.levelCount[1] = 2;
    f.sorted()[1]->levelRank[1] = 1;
    f.sorted()[2]->levelRank[1] = 2;
    SearchHistoryEntry entry;
    entry.level = 1;
    entry.kind = kind::Index1;
    setFixedText(entry.operatorText, "=");
    setFixedText(entry.valueText, "i1-2");
    f.ws.search.history.push_back(entry);
    f.printDialogs.partialAnswers.push_back(PartialOptions { true, true });
    printPartialCards(f.ws);
    EXPECT_EQ(f.printDialogs.runs, std::vector<std::string> { "partial" });
    EXPECT_EQ(f.service.pageCounts[0].pages, 2);
    EXPECT_EQ(f.canvas().texts(0)[0], "Historique");
    EXPECT_EQ(f.canvas().texts(0)[1], "Niveau 1");
    EXPECT_EQ(f.canvas().findText("N2")->y1, (2 + 2 + 2 + 2) * 75);
    EXPECT_EQ(f.canvas().findText("N1"), nullptr);
    EXPECT_NE(f.canvas().findText("Cote : C2" + std::string(14, ' ') + "Breveté : ELEVE2"), nullptr);

    // Annuler prints nothing.
    printPartialCards(f.ws);
    EXPECT_EQ(f.service.pageCounts.size(), 1u);

    // At level 0, no dialog, no history, and the names as chosen above.
    f.ws.cards.currentLevel = 0;
    f.service.canvas = RecordingCanvas();
    printPartialCards(f.ws);
    EXPECT_EQ(f.printDialogs.runs.size(), 2u);
    EXPECT_EQ(f.canvas().findText("Historique"), nullptr);
    EXPECT_NE(f.canvas().findText("Cote : C1" + std::string(14, ' ') + "Breveté : ELEVE1"), nullptr);
}

TEST(PartialPrintoutTest, AHistoryLongerThanASheetGoesOnAtTheTopOfTheNextOne)
{
    PrintFixture f;
    f.addCards(2);
    f.ws.cards.currentLevel = 1;
    f.ws.cards.levelCount[1] = 1;
    f.sorted()[0]->levelRank[1] = 1;
    // 100 criteria at level 1: the "Niveau 1" line and 100 criterion lines.
    for (int i = 0; i < 100; ++i) {
        SearchHistoryEntry entry;
        entry.level = 1;
        entry.kind = kind::Index1;
        setFixedText(entry.operatorText, "=");
        setFixedText(entry.valueText, "v" + std::to_string(i));
        f.ws.search.history.push_back(entry);
    }
    f.printDialogs.partialAnswers.push_back(PartialOptions { true, false });
    printPartialCards(f.ws);
    const std::vector<std::string> first = f.canvas().texts(0);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[1], "Niveau 1");
    // Lines 4..87 of the first sheet (88 lines: 0..87), then line 2 of the next.
    const int h = 75;
    std::vector<const DrawnItem *> onFirst;
    for (const DrawnItem &i : f.canvas().items)
        if (i.kind == DrawnItem::Text && i.page == 0)
            onFirst.push_back(&i);
    EXPECT_EQ(onFirst.back()->y1, 87 * h);
    const std::vector<std::string> second = f.canvas().texts(1);
    ASSERT_FALSE(second.empty());
    const DrawnItem *next = nullptr;
    for (const DrawnItem &i : f.canvas().items)
        if (i.kind == DrawnItem::Text && i.page == 1) {
            next = &i;
            break;
        }
    EXPECT_EQ(next->y1, 2 * h);
    // Every line of the history is printed once, and the card after it.
    int criteria = 0;
    for (const std::string &t : f.canvas().texts())
        criteria += t.find("v") != std::string::npos && t.find("Index1") != std::string::npos;
    EXPECT_EQ(criteria, 100);
    const DrawnItem *card = f.canvas().findText("N1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->page, 1);
    for (const DrawnItem &i : f.canvas().items)
        EXPECT_LE(i.y1 + h, 6600) << i.text;
}

TEST(PartialPrintoutTest, ACancelledJobStopsAtTheRefusedSheet)
{
    PrintFixture f;
    f.addCards(40);
    f.canvas().refuseNewPage = true;
    printPartialCards(f.ws);
    // The eight cards of the first sheet, nothing after the refused sheet.
    EXPECT_NE(f.canvas().findText("N8"), nullptr);
    EXPECT_EQ(f.canvas().findText("N9"), nullptr);
}

} // namespace
} // namespace tav
