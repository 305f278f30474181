#include "print/card_printouts.h"

#include "common/ansi.h"
#include "print/page_layout.h"

#include <algorithm>

namespace tav {
namespace {

const char *const kIndexLabels[4] = { "Index1 :", "Index2 :", "Index3 :", "Index4 :" };
const int kIndexFields[4] = { FieldIndex1, FieldIndex2, FieldIndex3, FieldIndex4 };

// The width a title of the complete and partial printouts fits in: the sheet's, less the
// left margin on both sides, as for the free texts.
int titleWidth(const Canvas &canvas)
{
    return canvas.pageWidth() - 2 * kLeftMargin;
}

// The lines of the grid that the second line of a card's title takes in the partial
// printout (0 when the title fits on one line), measured in Arial 18 points.
int partialTitleExtra(PageGrid &grid, const CardRecord &card, const FontSpec &gridFont)
{
    Canvas &canvas = grid.canvas();
    grid.setFont(arialFont(kLargePoints));
    const bool wraps = !titleLines(canvas, fieldView(card, FieldTitle), titleWidth(canvas)).second.empty();
    const int below = std::max(1, canvas.lineHeight());
    grid.setFont(gridFont);
    return wraps ? (below + grid.h() - 1) / grid.h() : 0;
}

// "label" + the card's field, at x on line L.
void labelled(PageGrid &grid, int x, const std::string &label, const CardRecord &card, int field)
{
    grid.utf8Text(x, label + ansiToUtf8(fieldView(card, field)));
}

} // namespace

void printFramedText(PageGrid &grid, const std::string &label, std::string_view text)
{
    Canvas &canvas = grid.canvas();
    // A frame that ended on the sheet's last line left the sheet to this text.
    if (grid.line >= grid.lpp())
        grid.newSheet();
    grid.line += 2;
    if (grid.line >= grid.lpp() - 3)
        grid.newSheet();
    grid.utf8Text(kLeftMargin, label);
    grid.line += 2;
    if (grid.line >= grid.lpp())
        grid.newSheet();

    const int right = canvas.pageWidth() - 120;
    const int width = canvas.pageWidth() - 256;
    std::size_t pos = 0;
    bool more = true; // an empty text still has its one empty line
    bool freshSheet = false;
    while (!grid.stopped()) {
        const int top = grid.line - 1;
        // A frame on a new sheet takes at least one line, so that a tiny sheet still moves on.
        while (more && (grid.line < grid.lpp() - 1 || freshSheet)) {
            freshSheet = false;
            std::size_t end = text.find('\r', pos);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view rest = text.substr(pos, end - pos);
            const LineCut cut = cutToWidth(canvas, rest, width);
            grid.ansiText(kLeftMargin, rest.substr(0, cut.length));
            if (cut.next < rest.size()) {
                pos += cut.next;
            } else if (end < text.size()) {
                pos = end + 1;
                if (pos < text.size() && text[pos] == '\n')
                    ++pos;
            } else {
                more = false;
            }
            ++grid.line;
        }
        ++grid.line;
        canvas.setPen(kBlack, printPenWidth(canvas));
        canvas.setHollowBrush();
        if (!grid.stopped())
            canvas.drawRectangle(104, grid.y(top), right, grid.y(grid.line));
        // A sheet is ended only for text that remains: a frame that ends on the last line
        // of the card's last sheet leaves no blank sheet after it.
        if (grid.line < grid.lpp() || !more)
            break;
        grid.newSheet();
        freshSheet = true;
    }
}

PageCount CompletePrintout::getPageCount()
{
    return { levelCardCount(cards_), true };
}

void CompletePrintout::printPage(Canvas &canvas, int page)
{
    CardRecord *card = cursor_.seek(page);
    if (!card)
        return;
    PageGrid grid(canvas);
    grid.setGridFont(defaultFont());
    grid.line = kFirstLine;

    grid.ansiText(kLeftMargin, fieldView(*card, FieldNumber));
    grid.line += 2;
    grid.setFont(arialFont(kLargePoints));
    // A title wider than the sheet takes a second line, and what follows moves down.
    const int titleExtra = grid.titleText(kLeftMargin, fieldView(*card, FieldTitle), titleWidth(canvas));
    grid.setFont(defaultFont());
    grid.line += 3 + titleExtra;
    for (int i = 0; i < 4; ++i) {
        labelled(grid, kLeftMargin, std::string(kIndexLabels[i]) + " ", *card, kIndexFields[i]);
        grid.line += 2;
    }
    labelled(grid, kLeftMargin, "Créateur : ", *card, FieldCreator);
    grid.line += 2;
    labelled(grid, kLeftMargin, "Niveau : ", *card, FieldBrevetLevel);
    grid.line += 2;
    labelled(grid, kLeftMargin, "Année : ", *card, FieldYear);
    grid.line += 2;
    labelled(grid, kLeftMargin, "Cote : ", *card, FieldClassCode);
    grid.line += 2;
    grid.utf8Text(kLeftMargin, "Offreurs : ");
    grid.line += 2;
    for (const std::string &name : cardOfferers(*card)) {
        grid.ansiText(2 * kLeftMargin, name);
        if (++grid.line >= grid.lpp())
            grid.newSheet();
    }

    // A card without a record (or without a history file) prints empty texts, never the
    // texts of the card printed before it.
    const auto [methods, tests] = freeTexts_ ? freeTexts_(*card) : std::pair<std::string, std::string>();
    printFramedText(grid, "Modalités d'apprentissage :", methods);
    printFramedText(grid, "Epreuves validant le brevet :", tests);
}

PartialPrintout::PartialPrintout(
    CardList &cards, PartialOptions options, std::vector<std::string> historyLines)
    : cards_(cards)
    , options_(options)
    , historyLines_(std::move(historyLines))
{ }

void PartialPrintout::beginDocument(int first, int last)
{
    first_ = first;
    last_ = last;
}

PageCount PartialPrintout::getPageCount()
{
    return { levelCardCount(cards_), true };
}

void PartialPrintout::printPage(Canvas &canvas, int)
{
    PageGrid grid(canvas);
    const FontSpec small = arialFont(kSmallPoints);
    grid.setGridFont(small);
    grid.line = kFirstLine;

    if (options_.withHistory) {
        grid.setFont(arialFont(kLargePoints));
        grid.utf8Text(kLeftMargin, "Historique");
        grid.setFont(small);
        grid.line += 2;
        // A history longer than a sheet goes on at the top of the next one.
        for (const std::string &line : historyLines_) {
            grid.ansiText(kLeftMargin, line);
            grid.advance();
        }
        grid.line += 2;
        if ((10 + grid.line) >= grid.lpp())
            grid.newSheet();
    }

    LevelCursor cursor(cards_);
    const int lineEnd = kLeftMargin + 400;
    for (int rank = first_; rank <= last_ && !grid.stopped(); ++rank) {
        const CardRecord *card = cursor.seek(rank);
        if (!card)
            break;
        grid.ansiText(kLeftMargin, fieldView(*card, FieldNumber));
        grid.line += 1;
        grid.setFont(arialFont(kLargePoints));
        const int titleExtra = grid.titleText(kLeftMargin, fieldView(*card, FieldTitle), titleWidth(canvas));
        grid.setFont(small);
        grid.line += 2 + titleExtra;
        for (int i = 0; i < 4; ++i) {
            labelled(grid, kLeftMargin, std::string(kIndexLabels[i]) + " ", *card, kIndexFields[i]);
            grid.line += 1;
        }
        std::string cote = "Cote : " + ansiToUtf8(fieldView(*card, FieldClassCode)) + std::string(14, ' ');
        if (options_.withName)
            cote += "Breveté : " + ansiToUtf8(fieldView(*card, FieldObtainedBy));
        grid.utf8Text(kLeftMargin, cote);
        grid.line += 2;
        canvas.setPen(kBlack, printPenWidth(canvas));
        canvas.drawLine(kLeftMargin, grid.y(grid.line), lineEnd, grid.y(grid.line));
        if (rank < last_) {
            // The next card takes ten lines, and two more when its title needs two lines.
            const CardRecord *next = cursor.seek(rank + 1);
            const int nextExtra = next ? partialTitleExtra(grid, *next, small) : 0;
            if ((10 + nextExtra + grid.line) * grid.h() < grid.lpp() * grid.h())
                grid.line += 1;
            else
                grid.newSheet();
        }
    }
}

} // namespace tav
