// Quarter pages, labels and the history printouts drawn on a recording canvas: 600 dpi,
// 4800 x 6600 pixels, 10 pixels a character, a default line of 50 pixels (132 lines a
// sheet), Arial 9 points 75 pixels (88 lines a sheet).
#include "core/card_fixture.h"
#include "print/history_printouts.h"
#include "print/page_layout.h"
#include "print/sheet_printouts.h"
#include "session/print_commands.h"
#include "support/fake_print_dialogs.h"
#include "support/recording_canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

namespace tav {
namespace {

using test::DrawnItem;
using test::RecordingCanvas;

// Runs the print commands on a card workspace and reads the result from the canvas of the fake
// printing service. The service reference is a shorter name for the base fixture's member, so
// jobs, printer kinds and drawn items all come from the same object.
struct SheetFixture : test::CardFixture
{
    test::RecordingPrintingService &service = printing;

    RecordingCanvas &canvas() { return service.canvas; }
    void addCards(int n)
    {
        // Each card carries its own number in three fields, so a text found on the canvas tells
        // which card was drawn there.
        for (int i = 1; i <= n; ++i)
            add({ { FieldNumber, "N" + std::to_string(i) }, { FieldTitle, "Titre " + std::to_string(i) },
                { FieldClassCode, "C" + std::to_string(i) } });
    }
    // A negative page means every page. The pointers lead into the canvas's own items, so they
    // must not be kept once more is drawn or the canvas is replaced.
    std::vector<const DrawnItem *> all(DrawnItem::Kind kind, int page = -1) const
    {
        std::vector<const DrawnItem *> out;
        for (const DrawnItem &i : service.canvas.items)
            if (i.kind == kind && (page < 0 || i.page == page))
                out.push_back(&i);
        return out;
    }
};

TEST(QuarterPrintoutTest, SevenCardsGiveTwoSheetsWithTheLastQuarterEmpty)
{
    SheetFixture f;
    f.addCards(7);
    printQuarters(f.ws);
    EXPECT_EQ(f.service.jobTitles, std::vector<std::string> { "Quart" });
    EXPECT_EQ(f.service.kinds, std::vector<PrinterKind> { PrinterKind::Card });
    // The page count handed to the service is in cards, 7, whereas the canvas counts sheets: four
    // cards each, so 2.
    EXPECT_EQ(f.service.pageCounts[0].pages, 7);
    EXPECT_EQ(f.canvas().pages, 2);

    // Line height and lines per sheet of the 9 point font: 6600 / 75 = 88.
    const int h = 75, lpp = 88;
    struct Place
    {
        const char *number;
        int page, x, line;
    };
    for (const Place &p : { Place { "N1", 0, 64, 2 }, Place { "N2", 0, 2400 + 64, 2 },
             Place { "N3", 0, 64, lpp / 2 + 2 }, Place { "N4", 0, 2464, lpp / 2 + 2 },
             Place { "N5", 1, 64, 2 }, Place { "N7", 1, 64, lpp / 2 + 2 } }) {
        const DrawnItem *item = f.canvas().findText(p.number);
        ASSERT_NE(item, nullptr) << p.number;
        EXPECT_EQ(item->page, p.page) << p.number;
        EXPECT_EQ(item->x1, p.x) << p.number;
        EXPECT_EQ(item->y1, p.line * h) << p.number;
    }
    // The layout of a quarter below its number.
    EXPECT_EQ(f.canvas().findText("Titre 1")->y1, 5 * h);
    EXPECT_EQ(f.canvas().findText("Index1 : ")->y1, 7 * h);
    EXPECT_EQ(f.canvas().findText("Cote : C1")->y1, 15 * h);
    EXPECT_EQ(f.canvas().findText("Offreurs : ")->y1, 17 * h);
    // The second sheet: three cards, the dividing lines drawn all the same.
    EXPECT_EQ(f.canvas().findText("N8"), nullptr);
    std::vector<const DrawnItem *> lines = f.all(DrawnItem::Line, 1);
    ASSERT_EQ(lines.size(), 2u);
    // The horizontal line comes first, at half the height, then the vertical one at half the
    // width; the checks depend on that drawing order.
    EXPECT_EQ(std::tie(lines[0]->x1, lines[0]->y1, lines[0]->x2, lines[0]->y2),
        std::make_tuple(0, 3300, 4800, 3300));
    EXPECT_EQ(std::tie(lines[1]->x1, lines[1]->y1, lines[1]->x2, lines[1]->y2),
        std::make_tuple(2400, 0, 2400, 6600));
    EXPECT_GT(lines[0]->penWidth, 1);
}

TEST(QuarterPrintoutTest, FifteenOfferersThenThreeDots)
{
    SheetFixture f;
    struct Case
    {
        int offerers;
        bool dots;
    };
    // The dots come as soon as fifteen lines are filled: 14 offerers give none, 15 already do, and
    // 20 show O01 to O15 and then the dots.
    for (const Case c : { Case { 14, false }, Case { 15, true }, Case { 20, true } }) {
        // A new fixture for each case, so the searches below can't find names drawn for the case
        // before.
        SheetFixture g;
        CardRecord &card = g.add({ { FieldNumber, "1" } });
        // Linked from the highest number down, yet O01 is expected on the first line: the printed
        // order is not the order of linking.
        for (int i = c.offerers; i > 0; --i) {
            char name[16];
            std::snprintf(name, sizeof name, "O%02d", i);
            g.link(card, g.addOfferer(name));
        }
        printQuarters(g.ws);
        const int shown = std::min(c.offerers, 15);
        const DrawnItem *first = g.canvas().findText("O01");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->x1, 64 + 128);
        EXPECT_EQ(first->y1, 19 * 75);
        char last[16];
        std::snprintf(last, sizeof last, "O%02d", shown);
        ASSERT_NE(g.canvas().findText(last), nullptr) << c.offerers;
        std::snprintf(last, sizeof last, "O%02d", shown + 1);
        EXPECT_EQ(g.canvas().findText(last), nullptr) << c.offerers;
        const DrawnItem *dots = g.canvas().findText("...");
        EXPECT_EQ(dots != nullptr, c.dots) << c.offerers;
        if (dots) {
            EXPECT_EQ(dots->y1, (19 + 15) * 75);
        }
    }
}

TEST(LabelPrintoutTest, LabelsFollowTheGridOfTheHeaderInTenthsOfMillimetre)
{
    SheetFixture f;
    f.addCards(4);
    // Labels per line, then the horizontal and vertical pitch in tenths of a millimetre, as the
    // text typed in the dialog.
    f.printDialogs.labelForms.push_back({ "3", "700", "370" });
    printLabels(f.ws);
    EXPECT_EQ(f.service.jobTitles, std::vector<std::string> { "Etiquettes" });
    EXPECT_EQ(f.service.kinds, std::vector<PrinterKind> { PrinterKind::Label });
    EXPECT_FALSE(f.ws.cards.fileModified); // the values of a new file, typed again
    // 600 dpi: 12.8 mm = 302 pixels, 82.8 mm = 1956, 49.8 mm = 1176.
    struct Label
    {
        const char *code;
        int x, y;
    };
    // The first label starts 128 tenths from both edges. C2 is one pitch to the right, 128 + 700 =
    // 828 tenths or 1956 pixels. With three labels a line, C4 opens the second row at 128 + 370 =
    // 498 tenths, or 1176 pixels.
    for (const Label l : { Label { "C1", 302, 302 }, Label { "C2", 1956, 302 }, Label { "C4", 302, 1176 } }) {
        const DrawnItem *item = f.canvas().findText(l.code);
        ASSERT_NE(item, nullptr) << l.code;
        EXPECT_EQ(item->x1, l.x) << l.code;
        EXPECT_EQ(item->y1, l.y) << l.code;
        EXPECT_EQ(item->font, arialFont(kMediumPoints, true));
    }
}

TEST(LabelPrintoutTest, ANewSheetStartsWhenTheNextRowWouldReachTheBottom)
{
    SheetFixture f;
    f.addCards(5);
    // One label per row, 100 mm apart; the sheet is 6600 pixels at 600 dpi = 2794 tenths.
    f.printDialogs.labelForms.push_back({ "1", "700", "1000" });
    printLabels(f.ws);
    // Unlike retyping the header's own values, a changed layout is stored in the header and marks
    // the file as modified.
    EXPECT_TRUE(f.ws.cards.fileModified);
    EXPECT_EQ(f.ws.cards.header->labelsPerLine, 1);
    EXPECT_EQ(f.ws.cards.header->labelPitchY, 1000);
    // Rows at 128, 1128, 2128 tenths; the fourth (3128) would fall below 2794.
    EXPECT_EQ(f.canvas().findText("C3")->page, 0);
    EXPECT_EQ(f.canvas().findText("C4")->page, 1);
    // The new sheet starts again at the top offset of 128 tenths, or 302 pixels.
    EXPECT_EQ(f.canvas().findText("C4")->y1, 302);
    EXPECT_EQ(f.canvas().pages, 2);
}

TEST(LabelSettingsTest, ZeroLabelsPerLineIsRefusedAndEmptyPitchesStoreZero)
{
    SheetFixture f;
    f.addCards(3);
    // The forms are answered in turn within one command: the empty and the zero count are each
    // refused with a message, and the third form is accepted.
    f.printDialogs.labelForms.push_back({ "", "700", "370" });
    f.printDialogs.labelForms.push_back({ "0", "700", "370" });
    f.printDialogs.labelForms.push_back({ "2", "", "370" });
    printLabels(f.ws);
    // The dialog opens with the header's values, here those of a new file.
    EXPECT_EQ(f.printDialogs.labelInitial.labelsPerLine, "3");
    EXPECT_EQ(f.printDialogs.labelInitial.pitchX, "700");
    // The two refusals, in French, the dialog staying open.
    ASSERT_EQ(f.platform.messages.size(), 2u);
    EXPECT_EQ(f.platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::ActiveDialog,
            "Le nombre d'étiquettes par ligne doit être d'au moins 1.", "Impression des étiquettes",
            MessageIcon::Exclamation, MessageButtons::Ok }));
    EXPECT_EQ(f.ws.cards.header->labelsPerLine, 2);
    EXPECT_EQ(f.ws.cards.header->labelPitchX, 0);
    EXPECT_TRUE(f.ws.cards.fileModified);
    // Every label of a row at the same place.
    EXPECT_EQ(f.canvas().findText("C1")->x1, f.canvas().findText("C2")->x1);
    // With two labels a line, C3 opens the second row; the vertical pitch was given, so this row
    // does move down.
    EXPECT_EQ(f.canvas().findText("C3")->y1, tenthsOfMmToPixels(370 + 128, 600));

    // Annuler: nothing printed.
    printLabels(f.ws);
    // The three forms are used up, so this second call is cancelled and the job count stays at 1.
    EXPECT_EQ(f.service.jobTitles.size(), 1u);
}

// Builds an entry with fixed dates. Without validation the validated fields keep their defaults,
// which is what places the entry among the prepared ones. Weekdays count from Sunday = 0, so 6
// prints as Samedi and 5 as Vendredi.
StudentHistoryEntry entry(const char *title, bool validated)
{
    StudentHistoryEntry e;
    setFixedText(e.title, title);
    e.preparedYear = 1996, e.preparedMonth = 3, e.preparedDay = 2, e.preparedDayOfWeek = 6;
    // The commas make the four assignments one statement under the if; with semicolons, all but
    // the first would run for every entry.
    if (validated)
        e.validatedYear = 1997, e.validatedMonth = 8, e.validatedDay = 15, e.validatedDayOfWeek = 5;
    return e;
}

TEST(StudentHistoryPrintoutTest, ValidatedThenPreparedEntriesWithTheirHeadings)
{
    test::FakePlatform platform;
    // The prepared entry sits between the two validated ones, so the expected texts show that
    // entries are grouped by state while keeping their order within a group.
    std::list<StudentHistoryEntry> entries { entry("Un", true), entry("Deux", false), entry("Trois", true) };
    RecordingCanvas canvas;
    StudentHistoryPrintout all(platform, "PAUL.CM2", entries, true);
    EXPECT_EQ(all.jobTitle(), "Historique Elève");
    all.printPage(canvas, 1);
    // Texts in the order they are drawn. The date of printing is the fake platform's clock, and a
    // validated entry takes three lines, a prepared one two.
    const std::vector<std::string> expected { "Historique Elève PAUL.CM2", "Mardi 22 Décembre 2026    11 h 5",
        "Brevets validés (2)", "Un", "Préparé le  Samedi 2 Mars 1996", "Validé le   Vendredi 15 Août 1997",
        "Trois", "Préparé le  Samedi 2 Mars 1996", "Validé le   Vendredi 15 Août 1997",
        "Brevets préparés ..... (1)", "Deux", "Préparé le  Samedi 2 Mars 1996" };
    EXPECT_EQ(canvas.texts(), expected);
    const int h = 50;
    EXPECT_EQ(canvas.findText("Historique Elève PAUL.CM2")->font, arialFont(kLargePoints));
    EXPECT_EQ(canvas.findText("Brevets validés (2)")->y1, 8 * h);
    EXPECT_EQ(canvas.findText("Brevets validés (2)")->font, arialFont(kMediumPoints));
    EXPECT_EQ(canvas.findText("Un")->y1, 10 * h);
    EXPECT_EQ(canvas.findText("Préparé le  Samedi 2 Mars 1996")->font, timesItalicFont(kSmallPoints));
    // A blank line after the sixth line of the validated entries.
    EXPECT_EQ(canvas.findText("Brevets préparés ..... (1)")->y1, 17 * h);
    EXPECT_EQ(canvas.findText("Deux")->y1, 19 * h);

    // Only validated entries and "Non validés seuls": the header alone.
    std::list<StudentHistoryEntry> validatedOnly { entry("Un", true) };
    RecordingCanvas header;
    StudentHistoryPrintout(platform, "PAUL.CM2", validatedOnly, false).printPage(header, 1);
    // The two texts are the title and the date of printing: a group with no entry to print gets no
    // heading either.
    EXPECT_EQ(header.texts().size(), 2u);
}

TEST(StudentHistoryPrintoutTest, AHistoryLongerThanASheetGoesOnAtLineTwo)
{
    test::FakePlatform platform;
    std::list<StudentHistoryEntry> entries;
    for (int i = 0; i <= 60; ++i)
        entries.push_back(entry(("E" + std::to_string(i)).c_str(), false));
    RecordingCanvas canvas;
    StudentHistoryPrintout(platform, "PAUL.CM2", entries, true).printPage(canvas, 1);
    // Entries from line 11, two lines each, down to the sheet's line 131 (132 lines).
    EXPECT_EQ(canvas.findText("E0")->y1, 11 * 50);
    EXPECT_EQ(canvas.findText("E60")->page, 0);
    EXPECT_EQ(canvas.findText("E60")->y1, 131 * 50);
    // Its date line goes on at line 2 of the next sheet.
    const DrawnItem *lastDate = &canvas.items.back();
    // Taken as the last item drawn because every entry prints this same date text, so a search by
    // text could not single it out.
    EXPECT_EQ(lastDate->text, "Préparé le  Samedi 2 Mars 1996");
    EXPECT_EQ(lastDate->page, 1);
    EXPECT_EQ(lastDate->y1, 2 * 50);
    EXPECT_EQ(canvas.pages, 2);
    // A line may end exactly at the bottom edge, as E60 does with 6550 + 50 = 6600, but not beyond
    // it.
    for (const DrawnItem &i : canvas.items)
        EXPECT_LE(i.y1 + 50, 6600) << i.text;
}

TEST(SearchHistoryPrintoutTest, HeadingNameAndItalicLevelLines)
{
    test::FakePlatform platform;
    // The flag marks the level lines, which are printed in italics; the criterion line between
    // them keeps the default font, seen below as an empty face name.
    std::vector<SearchHistoryLine> lines { { "Niveau 1", true }, { "Index1 = eau", false },
        { "Reprise au niveau 1", true } };
    struct Case
    {
        std::string name;
        std::string heading;
    };
    // Without a name the heading keeps its trailing blank and has no parentheses.
    for (const Case &c : { Case { "", "Historique de la recherche " },
             Case { "Classe", "Historique de la recherche (Classe)" } }) {
        RecordingCanvas canvas;
        SearchHistoryPrintout printout(platform, "/d/demo.tvg", lines, c.name);
        EXPECT_EQ(printout.jobTitle(), "Historique de la recherche");
        printout.printPage(canvas, 1);
        const std::vector<std::string> expected { "/d/demo.tvg", c.heading,
            "Mardi 22 Décembre 2026    11 h 5", "Niveau 1", "Index1 = eau", "Reprise au niveau 1" };
        EXPECT_EQ(canvas.texts(), expected);
        EXPECT_EQ(canvas.findText(c.heading)->y1, 4 * 50);
        EXPECT_EQ(canvas.findText("Niveau 1")->y1, 10 * 50);
        EXPECT_EQ(canvas.findText("Niveau 1")->font, timesItalicFont(kSmallPoints));
        EXPECT_TRUE(canvas.findText("Index1 = eau")->font.face.empty());
    }
}

TEST(SearchHistoryPrintoutTest, PrintButtonAsksForTheNameAndPrintsTheHistory)
{
    SheetFixture f;
    f.addCards(2);
    f.ws.currentPath = "/d/demo.tvg";
    SearchHistoryEntry e;
    e.level = 1;
    e.kind = kind::Index1;
    setFixedText(e.operatorText, "=");
    setFixedText(e.valueText, "eau");
    f.ws.search.history.push_back(e);
    // The trailing blanks must be gone from the heading, which is expected to read "(Essai)".
    f.platform.inputs.push_back(std::string("Essai  "));
    printSearchHistory(f.ws);
    ASSERT_EQ(f.platform.inputRequests.size(), 1u);
    EXPECT_EQ(f.platform.inputRequests[0].caption, "Historique de la recherche");
    EXPECT_EQ(f.platform.inputRequests[0].prompt, "Nom (facultatif)");
    EXPECT_EQ(f.platform.inputRequests[0].maxLength, 30);
    EXPECT_EQ(f.service.kinds, std::vector<PrinterKind> { PrinterKind::History });
    EXPECT_NE(f.canvas().findText("Historique de la recherche (Essai)"), nullptr);
    const DrawnItem *level = f.canvas().findText("Niveau 1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->font, timesItalicFont(kSmallPoints));
    // A cancelled prompt prints without a name.
    f.service.canvas = RecordingCanvas();
    // The only prepared input was used by the first call, so this prompt counts as cancelled. The
    // canvas was replaced first, so the heading found below comes from this run; pointers into the
    // former one, such as level, must no longer be used.
    printSearchHistory(f.ws);
    EXPECT_NE(f.canvas().findText("Historique de la recherche "), nullptr);
}

} // namespace
} // namespace tav
