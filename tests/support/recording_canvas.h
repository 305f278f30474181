#pragma once
// A canvas for tests that records what is drawn, page by page, and measures texts with a
// fixed width per character; and a printing service that prints through it.
#include "platform/printing.h"

#include <string>
#include <vector>

namespace tav::test {

struct DrawnItem
{
    enum Kind
    {
        Text,
        Line,
        Rectangle,
        Pie,
        Icon
    };
    Kind kind = Text;
    int page = 0; // from 0, counted by newPage
    int x1 = 0, y1 = 0; // text position or first corner, relative to the page (origin added)
    int x2 = 0, y2 = 0; // second corner or end point
    int rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0; // the radial points of a pie, relative to the origin
    std::string text;
    FontSpec font; // the font of a text
    Rgb pen;
    int penWidth = 0;
    Rgb brush;
    bool hollow = true;
};

class RecordingCanvas : public Canvas
{
public:
    int width = 4800; // A4-like page at 600 dpi
    int height = 6600;
    int resolutionX = 600;
    int resolutionY = 600;
    int charWidth = 10; // width of one character of any font
    int defaultLineHeight = 50;
    bool refuseNewPage = false;

    std::vector<DrawnItem> items;
    int pages = 1; // sheets started (the first one included)

    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    int dpiX() const override { return resolutionX; }
    int dpiY() const override { return resolutionY; }
    void setFont(const FontSpec &font) override { font_ = font; }
    void setDefaultFont() override { font_ = {}; }
    // The default font's line height, or the point size at the vertical resolution.
    int lineHeight() const override
    {
        return font_.face.empty() ? defaultLineHeight
                                  : static_cast<int>(font_.points * resolutionY / 72.0 + 0.5);
    }
    int textWidth(const std::string &text) const override
    {
        return static_cast<int>(utf8Length(text)) * charWidth;
    }
    void drawText(int x, int y, const std::string &text) override
    {
        DrawnItem item = base(DrawnItem::Text);
        item.x1 = x + ox_;
        item.y1 = y + oy_;
        item.text = text;
        item.font = font_;
        items.push_back(item);
    }
    void setPen(Rgb colour, int width) override { pen_ = colour, penWidth_ = width; }
    void setBrush(Rgb colour) override { brush_ = colour, hollow_ = false; }
    void setHollowBrush() override { hollow_ = true; }
    void setOrigin(int x, int y) override { ox_ = x, oy_ = y; }
    void drawLine(int x1, int y1, int x2, int y2) override { shape(DrawnItem::Line, x1, y1, x2, y2); }
    void drawRectangle(int l, int t, int r, int b) override { shape(DrawnItem::Rectangle, l, t, r, b); }
    void drawPie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override
    {
        shape(DrawnItem::Pie, l, t, r, b);
        items.back().rx1 = x1, items.back().ry1 = y1, items.back().rx2 = x2, items.back().ry2 = y2;
    }
    void drawIcon(int x, int y, CanvasIcon) override { shape(DrawnItem::Icon, x, y, x, y); }
    bool newPage() override
    {
        if (refuseNewPage)
            return false;
        ++pages;
        return true;
    }

    // The texts drawn, in order (of one page when page >= 0).
    std::vector<std::string> texts(int page = -1) const
    {
        std::vector<std::string> out;
        for (const auto &i : items)
            if (i.kind == DrawnItem::Text && (page < 0 || i.page == page))
                out.push_back(i.text);
        return out;
    }
    // The first text item equal to `text`, nullptr when none.
    const DrawnItem *findText(const std::string &text) const
    {
        for (const auto &i : items)
            if (i.kind == DrawnItem::Text && i.text == text)
                return &i;
        return nullptr;
    }

private:
    static std::size_t utf8Length(const std::string &s)
    {
        std::size_t n = 0;
        for (unsigned char c : s)
            n += (c & 0xC0) != 0x80;
        return n;
    }
    DrawnItem base(DrawnItem::Kind kind) const
    {
        DrawnItem item;
        item.kind = kind;
        item.page = pages - 1;
        item.pen = pen_;
        item.penWidth = penWidth_;
        item.brush = brush_;
        item.hollow = hollow_;
        return item;
    }
    void shape(DrawnItem::Kind kind, int x1, int y1, int x2, int y2)
    {
        DrawnItem item = base(kind);
        item.x1 = x1 + ox_, item.y1 = y1 + oy_, item.x2 = x2 + ox_, item.y2 = y2 + oy_;
        items.push_back(item);
    }

    FontSpec font_;
    Rgb pen_ = kBlack;
    int penWidth_ = 1;
    Rgb brush_ = kWhite;
    bool hollow_ = true;
    int ox_ = 0, oy_ = 0;
};

// Prints through a RecordingCanvas as the service does: the page range chosen in the print
// dialog is `first`..`last` (0, 0: all the pages the printout offers).
class RecordingPrintingService : public PrintingService
{
public:
    RecordingCanvas canvas;
    int first = 0, last = 0;
    PrintResult answer = PrintResult::Printed; // what print() answers after printing
    bool printNothing = false; // the user cancels the print dialog
    int setupCalls = 0;
    std::vector<PrinterKind> kinds;
    std::vector<std::string> jobTitles;
    std::vector<PageCount> pageCounts;

    void setupPrinter() override { ++setupCalls; }
    PrintResult print(PrinterKind kind, Printout &printout) override
    {
        kinds.push_back(kind);
        jobTitles.push_back(printout.jobTitle());
        PageCount count = printout.getPageCount();
        pageCounts.push_back(count);
        if (printNothing)
            return PrintResult::Cancelled;
        int from = first > 0 ? first : 1;
        int to = last > 0 ? last : count.pages;
        printout.beginDocument(from, to);
        for (int p = from;; ++p) {
            if (p > from && !canvas.newPage())
                return PrintResult::Failed;
            printout.printPage(canvas, p);
            if (p + 1 > to || !printout.hasNextPage(p + 1))
                break;
        }
        return answer;
    }
};

} // namespace tav::test
