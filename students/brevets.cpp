/*
 * Sorts the loaded history entries into a validated and a prepared list. Each entry adds exactly
 * three lines to one of them, which the scrolling in groups of nine relies on.
 */
#include "students/brevets.h"

#include "common/services.h"
#include "students/classes.h"

namespace tav {

// Integer division rounds down to a group start: 9 lines give 0, 10 give 9, 21 give 18.
int firstVisibleLine(std::size_t lines)
{
    return lines == 0 ? 0 : static_cast<int>((lines - 1) / 9 * 9);
}

StudentHistoryView studentHistoryView(const StudentState &students)
{
    StudentHistoryView view;
    if (students.currentStudent)
        view.studentFile = studentFileName(students, *students.currentStudent);
    for (const StudentHistoryEntry &e : students.studentHistory) {
        std::string title(fixedText(e.title));
        std::string prepared = dateText(e.preparedYear, e.preparedMonth, e.preparedDay, e.preparedDayOfWeek);
        // A zero year means not yet validated.
        if (e.validatedYear != 0) {
            view.validatedLines.push_back(title);
            view.validatedLines.push_back(prepared);
            view.validatedLines.push_back(
                dateText(e.validatedYear, e.validatedMonth, e.validatedDay, e.validatedDayOfWeek));
        } else {
            // The empty third line keeps the groups of three aligned.
            view.preparedLines.push_back(title);
            view.preparedLines.push_back(prepared);
            view.preparedLines.push_back(std::string());
        }
    }
    view.validatedTopLine = firstVisibleLine(view.validatedLines.size());
    view.preparedTopLine = firstVisibleLine(view.preparedLines.size());
    return view;
}

} // namespace tav
