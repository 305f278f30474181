#pragma once
// The canvas of a Qt paint device (a printer, a PDF file, the pages of a print preview, a
// widget's paint event):
// QPainter drawing with fonts at the device's resolution and pens of explicit widths.
#include "platform/canvas.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <functional>

class QPaintDevice;

namespace tav {

// The font a FontSpec names; an empty face is the printer's default font (a typewriter
// face of 10 points, the usual font of a page printer).
QFont qtFont(const FontSpec &wanted);

class QtCanvas : public Canvas
{
public:
    // Draws with `painter` on `device`; `nextSheet` ends the sheet and starts the next one,
    // answering false when the job can no longer go on (a widget has a single sheet: none).
    // `defaultFont` is the font of an empty face: the printer's default font, or a widget's own.
    // The page's size, resolution and text measures are those of `device`; the painter may
    // draw elsewhere (a preview's picture of the page), through the transform it had when
    // the canvas was made, which every origin of the canvas keeps.
    QtCanvas(QPainter &painter, QPaintDevice &device, std::function<bool()> nextSheet,
        const QFont &defaultFont = qtFont({}));

    int pageWidth() const override;
    int pageHeight() const override;
    int dpiX() const override;
    int dpiY() const override;
    void setFont(const FontSpec &font) override;
    void setDefaultFont() override;
    int lineHeight() const override;
    int textWidth(const std::string &text) const override;
    void drawText(int x, int y, const std::string &text) override;
    void setPen(Rgb colour, int width) override;
    void setBrush(Rgb colour) override;
    void setHollowBrush() override;
    void setOrigin(int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRectangle(int left, int top, int right, int bottom) override;
    void drawPie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) override;
    void drawIcon(int x, int y, CanvasIcon icon) override;
    bool newPage() override;

private:
    QPainter &painter_;
    QPaintDevice &device_;
    std::function<bool()> nextSheet_;
    QFont defaultFont_;
    QFont font_;
    QTransform base_;
};

} // namespace tav
