#pragma once
// The Qt dialogs of classes and students, run modally over the main window.
#include "students/student_dialogs.h"

#include <functional>

class QWidget;

namespace tav {

class QtStudentDialogs : public StudentDialogs
{
public:
    explicit QtStudentDialogs(QWidget *parent)
        : parent_(parent)
    { }

    bool runChooseStudent(const std::vector<std::string> &names,
        const std::function<bool(const std::string &)> &choose) override;
    void runStudentHistory(const StudentHistoryView &view) override;

    // Run by the history dialog's print button.
    std::function<void()> printHistory;

private:
    QWidget *parent_;
};

} // namespace tav
