/*
 * Implements the canvas operations on a QPainter for one widget, in widget pixels. Pen, brush and
 * font stay set on the painter until changed, and font_ mirrors the painter's font so that text
 * can be measured with the same metrics it is drawn with. setOrigin stores an offset that each
 * drawing method adds itself; the painter's own transformation is left alone. The painter and the
 * widget are held by reference and must outlive the canvas.
 */
#include "charts/ui/widget_canvas.h"

#include "app/text_convert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tav {
namespace {

QColor qColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// The angle of a point seen from a centre, in degrees counter-clockwise from three
// o'clock as the screen shows it (y grows downwards).
double screenAngle(double cx, double cy, double x, double y)
{
    // The y difference is reversed because y grows downwards: from centre (50, 50) the point (50,
    // 0) gives atan2(50, 0), which is 90 degrees. Results lie between -180 and 180.
    return std::atan2(cy - y, x - cx) * 180.0 / 3.14159265358979323846;
}

} // namespace

WidgetCanvas::WidgetCanvas(QPainter &painter, const QWidget &widget)
    : painter_(painter)
    , widget_(widget)
    , font_(widget.font())
{
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, 1));
    painter_.setBrush(Qt::NoBrush);
}

int WidgetCanvas::pageWidth() const
{
    return widget_.width();
}

int WidgetCanvas::pageHeight() const
{
    return widget_.height();
}

int WidgetCanvas::dpiX() const
{
    return widget_.logicalDpiX();
}

int WidgetCanvas::dpiY() const
{
    return widget_.logicalDpiY();
}

void WidgetCanvas::setFont(const FontSpec &font)
{
    if (font.face.empty()) {
        setDefaultFont();
        return;
    }
    QFont f(utf8ToQString(font.face));
    // A size of zero or less falls back to 10 points, since Qt accepts only positive point sizes.
    f.setPointSizeF(font.points > 0 ? font.points : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    font_ = f;
    painter_.setFont(font_);
}

void WidgetCanvas::setDefaultFont()
{
    font_ = widget_.font();
    painter_.setFont(font_);
}

int WidgetCanvas::lineHeight() const
{
    return QFontMetrics(font_, &widget_).lineSpacing();
}

int WidgetCanvas::textWidth(const std::string &text) const
{
    return QFontMetrics(font_, &widget_).horizontalAdvance(utf8ToQString(text));
}

void WidgetCanvas::drawText(int x, int y, const std::string &text)
{
    const QFontMetrics metrics(font_, &widget_);
    // QPainter places text by its baseline, while y here is the top of the line; adding the ascent
    // converts one to the other.
    painter_.drawText(x + ox_, y + oy_ + metrics.ascent(), utf8ToQString(text));
}

void WidgetCanvas::setPen(Rgb colour, int width)
{
    // A width of 0 means no outline here, whereas a QPen of width 0 would still draw a one-pixel
    // cosmetic line.
    if (width <= 0) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(qColor(colour), width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
}

void WidgetCanvas::setBrush(Rgb colour)
{
    painter_.setBrush(qColor(colour));
}

void WidgetCanvas::setHollowBrush()
{
    painter_.setBrush(Qt::NoBrush);
}

void WidgetCanvas::setOrigin(int x, int y)
{
    ox_ = x;
    oy_ = y;
}

void WidgetCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    painter_.drawLine(x1 + ox_, y1 + oy_, x2 + ox_, y2 + oy_);
}

void WidgetCanvas::drawRectangle(int left, int top, int right, int bottom)
{
    // The rectangle covers the pixels from its first corner up to, not including, the far
    // corner, whichever way the corners are given.
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1)
        return;
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, hence
    // the -1: left 10 and right 20 give width 9 and paint the columns 10 to 19.
    painter_.drawRect(QRect(l + ox_, t + oy_, r - l - 1, b - t - 1));
}

void WidgetCanvas::drawPie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double start = screenAngle(cx, cy, x1, y1);
    // The span runs counter-clockwise from the first radial to the second. Start 90 and end 0 give
    // -90, which the loop below turns into 270.
    double span = screenAngle(cx, cy, x2, y2) - start;
    while (span <= 0)
        span += 360; // the same radial twice: the whole ellipse
    while (span > 360)
        span -= 360;
    // The save and restore confine antialiasing to the pie, so lines and rectangles drawn later
    // keep their render hints.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    // Qt takes angles in sixteenths of a degree: a quarter circle of 90 degrees is passed as 1440.
    // The origin is added only here, as the angles do not depend on it.
    painter_.drawPie(QRectF(l + ox_, t + oy_, r - l, b - t), static_cast<int>(std::lround(start * 16)),
        static_cast<int>(std::lround(span * 16)));
    painter_.restore();
}

void WidgetCanvas::drawIcon(int x, int y, CanvasIcon)
{
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &widget_);
    painter_.drawPixmap(x + ox_, y + oy_, icon.pixmap(32, 32));
}

} // namespace tav
