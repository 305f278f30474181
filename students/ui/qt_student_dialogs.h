#pragma once
// The Qt dialogs of classes and students, run modally over the main window.
#include "session/workspace.h"
#include "students/student_dialogs.h"

class QWidget;

namespace tav {

class QtStudentDialogs : public StudentDialogs
{
public:
    QtStudentDialogs(QWidget *parent, Workspace &ws)
        : parent_(parent)
        , ws_(ws)
    { }

    bool runChooseStudent(const std::vector<std::string> &names,
        const std::function<bool(const std::string &)> &choose) override;
    void runStudentHistory(const StudentHistoryView &view) override;

private:
    QWidget *parent_;
    Workspace &ws_; // for the printout of the history
};

} // namespace tav
