/*
 * Prints two histories, each in one printPage call: a heading, the date and time, then the entries
 * line by line through PageGrid, whose advance opens a new sheet when one is full. The student
 * printout goes over its entries in separate passes for validated and prepared brevets, told apart
 * by a zero validatedYear. searchHistoryLines pairs the texts of historyTexts with a flag for
 * level lines, and the search printout sets those in italics. Neither printout checks for a
 * refused sheet, since the grid then ignores further drawing.
 */
#include "print/history_printouts.h"

#include "cards/card_record.h"
#include "common/ansi.h"
#include "common/services.h"
#include "print/page_layout.h"
#include "search/history_texts.h"

namespace tav {

StudentHistoryPrintout::StudentHistoryPrintout(
    Platform &platform, std::string studentFile, const std::list<StudentHistoryEntry> &entries, bool printAll)
    : platform_(platform)
    , studentFile_(std::move(studentFile))
    , entries_(entries)
    , printAll_(printAll)
{ }

void StudentHistoryPrintout::printPage(Canvas &canvas, int)
{
    PageGrid grid(canvas);
    // The grid is measured with the default font, so the line height stays that of the body text
    // under the larger headings; the extra lines added after a heading leave room for it.
    grid.setGridFont(defaultFont());
    grid.line = kFirstLine;
    grid.setFont(arialFont(kLargePoints));
    grid.utf8Text(kLeftMargin, "Historique Elève " + ansiToUtf8(studentFile_));
    grid.setFont(defaultFont());
    grid.line += 3;
    grid.utf8Text(kLeftMargin, printDateTimeText(platform_));
    grid.line += 3;

    // Each true comparison adds 1: five entries with two validated leave three prepared. A count
    // of zero drops that section with its heading.
    int validated = 0;
    for (const StudentHistoryEntry &e : entries_)
        validated += e.validatedYear != 0;
    const int prepared = static_cast<int>(entries_.size()) - validated;
    const FontSpec dates = timesItalicFont(kSmallPoints);

    if (printAll_ && validated > 0) {
        grid.setFont(arialFont(kMediumPoints));
        grid.utf8Text(kLeftMargin, "Brevets validés (" + std::to_string(validated) + ")");
        grid.advance();
        grid.advance();
        for (const StudentHistoryEntry &e : entries_) {
            if (e.validatedYear == 0)
                continue;
            grid.setFont(defaultFont());
            grid.ansiText(kLeftMargin, fixedText(e.title));
            grid.advance();
            grid.setFont(dates);
            grid.ansiText(kLeftMargin,
                "Pr\xE9par\xE9 le  "
                    + dateText(e.preparedYear, e.preparedMonth, e.preparedDay, e.preparedDayOfWeek));
            grid.advance();
            // Selected again because the advance above may have opened a new sheet, which comes
            // back with the grid font.
            grid.setFont(dates);
            grid.ansiText(kLeftMargin,
                "Valid\xE9 le   "
                    + dateText(e.validatedYear, e.validatedMonth, e.validatedDay, e.validatedDayOfWeek));
            grid.advance();
        }
    }
    if (prepared > 0) {
        grid.advance();
        grid.setFont(arialFont(kMediumPoints));
        grid.utf8Text(kLeftMargin, "Brevets préparés ..... (" + std::to_string(prepared) + ")");
        grid.advance();
        grid.advance();
        for (const StudentHistoryEntry &e : entries_) {
            if (e.validatedYear != 0)
                continue;
            grid.setFont(defaultFont());
            grid.ansiText(kLeftMargin, fixedText(e.title));
            grid.advance();
            grid.setFont(dates);
            grid.ansiText(kLeftMargin,
                "Pr\xE9par\xE9 le  "
                    + dateText(e.preparedYear, e.preparedMonth, e.preparedDay, e.preparedDayOfWeek));
            grid.advance();
        }
    }
}

std::vector<SearchHistoryLine> searchHistoryLines(const SearchHistory &history)
{
    // The same walk as historyTexts, which gives the texts: here only which lines are
    // level lines (a criterion on the "Niveau" field also starts with "Niveau ").
    std::vector<std::string> texts = historyTexts(history);
    std::vector<SearchHistoryLine> lines;
    lines.reserve(texts.size());
    std::size_t i = 0;
    const SearchHistoryEntry *before = nullptr;
    // The bound keeps this walk inside `texts` should it ask for more lines than historyTexts
    // gave. Each text is moved out, so it can be taken once.
    auto take = [&](bool levelLine) {
        if (i < texts.size())
            lines.push_back({ std::move(texts[i++]), levelLine });
    };
    for (const SearchHistoryEntry &e : history) {
        // A level line precedes the first entry and each rise in level, except a rise made by a
        // resume entry, whose own line is the level line. Plain criteria at levels 1, 1, 2 give
        // the flags true, false, false, true, false.
        if (!before || (e.level > before->level && !e.isResume()))
            take(true);
        take(e.isResume());
        before = &e;
    }
    return lines;
}

SearchHistoryPrintout::SearchHistoryPrintout(Platform &platform, std::string cardFilePath,
    std::vector<SearchHistoryLine> lines, std::string historyName)
    : platform_(platform)
    , cardFilePath_(std::move(cardFilePath))
    , lines_(std::move(lines))
    , historyName_(std::move(historyName))
{ }

void SearchHistoryPrintout::printPage(Canvas &canvas, int)
{
    PageGrid grid(canvas);
    grid.setGridFont(defaultFont());
    grid.line = kFirstLine;
    grid.utf8Text(kLeftMargin, cardFilePath_);
    grid.line += 2;
    grid.setFont(arialFont(kLargePoints));
    std::string heading = "Historique de la recherche ";
    if (!historyName_.empty())
        heading += "(" + historyName_ + ")";
    grid.utf8Text(kLeftMargin, heading);
    grid.setFont(defaultFont());
    grid.line += 3;
    grid.utf8Text(kLeftMargin, printDateTimeText(platform_));
    grid.line += 3;
    const FontSpec italic = timesItalicFont(kSmallPoints);
    for (const SearchHistoryLine &line : lines_) {
        // Chosen for each line, as a new sheet would otherwise go on in the grid font.
        grid.setFont(line.levelLine ? italic : defaultFont());
        grid.ansiText(kLeftMargin, line.text);
        grid.advance();
    }
}

} // namespace tav
