#pragma once
// Page conventions shared by every printout, and the helpers that apply them.
//
// All positions are device pixels of the printer's page (its printable area), as the
// Canvas gives them. Text starts at x = kLeftMargin. A printout chooses the font of its
// line grid; a line's height h is the height of a line of that font, the sheet holds
// LPP = pageHeight div h lines, line n is drawn at y = n x h, and the first line of a
// sheet is line kFirstLine.
//
// Texts of records are Windows-1252; the helpers that take `ansi` texts convert them for
// the canvas (which draws UTF-8). Program texts written in the sources are UTF-8.
//
// A PageGrid stops drawing once the canvas refuses a new sheet (the job was cancelled or
// failed): printouts can go on calling it and simply end their page loop when `stopped()`.
#include "platform/canvas.h"
#include "platform/platform.h"

#include <string>
#include <string_view>

namespace tav {

inline constexpr int kLeftMargin = 128;
inline constexpr int kFirstLine = 2;

// The program's three font sizes (12/48, 12/64 and 12/96 inch).
inline constexpr double kLargePoints = 18.0;
inline constexpr double kMediumPoints = 13.5;
inline constexpr double kSmallPoints = 9.0;

inline FontSpec arialFont(double points, bool bold = false)
{
    return FontSpec { "Arial", points, bold, false, false };
}
inline FontSpec timesItalicFont(double points)
{
    return FontSpec { "Times New Roman", points, false, true, false };
}
// The printer's default font (an empty face).
inline FontSpec defaultFont()
{
    return FontSpec {};
}

// Width of the pens of the printouts: about a quarter of a millimetre at the canvas's
// resolution (a one-pixel pen would be a hairline on a 1200 dpi printer).
int printPenWidth(const Canvas &canvas);

// The date-and-time line of the printouts ("Lundi 3 Mars 1997    14 h 5"), UTF-8.
std::string printDateTimeText(Platform &platform);

// A sheet's line grid and the current line L.
class PageGrid
{
public:
    explicit PageGrid(Canvas &canvas)
        : canvas_(canvas)
    { }

    Canvas &canvas() { return canvas_; }

    // Selects the font of the line grid and measures h and LPP with it; L is unchanged.
    void setGridFont(const FontSpec &font);
    // Selects a font for the texts that follow, without changing the grid.
    void setFont(const FontSpec &font);

    int h() const { return h_; }
    int lpp() const { return lpp_; }
    int y(int line) const { return line * h_; }

    int line = kFirstLine;

    // Draws a text at (x, line L); `ansi` is Windows-1252, `utf8` is a program text.
    void ansiText(int x, std::string_view ansi) { ansiTextAt(x, line, ansi); }
    void utf8Text(int x, std::string_view utf8) { utf8TextAt(x, line, utf8); }
    void ansiTextAt(int x, int line, std::string_view ansi);
    void utf8TextAt(int x, int line, std::string_view utf8);
    // Draws a title at (x, line L) on the current font within `width` (titleLines): a title
    // that does not fit goes on one line of that font lower. Answers the lines of the grid
    // the second line takes (0 for a title of one line); L is unchanged.
    int titleText(int x, std::string_view ansi, int width);

    // Ends the sheet and goes on at line 2 of the next one, with the grid font selected
    // again. Answers false (and stops the grid) when the canvas refuses the new sheet.
    bool newSheet();
    // Advances one line, going on at line 2 of the next sheet when the next line would be
    // the sheet's last (L + 1 = LPP).
    void advance();
    // Whether the job can no longer go on: nothing more is drawn.
    bool stopped() const { return stopped_; }

private:
    Canvas &canvas_;
    FontSpec gridFont_;
    int h_ = 1;
    int lpp_ = 1;
    bool stopped_ = false;
};

// The longest head of `ansi` whose width fits `width` on the canvas's current font, for the
// wrapping of texts: cut after the last blank that makes it fit (the blank itself is
// dropped: `next` is the position after it); a head without a fitting blank is cut at the
// width, one character at least, and `next` is the position after the cut.
struct LineCut
{
    std::size_t length = 0; // characters printed
    std::size_t next = 0; // where the rest of the line starts
};
LineCut cutToWidth(const Canvas &canvas, std::string_view ansi, int width);

// `ansi` cut to fit `width` on the canvas's current font, ended by "…" when it had to be
// cut; the whole text when it fits.
std::string cutWithEllipsis(const Canvas &canvas, std::string_view ansi, int width);

// A title laid out on at most two lines of `width` on the canvas's current font: the whole
// title on the first line when it fits; otherwise cut at the last blank that fits
// (cutToWidth), the rest on the second line, itself ended by "…" when it does not fit
// either. Windows-1252 texts; `second` is empty for a title of one line.
struct TitleLines
{
    std::string first;
    std::string second;
};
TitleLines titleLines(const Canvas &canvas, std::string_view ansi, int width);

} // namespace tav
