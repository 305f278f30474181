#pragma once
// "dialog_15" (Sélection par l'Elève): a student chosen in combo 101 (radio 102 "Elève") or
// a class in combo 103 (radio 104 "Classe"). The combo the user works in decides the mode.
// OK hands the controls to the core's search and acts on its answer.
#include "search/search_dialogs.h"

#include <QDialog>

#include <functional>
#include <string_view>
#include <vector>

class QComboBox;
class QRadioButton;

namespace tav {

class StudentSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const StudentSearchForm &)>;

    StudentSearchDialog(QWidget *parent, const std::vector<std::string_view> &students,
        const std::vector<std::string_view> &classes, const StudentSearchForm &initial, Search search);

    ~StudentSearchDialog() override;

    // What the controls hold (Windows-1252 texts).
    StudentSearchForm form() const;

private:
    void pressOk();
    void focusChanged(QWidget *now);

    Search search_;
    QMetaObject::Connection focusWatch_;
    QRadioButton *studentRadio_ = nullptr; // 102
    QRadioButton *classRadio_ = nullptr; // 104
    QComboBox *studentCombo_ = nullptr; // 101
    QComboBox *classCombo_ = nullptr; // 103
};

} // namespace tav
