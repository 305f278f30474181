#pragma once
// A surface that printouts and charts draw on: a printer's page, a PDF page, a widget or,
// in tests, a recording. Coordinates are device pixels of the surface, y growing downwards,
// relative to the current origin. Texts are UTF-8 (record texts are converted from
// Windows-1252 by the caller, see common/ansi.h).
#include <cstdint>
#include <string>

namespace tav {

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb kBlack { 0, 0, 0 };
inline constexpr Rgb kWhite { 255, 255, 255 };

// A font by face ("Arial", "Times New Roman"), size in points and style. An empty face is
// the surface's default font (on a printer: the printer's default font).
struct FontSpec
{
    std::string face;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

enum class CanvasIcon
{
    Exclamation
};

class Canvas
{
public:
    virtual ~Canvas() = default;

    // Size of the drawable page and resolution, in device pixels and pixels per inch.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    // Fonts: sizes in points are converted to the surface's resolution.
    virtual void setFont(const FontSpec &font) = 0;
    virtual void setDefaultFont() = 0;
    // Height of a line of the current font (ascent + descent + leading), in device pixels.
    virtual int lineHeight() const = 0;
    virtual int textWidth(const std::string &text) const = 0;
    // Draws a text with the top of its line at y.
    virtual void drawText(int x, int y, const std::string &text) = 0;

    // Pens have an explicit width in device pixels (0 = no outline); brushes are solid
    // (hollow = no fill).
    virtual void setPen(Rgb colour, int width) = 0;
    virtual void setBrush(Rgb colour) = 0;
    virtual void setHollowBrush() = 0;

    // Moves the origin of the coordinates to (x, y) of the page.
    virtual void setOrigin(int x, int y) = 0;

    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    // A rectangle between two corners, outlined with the pen and filled with the brush.
    virtual void drawRectangle(int left, int top, int right, int bottom) = 0;
    // A pie slice of the ellipse bounded by the rectangle, from the radial through (x1, y1)
    // counter-clockwise (as seen on the screen) to the radial through (x2, y2).
    virtual void drawPie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) = 0;
    virtual void drawIcon(int x, int y, CanvasIcon icon) = 0;

    // Ends the current sheet and starts the next one (printers and PDF files; a widget or a
    // single-page surface ignores it). Answers false when the job can no longer go on
    // (cancelled or failed).
    virtual bool newPage() = 0;
};

} // namespace tav
