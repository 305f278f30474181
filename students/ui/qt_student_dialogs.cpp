/*
 * Runs each dialog as a local object over the shared parent window, blocking until it closes.
 */
#include "students/ui/qt_student_dialogs.h"

#include "students/ui/choose_student_dialog.h"
#include "students/ui/student_history_dialog.h"

namespace tav {

bool QtStudentDialogs::runChooseStudent(
    const std::vector<std::string> &names, const std::function<bool(const std::string &)> &choose)
{
    ChooseStudentDialog dialog(parent_, names, choose);
    return dialog.exec() == QDialog::Accepted;
}

void QtStudentDialogs::runStudentHistory(const StudentHistoryView &view)
{
    // The dialog takes its own copy of printHistory; left empty, it disables the print button.
    StudentHistoryDialog dialog(parent_, view, printHistory);
    dialog.exec();
}

} // namespace tav
