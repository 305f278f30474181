#pragma once
// The printouts of a student's history of brevets and of the history of the searches that
// built the current selection. Each prints on one call of printPage and goes on at line 2
// of a new sheet when its lines reach the bottom of a sheet.
#include "platform/platform.h"
#include "platform/printing.h"
#include "search/search_state.h"
#include "students/student_records.h"

#include <list>
#include <string>
#include <vector>

namespace tav {

class StudentHistoryPrintout : public Printout
{
public:
    // `studentFile` is the student history file name (Windows-1252); `entries` the loaded
    // history, which must outlive the printing. `printAll`: every entry ("Tout"), else only
    // the entries not validated ("Non validés seuls").
    StudentHistoryPrintout(Platform &platform, std::string studentFile,
        const std::list<StudentHistoryEntry> &entries, bool printAll);
    std::string jobTitle() const override { return "Historique Elève"; }
    PageCount getPageCount() override { return { 1, true }; }
    void printPage(Canvas &canvas, int page) override;

private:
    Platform &platform_;
    std::string studentFile_;
    const std::list<StudentHistoryEntry> &entries_;
    bool printAll_;
};

// One line of the search history and whether it is a "Niveau" or "Reprise au niveau" line
// (printed in italics) rather than a criterion.
struct SearchHistoryLine
{
    std::string text; // Windows-1252
    bool levelLine = false;
};
std::vector<SearchHistoryLine> searchHistoryLines(const SearchHistory &history);

class SearchHistoryPrintout : public Printout
{
public:
    // `cardFilePath` and `historyName` are UTF-8 (an empty name: no parentheses).
    SearchHistoryPrintout(Platform &platform, std::string cardFilePath, std::vector<SearchHistoryLine> lines,
        std::string historyName);
    std::string jobTitle() const override { return "Historique de la recherche"; }
    PageCount getPageCount() override { return { 1, true }; }
    void printPage(Canvas &canvas, int page) override;

private:
    Platform &platform_;
    std::string cardFilePath_;
    std::vector<SearchHistoryLine> lines_;
    std::string historyName_;
};

} // namespace tav
