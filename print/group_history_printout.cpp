#include "print/group_history_printout.h"

#include "print/page_layout.h"

namespace tav {
namespace {

// Seven lines of text and two of space: an entry starts on the same sheet only when all
// of it fits above the sheet's last line.
constexpr int kEntryLines = 9;

} // namespace

void GroupHistoryPrintout::beginDocument(int first, int last)
{
    first_ = first;
    last_ = last;
}

PageCount GroupHistoryPrintout::getPageCount()
{
    return { static_cast<int>(entries_.size()), true };
}

void GroupHistoryPrintout::printPage(Canvas &canvas, int)
{
    PageGrid grid(canvas);
    grid.setGridFont(arialFont(kSmallPoints));
    grid.line = kFirstLine;
    bool printed = false;
    for (const GroupHistoryEntry &e : entries_) {
        if (e.entryNo < first_ || e.entryNo > last_)
            continue;
        if (printed) {
            // Another entry follows: two lines of space, or the next sheet.
            if ((grid.line + kEntryLines) * grid.h() < grid.lpp() * grid.h())
                grid.line += 2;
            else if (!grid.newSheet())
                return;
        }
        printed = true;
        grid.ansiText(kLeftMargin, e.filePath);
        grid.line += 1;
        grid.setFont(arialFont(kLargePoints));
        grid.ansiText(kLeftMargin, e.title);
        grid.line += 2;
        grid.setFont(arialFont(kSmallPoints));
        grid.ansiText(kLeftMargin, "Index1 : " + e.index1);
        grid.line += 1;
        grid.ansiText(kLeftMargin, "Index2       : " + e.index2);
        grid.line += 1;
        grid.ansiText(kLeftMargin, "Index3  : " + e.index3);
        grid.line += 1;
        grid.ansiText(kLeftMargin, "Index4     : " + e.index4);
        grid.line += 1;
    }
}

} // namespace tav
