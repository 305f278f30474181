/*
 * Turns the numbers of a composition chart into canvas calls, on screen in fixed client pixels and
 * on paper through a scaling by the two resolutions. paintChart() whitens the square and then
 * draws either bars or pie, while ChartPrintout::printPage() repeats both layouts under a page
 * heading. The drawing reads `values` in the form the chart last computed: running totals for the
 * pie, single tallies for the bars. Colours and legend lines come from the same helpers in both
 * outputs, so they stay matched by category index.
 */
#include "charts/chart_drawing.h"

#include "common/ansi.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace tav {
namespace {

// The default 20-colour palette of the system, entries 0 to 19.
constexpr std::array<Rgb, 20> kPalette = { {
    { 0, 0, 0 }, // 0 black
    { 128, 0, 0 }, // 1 dark red
    { 0, 128, 0 }, // 2 dark green
    { 128, 128, 0 }, // 3 dark yellow
    { 0, 0, 128 }, // 4 dark blue
    { 128, 0, 128 }, // 5 dark magenta
    { 0, 128, 128 }, // 6 dark cyan
    { 192, 192, 192 }, // 7 light grey
    { 192, 220, 192 }, // 8 money green
    { 166, 202, 240 }, // 9 sky blue
    { 255, 251, 240 }, // 10 cream
    { 160, 160, 164 }, // 11 medium grey
    { 128, 128, 128 }, // 12 dark grey
    { 255, 0, 0 }, // 13 red
    { 0, 255, 0 }, // 14 green
    { 255, 255, 0 }, // 15 yellow
    { 0, 0, 255 }, // 16 blue
    { 255, 0, 255 }, // 17 magenta
    { 0, 255, 255 }, // 18 cyan
    { 255, 255, 255 }, // 19 white
} };

int roundHalfAway(double v)
{
    // lround() rounds halves away from zero whatever the sign: 2.5 gives 3 and -2.5 gives -3, so
    // points on opposite sides of a centre stay symmetrical.
    return static_cast<int>(std::lround(v));
}

// The point of the circle of radius r at the angle of the cumulative value v.
void radial(double r, std::uint32_t v, std::uint32_t total, int &x, int &y)
{
    // `total` must not be 0. Since y grows downwards on the canvas, growing angles run clockwise.
    const double theta = 2 * std::numbers::pi * static_cast<double>(v) / static_cast<double>(total);
    x = roundHalfAway(r * std::cos(theta));
    y = roundHalfAway(r * std::sin(theta));
}

// One slice of the pie between the cumulative values of category i, in its colours. When
// its two radials fall on the same pixel, a slice is drawn as the whole disc: that is right
// for a slice of (nearly) the whole pie, and a thin one is left out instead of covering
// every other slice.
// The radials are on the circle of radius r, the ellipse bounded by (-bx, -by)-(bx, by).
void drawSlice(Canvas &canvas, const CompositionChart &chart, int i, int r, int bx, int by)
{
    int x1, y1, x2, y2;
    // The end of the slice is passed as the first radial and its start as the second; swapping
    // them would draw the complement of the slice.
    radial(r, chart.values[static_cast<std::size_t>(i + 1)], chart.total, x1, y1);
    radial(r, chart.values[static_cast<std::size_t>(i)], chart.total, x2, y2);
    // The 64-bit type keeps the doubling below from overflowing.
    const std::uint64_t span
        = chart.values[static_cast<std::size_t>(i + 1)] - chart.values[static_cast<std::size_t>(i)];
    // At radius 100, a first slice of 1 out of 2000 has both radials at (100, 0) and is skipped,
    // since 2 <= 2000. A single category of 2000 has the same equal radials, but 4000 > 2000, so
    // it is drawn as the full disc.
    if (x1 == x2 && y1 == y2 && 2 * span <= chart.total)
        return;
    canvas.drawPie(-bx, -by, bx, by, x1, y1, x2, y2);
}

} // namespace

Rgb categoryColour(int i)
{
    return i >= 0 && i <= 18 ? kPalette[static_cast<std::size_t>(18 - i)] : kPalette[19];
}

Rgb categoryOutline(int i)
{
    return i >= 0 && i <= 18 ? categoryColour(i) : kBlack;
}

std::string legendText(const CompositionChart &chart, int i, bool onPaper)
{
    const ChartCategory &c = chart.categories[static_cast<std::size_t>(i)];
    // `total` is set with the pie values and left alone by the histogram values, so the
    // percentages hold for both kinds of chart. A total of 0 gives 0 instead of a division by
    // zero.
    const double percent = chart.total ? 100.0 * c.tally / chart.total : 0;
    char head[64];
    // A tally of 12 out of 48 gives "  12    25.00 %  " on screen. Two decimals already take four
    // characters, so the width of 3 adds no padding there; the 6 on paper lines up values up to
    // 100.00.
    std::snprintf(
        head, sizeof head, "%4u    %*.2f %%  ", static_cast<unsigned>(c.tally), onPaper ? 6 : 3, percent);
    return head + ansiToUtf8(categoryDescription(c, chart.depth));
}

std::string emptyChartMessage(int chartLevel)
{
    return chartLevel == 1 ? "Aucune concordance dans le fichier courant"
                           : "Aucun développement pour la catégorie demandée";
}

void clearChartArea(Canvas &canvas)
{
    canvas.setOrigin(0, 0);
    canvas.setPen(kWhite, 1);
    canvas.setBrush(kWhite);
    canvas.drawRectangle(20, 20, 230, 230);
}

void drawPie(Canvas &canvas, const CompositionChart &chart, int chartLevel)
{
    canvas.setOrigin(0, 0);
    if (chart.categoryCount == 0 || chart.total == 0) {
        canvas.drawIcon(96, 64, CanvasIcon::Exclamation);
        canvas.setPen(kBlack, 1);
        canvas.drawText(136, 72, emptyChartMessage(chartLevel));
        return;
    }
    // The origin is the centre of the pie: radius 100 around (120, 120) covers 20 to 220, within
    // the whitened square.
    canvas.setOrigin(120, 120);
    for (int i = 0; i < chart.categoryCount; ++i) {
        canvas.setPen(categoryOutline(i), 1);
        canvas.setBrush(categoryColour(i));
        drawSlice(canvas, chart, i, 100, 100, 100);
        // The slice may have been outlined in its own colour; the legend box is outlined in black
        // for every category.
        canvas.setPen(kBlack, 1);
        canvas.drawRectangle(128, 24 * i - 100, 166, 24 * i - 84);
        canvas.drawText(180, 24 * i - 100, legendText(chart, i));
    }
    canvas.setOrigin(0, 0);
}

void drawHistogram(Canvas &canvas, const CompositionChart &chart)
{
    // The origin is the left end of the base line. Legend offsets differ from those in drawPie()
    // but land on the same client pixels: 20 + 228 and 120 + 128 are both 248.
    canvas.setOrigin(20, 220);
    for (int i = 0; i < chart.categoryCount; ++i) {
        canvas.setBrush(categoryColour(i));
        canvas.setPen(kBlack, 1);
        // `barScale` is negative, so bars rise from the base line. With a largest tally of 40 the
        // scale is -5, and a tally of 10 gives -50.
        const int height = roundHalfAway(chart.values[static_cast<std::size_t>(i + 1)] * chart.barScale);
        // The extra pixel on the right makes neighbouring bars share their border line.
        canvas.drawRectangle(i * chart.barWidth, 0, (i + 1) * chart.barWidth + 1, height + 1);
        canvas.drawRectangle(228, 24 * i - 200, 266, 24 * i - 184);
        canvas.drawText(280, 24 * i - 200, legendText(chart, i));
    }
    canvas.setOrigin(0, 0);
}

void paintChart(Canvas &canvas, const CompositionChart &chart, int chartLevel)
{
    clearChartArea(canvas);
    // An empty chart goes to drawPie() even in histogram mode, because the message is drawn there.
    if (chart.histogramShown && chart.categoryCount > 0)
        drawHistogram(canvas, chart);
    else
        drawPie(canvas, chart, chartLevel);
}

std::vector<std::string> chartTextLines(const CompositionChart &chart, int chartLevel)
{
    std::vector<std::string> lines;
    if (chart.categoryCount == 0) {
        lines.push_back(emptyChartMessage(chartLevel));
        return lines;
    }
    for (int i = 0; i < chart.categoryCount; ++i)
        lines.push_back(legendText(chart, i));
    return lines;
}

std::string chartTitle(const std::string &caption)
{
    std::size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls on
    // the first byte of the 81st character, so no character is split.
    for (std::size_t i = 0; i < caption.size(); ++i)
        if ((static_cast<unsigned char>(caption[i]) & 0xC0) != 0x80 && ++chars > 80)
            return caption.substr(0, i);
    return caption;
}

void ChartPrintout::printPage(Canvas &canvas, int)
{
    // The chart is held by reference and must outlive the print job; `values` must match
    // `histogramShown`.
    const CompositionChart &chart = chart_;
    const double px = canvas.dpiX(), py = canvas.dpiY();
    const double sx = page_.screenDpiX > 0 ? page_.screenDpiX : 96;
    const double sy = page_.screenDpiY > 0 ? page_.screenDpiY : 96;
    // Screen pixels to printer pixels.
    auto X = [&](double v) { return roundHalfAway(v * px / sx); };
    // At 300 dpi on paper and 96 on screen, 100 pixels become 312.5, rounded to 313.
    auto Y = [&](double v) { return roundHalfAway(v * py / sy); };
    // A printer coarser than the screen could round the pen width to 0; it is kept at one pixel or
    // more.
    const int pen = std::max(1, X(1));

    canvas.setOrigin(0, 0);
    canvas.setDefaultFont();
    canvas.setPen(kBlack, pen);
    // Measured in the default font, before Arial is set, so the heading positions do not depend on
    // the title's size.
    const int h = canvas.lineHeight();
    canvas.drawText(128, 2 * h, page_.path);
    canvas.setFont(FontSpec { "Arial", 18 });
    canvas.drawText(128, 4 * h, page_.title);
    canvas.setDefaultFont();
    canvas.drawText(128, 7 * h, page_.dateTime);
    const int y0 = 12 * h;

    if (chart.histogramShown) {
        // The base line lies 200 screen pixels below the heading, which leaves room for the
        // tallest bar.
        canvas.setOrigin(128, Y(200) + y0);
        const int bar = X(chart.barWidth);
        for (int i = 0; i < chart.categoryCount; ++i) {
            canvas.setBrush(categoryColour(i));
            canvas.setPen(kBlack, pen);
            const int height
                = roundHalfAway(chart.values[static_cast<std::size_t>(i + 1)] * chart.barScale * py / sy);
            canvas.drawRectangle(i * bar, 0, (i + 1) * bar + 1, height + 1);
            const int top = Y(100) + i * X(24);
            canvas.drawRectangle(0, top, X(38), Y(100) + X(16) + i * X(24));
            canvas.drawText(X(48), top, legendText(chart, i, true));
        }
    } else {
        // The centre is moved right by the radius, so the pie's left edge falls on the same
        // margin, 128, as the heading.
        const int r = X(100);
        canvas.setOrigin(128 + r, r + y0);
        for (int i = 0; i < chart.categoryCount; ++i) {
            canvas.setPen(categoryOutline(i), pen);
            canvas.setBrush(categoryColour(i));
            drawSlice(canvas, chart, i, r, X(100), Y(100));
            canvas.setPen(kBlack, pen);
            const int top = 2 * Y(100) + i * X(24);
            canvas.drawRectangle(-X(100), top, X(38) - X(100), X(216) + i * X(24));
            canvas.drawText(X(-48), top, legendText(chart, i, true));
        }
    }
    canvas.setOrigin(0, 0);
}

} // namespace tav
