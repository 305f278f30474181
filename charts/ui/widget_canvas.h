#pragma once
// The canvas of a widget's paint event: draws with the widget's QPainter, in pixels of the
// widget, with the widget's font as the default font.
#include "platform/canvas.h"

#include <QFont>

class QPainter;
class QWidget;

namespace tav {

class WidgetCanvas : public Canvas
{
public:
    WidgetCanvas(QPainter &painter, const QWidget &widget);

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
    bool newPage() override { return true; }

private:
    QPainter &painter_;
    const QWidget &widget_;
    QFont font_;
    int ox_ = 0;
    int oy_ = 0;
};

} // namespace tav
