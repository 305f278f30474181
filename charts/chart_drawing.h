#pragma once
// The drawing of a composition chart on a canvas: the pie and the histogram with their
// legends in the chart dialog (pixels of its client area), and the printed chart on one
// page, the same numbers converted from the screen's resolution to the printer's.
#include "charts/composition_chart.h"
#include "platform/canvas.h"
#include "platform/printing.h"

#include <string>
#include <vector>

namespace tav {

// The colour of category i: entry 18 - i of the default 20-colour palette (cyan first,
// black for the nineteenth); the twentieth category, which the palette has no entry left
// for, takes its last entry, white, outlined in black.
Rgb categoryColour(int i);
// The outline of category i where it is drawn in its own colour: the colour itself, black
// for the white one.
Rgb categoryOutline(int i);

// The legend line of category i (UTF-8): the tally right-aligned in 4 characters, four
// blanks, the percentage with two decimals in at least 3 characters (6 on paper), " %  "
// and the description.
std::string legendText(const CompositionChart &chart, int i, bool onPaper = false);

// The message shown instead of a chart without categories: at level 1, when no card's key
// has an entry in the bank; in a nested chart, when the development found nothing.
std::string emptyChartMessage(int chartLevel);

// The white square behind the pie or the bars, (20, 20)-(230, 230) of the client area.
void clearChartArea(Canvas &canvas);
// The pie from the cumulative values, slices clockwise from three o'clock, and its legend;
// or the exclamation icon and emptyChartMessage when there is no category.
void drawPie(Canvas &canvas, const CompositionChart &chart, int chartLevel);
// The bars from the single values on the base line y = 220, and the legend.
void drawHistogram(Canvas &canvas, const CompositionChart &chart);
// What a paint of the dialog draws: the white square and the kind of chart shown.
void paintChart(Canvas &canvas, const CompositionChart &chart, int chartLevel);

// The text of what the chart shows, for those who cannot see it: one legend line per
// category, or the message of an empty chart (UTF-8).
std::vector<std::string> chartTextLines(const CompositionChart &chart, int chartLevel);

// The printed chart: on one page, the card file's path, the title in Arial 18 points, the
// date and time, then the kind of chart shown with its legend below it.
class ChartPrintout : public Printout
{
public:
    struct Page
    {
        std::string title; // the dialog's caption, at most 80 characters (UTF-8)
        std::string path; // the card file's full path (UTF-8)
        std::string dateTime; // the date-and-time line (UTF-8)
        int screenDpiX = 96;
        int screenDpiY = 96;
    };
    ChartPrintout(const CompositionChart &chart, Page page)
        : chart_(chart)
        , page_(std::move(page))
    { }

    std::string jobTitle() const override { return page_.title; }
    PageCount getPageCount() override { return { 1, true }; }
    void printPage(Canvas &canvas, int page) override;

private:
    const CompositionChart &chart_;
    Page page_;
};

// The first 80 characters of a UTF-8 text.
std::string chartTitle(const std::string &caption);

} // namespace tav
