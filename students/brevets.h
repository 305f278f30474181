#pragma once
// The student's history as the dialog "Historique des élèves" shows it: the brevets
// validated and those only prepared, three lines each.
#include "cards/card_record.h"
#include "students/student_dialogs.h"
#include "students/student_records.h"

#include <cstddef>
#include <string>

namespace tav {

// The lists of "dialog_16" (Historique des élèves) built from the loaded history of the current student.
StudentHistoryView studentHistoryView(const StudentState &students);
// A list of `lines` lines is scrolled to show this line at the top, so that its last
// group of three entries (nine lines) is visible.
int firstVisibleLine(std::size_t lines);

} // namespace tav
