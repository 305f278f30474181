#include "print/page_layout.h"

#include "common/ansi.h"
#include "common/services.h"

#include <algorithm>

namespace tav {

int printPenWidth(const Canvas &canvas)
{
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
    return { n, n };
}

} // namespace tav
