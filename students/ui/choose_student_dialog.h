#pragma once
// "dialog_14" (Elève courant): a drop-down combo of the class's students, sorted, whose
// typed text is limited to 5 characters. OK hands the text to the logic, which answers
// whether it names a student; the dialog stays open otherwise.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;

namespace tav {

class ChooseStudentDialog : public QDialog
{
    Q_OBJECT
public:
    // `names` and the text given to `choose` are Windows-1252.
    ChooseStudentDialog(QWidget *parent, const std::vector<std::string> &names,
        std::function<bool(const std::string &text)> choose);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressOk();

    QComboBox *combo_;
    std::function<bool(const std::string &)> choose_;
    bool shownOnce_ = false;
};

} // namespace tav
