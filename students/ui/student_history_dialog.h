#pragma once
// "dialog_16" (Historique des élèves): the student's history file name, the validated
// entries (list 101) and the entries still in preparation (list 103), three lines per
// entry, each list scrolled to its last group of entries.
#include "students/student_dialogs.h"

#include <QDialog>

#include <functional>

class QListWidget;

namespace tav {

class StudentHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    // Button 110 "Imprimer" calls `print` (disabled without one); the dialog stays open.
    StudentHistoryDialog(QWidget *parent, const StudentHistoryView &view, std::function<void()> print = {});

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scrollLists();

    QListWidget *validated_;
    QListWidget *prepared_;
    int validatedTop_;
    int preparedTop_;
};

} // namespace tav
