#pragma once
// The modal dialogs of classes and students. The Qt side shows the real dialogs; tests
// script them. Every text given here is Windows-1252, as in the records.
#include <functional>
#include <string>
#include <vector>

namespace tav {

// What "dialog_16" (Historique des élèves) shows: the student's history file name (static
// 102), the three lines of each validated entry (list 101, "Validés :") and of each other
// entry (list 103, "Préparés:"), and the first visible line of each list.
struct StudentHistoryView
{
    std::string studentFile;
    std::vector<std::string> validatedLines;
    std::vector<std::string> preparedLines;
    int validatedTopLine = 0;
    int preparedTopLine = 0;
};

class StudentDialogs
{
public:
    virtual ~StudentDialogs() = default;

    // "dialog_14" (Elève courant): the combo offers `names` (the class's students in list
    // order). Its OK calls `choose` with the typed text; the dialog closes with OK when it
    // answers true and stays open otherwise. Answers true when it closed with OK.
    virtual bool runChooseStudent(
        const std::vector<std::string> &names, const std::function<bool(const std::string &text)> &choose)
        = 0;

    // "dialog_16" (Historique des élèves), until "OK".
    virtual void runStudentHistory(const StudentHistoryView &view) = 0;
};

} // namespace tav
