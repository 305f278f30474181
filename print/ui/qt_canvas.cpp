/*
 * Turns canvas calls in whole device units into QPainter calls, taking page size, resolution and
 * text measures from the device rather than from whatever the painter draws on. The constructor
 * gives the painter a known font, pen and brush, and keeps its current transform as the base of
 * every origin. The current font is held beside the painter's own, so that measuring and drawing
 * text agree. Painter and device are held by reference and must outlive the canvas.
 */
#include "print/ui/qt_canvas.h"

#include "ui/text_convert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineF>
#include <QPaintDevice>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tav {

QFont qtFont(const FontSpec &wanted)
{
    QFont font;
    if (wanted.face.empty()) {
        font = QFont(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSizeF(10.0);
        return font;
    }
    font = QFont(utf8ToQString(wanted.face));
    // The hint only guides Qt's choice of a substitute when the named face is not installed.
    font.setStyleHint(wanted.face == "Times New Roman" ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(wanted.points > 0 ? wanted.points : 10.0);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    return font;
}

QtCanvas::QtCanvas(
    QPainter &painter, QPaintDevice &device, std::function<bool()> nextSheet, const QFont &defaultFont)
    : painter_(painter)
    , device_(device)
    , nextSheet_(std::move(nextSheet))
    , defaultFont_(defaultFont)
    , font_(defaultFont)
    , base_(painter.transform())
{
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, 1));
    painter_.setBrush(Qt::NoBrush);
}

int QtCanvas::pageWidth() const
{
    return device_.width();
}
int QtCanvas::pageHeight() const
{
    return device_.height();
}
int QtCanvas::dpiX() const
{
    return device_.logicalDpiX();
}
int QtCanvas::dpiY() const
{
    return device_.logicalDpiY();
}

void QtCanvas::setFont(const FontSpec &font)
{
    // With an empty face the size and styles of the request are ignored too.
    font_ = font.face.empty() ? defaultFont_ : qtFont(font);
    painter_.setFont(font_);
}

void QtCanvas::setDefaultFont()
{
    font_ = defaultFont_;
    painter_.setFont(font_);
}

int QtCanvas::lineHeight() const
{
    // The device is passed because metrics made without it would follow the screen's resolution.
    return QFontMetrics(font_, &device_).lineSpacing();
}

int QtCanvas::textWidth(const std::string &text) const
{
    return QFontMetrics(font_, &device_).horizontalAdvance(utf8ToQString(text));
}

void QtCanvas::drawText(int x, int y, const std::string &text)
{
    // The canvas places the top of the line; Qt draws on the baseline.
    painter_.drawText(x, y + QFontMetrics(font_, &device_).ascent(), utf8ToQString(text));
}

void QtCanvas::setPen(Rgb colour, int width)
{
    // Qt draws a pen of width 0 as a one-pixel line, so no outline has to be asked for explicitly.
    if (width <= 0) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(QColor(colour.r, colour.g, colour.b), width);
    // A non-cosmetic pen scales with the transform, so lines keep their proportion in a reduced
    // page picture.
    pen.setCosmetic(false);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
}

void QtCanvas::setBrush(Rgb colour)
{
    painter_.setBrush(QColor(colour.r, colour.g, colour.b));
}
void QtCanvas::setHollowBrush()
{
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::setOrigin(int x, int y)
{
    // Starting again from the base keeps origins from adding up: 10 then 20 gives 20, not 30.
    painter_.setTransform(base_);
    painter_.translate(x, y);
}

void QtCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    painter_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::drawRectangle(int left, int top, int right, int bottom)
{
    // The rectangle covers the pixels from its first corner up to, not including, the far
    // corner, whichever way the corners are given.
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1)
        return;
    painter_.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
}

void QtCanvas::drawPie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    const QRectF box(QPointF(left, top), QPointF(right, bottom));
    const QPointF centre = box.center();
    // Qt measures angles counter-clockwise as seen on the page, from three o'clock.
    const double from = QLineF(centre, QPointF(x1, y1)).angle();
    const double to = QLineF(centre, QPointF(x2, y2)).angle();
    // The pie runs counter-clockwise from the first point's direction to the second's. From 350 to
    // 20 degrees the difference is -330, which becomes 30; equal directions give 360, the whole
    // ellipse.
    double span = to - from;
    while (span <= 0)
        span += 360.0;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    // Qt takes sixteenths of a degree, so a span of 30 degrees is passed as 480.
    painter_.drawPie(box, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
    painter_.restore();
}

void QtCanvas::drawIcon(int x, int y, CanvasIcon)
{
    // The icon's 32 screen pixels, at the device's resolution.
    const int size = std::max(1, 32 * dpiX() / 96);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The picture is scaled into the square, whose side at 300 dots per inch is 32 * 300 / 96 =
    // 100.
    painter_.drawPixmap(QRect(x, y, size, size), icon.pixmap(64, 64));
}

bool QtCanvas::newPage()
{
    // Without a callback there is no further sheet, and the caller must stop drawing.
    if (!nextSheet_ || !nextSheet_())
        return false;
    // A new sheet keeps the drawing state: the font is selected again for the device.
    painter_.setFont(font_);
    return true;
}

} // namespace tav
