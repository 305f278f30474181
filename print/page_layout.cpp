/*
 * Turns a canvas that draws at pixel positions into sheets of numbered text lines, and cuts texts
 * to a width. setGridFont comes first, as it sets the line height and lines per sheet that drawing
 * and advance rely on; setFont changes only the look. Printouts move the current line directly or
 * through advance, and a refused sheet sets a flag that silences later drawing. The cutting
 * functions measure with the canvas's current font, so it must be selected before they are called.
 */
#include "print/page_layout.h"

#include "common/ansi.h"
#include "common/services.h"

#include <algorithm>

namespace tav {

int printPenWidth(const Canvas &canvas)
{
    // Adding 50 rounds to the nearest pixel: 600 dpi gives 6, 72 dpi gives 1. The minimum keeps a
    // pen of one pixel below 50 dpi.
    return std::max(1, (canvas.dpiX() + 50) / 100);
}

std::string printDateTimeText(Platform &platform)
{
    return ansiToUtf8(dateTimeText(platform.today(), platform.now()));
}

void PageGrid::setGridFont(const FontSpec &font)
{
    gridFont_ = font;
    setFont(font);
    h_ = std::max(1, canvas_.lineHeight());
    lpp_ = std::max(1, canvas_.pageHeight() / h_);
}

void PageGrid::setFont(const FontSpec &font)
{
    if (font.face.empty())
        canvas_.setDefaultFont();
    else
        canvas_.setFont(font);
}

void PageGrid::ansiTextAt(int x, int at, std::string_view ansi)
{
    if (!stopped_ && !ansi.empty())
        canvas_.drawText(x, at * h_, ansiToUtf8(ansi));
}

void PageGrid::utf8TextAt(int x, int at, std::string_view utf8)
{
    if (!stopped_ && !utf8.empty())
        canvas_.drawText(x, at * h_, std::string(utf8));
}

int PageGrid::titleText(int x, std::string_view ansi, int width)
{
    const TitleLines lines = titleLines(canvas_, ansi, width);
    ansiText(x, lines.first);
    if (lines.second.empty())
        return 0;
    const int below = std::max(1, canvas_.lineHeight());
    if (!stopped_)
        canvas_.drawText(x, line * h_ + below, ansiToUtf8(lines.second));
    // Rounded up to whole grid lines: with h_ at 20, a font line of 30 pixels takes (30 + 19) / 20
    // = 2.
    return (below + h_ - 1) / h_;
}

bool PageGrid::newSheet()
{
    line = kFirstLine;
    if (stopped_)
        return false;
    if (!canvas_.newPage()) {
        stopped_ = true;
        return false;
    }
    setFont(gridFont_);
    return true;
}

void PageGrid::advance()
{
    if (line + 1 >= lpp_)
        newSheet();
    else
        ++line;
}

LineCut cutToWidth(const Canvas &canvas, std::string_view ansi, int width)
{
    auto fits = [&](std::size_t n) { return canvas.textWidth(ansiToUtf8(ansi.substr(0, n))) <= width; };
    if (fits(ansi.size()))
        return { ansi.size(), ansi.size() };
    // The longest fitting head: widths grow with the length.
    std::size_t lo = 0, hi = ansi.size(); // fits(lo), !fits(hi)
    // Afterwards ansi[lo] is the first character that does not fit. The search for a blank starts
    // there, so "abc def" with room for three characters is cut after "abc", with next at 4.
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    // The last blank at or before the end of the fitting head.
    for (std::size_t b = lo + 1; b-- > 0;)
        if (ansi[b] == ' ')
            return { b, b + 1 };
    // One word wider than the line: cut it at the width.
    std::size_t n = std::max<std::size_t>(lo, 1);
    // One character is taken even if none fits; otherwise next would not move and a caller looping
    // over the rest would not end.
    return { n, n };
}

std::string cutWithEllipsis(const Canvas &canvas, std::string_view ansi, int width)
{
    if (canvas.textWidth(ansiToUtf8(ansi)) <= width)
        return std::string(ansi);
    constexpr char kEllipsis = '\x85'; // "…" in Windows-1252
    auto fits = [&](std::size_t n) {
        return canvas.textWidth(ansiToUtf8(std::string(ansi.substr(0, n)) + kEllipsis)) <= width;
    };
    // The longest head that fits with the ellipsis: widths grow with the length.
    std::size_t lo = 0, hi = ansi.size(); // fits(lo) is taken for granted, !fits(hi)
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    std::string head(ansi.substr(0, lo));
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    return head + kEllipsis;
}

TitleLines titleLines(const Canvas &canvas, std::string_view ansi, int width)
{
    const LineCut cut = cutToWidth(canvas, ansi, width);
    // Also reached when the blank dropped at the cut was the title's last character: no second
    // line is needed.
    if (cut.next >= ansi.size())
        return { std::string(ansi.substr(0, cut.length)), {} };
    return { std::string(ansi.substr(0, cut.length)), cutWithEllipsis(canvas, ansi.substr(cut.next), width) };
}

} // namespace tav
