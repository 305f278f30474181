/*
 * Places the cards of the current selection at fixed positions, four quarters to a sheet or labels
 * in rows and columns. Both printouts take a range of card ranks in beginDocument and fetch each
 * card through a LevelCursor. QuarterPrintout fills one sheet per printPage call and carries next_
 * from call to call, while LabelPrintout prints its whole range in one call and opens further
 * sheets itself.
 */
#include "print/sheet_printouts.h"

#include "common/ansi.h"
#include "print/page_layout.h"

#include <algorithm>
#include <cmath>

namespace tav {

int tenthsOfMmToPixels(int tenths, int dpi)
{
    // An inch is 254 tenths of a millimetre. The product is a double, so it cannot overflow an
    // int: 128 tenths at 600 dpi is 302.36, hence 302 pixels.
    return static_cast<int>(std::lround(static_cast<double>(tenths) * dpi / 254.0));
}

QuarterPrintout::QuarterPrintout(CardList &cards)
    : cards_(cards)
    , cursor_(cards)
{ }

void QuarterPrintout::beginDocument(int first, int last)
{
    first_ = first;
    last_ = last;
    next_ = first;
}

PageCount QuarterPrintout::getPageCount()
{
    // Counts cards, not sheets, because the chosen range is used as card ranks.
    return { levelCardCount(cards_), true };
}

void QuarterPrintout::printPage(Canvas &canvas, int)
{
    const int w = canvas.pageWidth();
    const int hPage = canvas.pageHeight();
    canvas.setPen(kBlack, printPenWidth(canvas));
    canvas.drawLine(0, hPage / 2, w, hPage / 2);
    canvas.drawLine(w / 2, 0, w / 2, hPage);

    PageGrid grid(canvas);
    grid.setGridFont(arialFont(kSmallPoints));
    static const char *const indexLabels[4] = { "Index1 : ", "Index2 : ", "Index3 : ", "Index4 : " };
    static const int indexFields[4] = { FieldIndex1, FieldIndex2, FieldIndex3, FieldIndex4 };

    for (int q = 0; q < 4 && next_ <= last_; ++q) {
        const CardRecord *card = cursor_.seek(next_);
        // Moves on even when no card was found: that quarter stays blank and hasNextPage still
        // comes to an end.
        ++next_;
        if (!card)
            continue;
        const int x = (q % 2 == 0) ? 64 : w / 2 + 64;
        grid.line = (grid.lpp() / 2) * (q / 2) + kFirstLine;
        grid.ansiText(x, fieldView(*card, FieldNumber));
        grid.line += 3;
        // The title stays inside its quarter: a long one goes on the free line under it.
        grid.titleText(x, fieldView(*card, FieldTitle), w / 2 - 2 * 64);
        grid.line += 2;
        for (int i = 0; i < 4; ++i) {
            grid.utf8Text(x, indexLabels[i] + ansiToUtf8(fieldView(*card, indexFields[i])));
            grid.line += 2;
        }
        grid.utf8Text(x, "Cote : " + ansiToUtf8(fieldView(*card, FieldClassCode)));
        grid.line += 2;
        grid.utf8Text(x, "Offreurs : ");
        grid.line += 2;
        int printed = 0;
        for (const std::string &name : cardOfferers(*card)) {
            if (printed == kMaxOfferers)
                break;
            grid.ansiText(x + kLeftMargin, name);
            ++grid.line;
            ++printed;
        }
        if (printed == kMaxOfferers)
            grid.utf8Text(x + kLeftMargin, "...");
    }
}

void LabelPrintout::beginDocument(int first, int last)
{
    first_ = first;
    last_ = last;
}

PageCount LabelPrintout::getPageCount()
{
    return { levelCardCount(cards_), true };
}

void LabelPrintout::printPage(Canvas &canvas, int)
{
    const HeaderRecord *header = cards_.header.get();
    if (!header)
        return;
    // A grid needs one label per row at least; a file may still hold 0 (or less).
    const int perLine = std::max<int>(1, header->labelsPerLine);
    const int pitchX = header->labelPitchX;
    const int pitchY = header->labelPitchY;
    const FontSpec font = arialFont(kMediumPoints, true);
    canvas.setFont(font);
    const int dpiX = canvas.dpiX();
    const int dpiY = canvas.dpiY();
    // The printable height in tenths of millimetre.
    const long long pageTenths = static_cast<long long>(canvas.pageHeight()) * 254 / std::max(1, dpiY);

    LevelCursor cursor(cards_);
    int n = 0;
    for (int rank = first_; rank <= last_; ++rank) {
        const CardRecord *card = cursor.seek(rank);
        if (!card)
            break;
        // In tenths of a millimetre, from the label's index on this sheet: with 3 per row and a
        // pitch of 700, n = 4 is in column 1, at x = 828.
        const int x = (n % perLine) * pitchX + 128;
        const int y = (n / perLine) * pitchY + 128;
        canvas.drawText(tenthsOfMmToPixels(x, dpiX), tenthsOfMmToPixels(y, dpiY),
            ansiToUtf8(fieldView(*card, FieldClassCode)));
        ++n;
        // Tests the row of the next label, and not after the last rank, so no blank sheet ends the
        // job. With 2 per row, a pitch of 400 and a height of 2800, row 7 would start at 2928, so
        // a sheet takes 14 labels. The wide type keeps the product from overflowing.
        if (rank < last_ && static_cast<long long>(n / perLine) * pitchY + 128 >= pageTenths) {
            if (!canvas.newPage())
                return;
            n = 0;
            // Selected again so that the new sheet does not depend on newPage keeping the font.
            canvas.setFont(font);
        }
    }
}

} // namespace tav
