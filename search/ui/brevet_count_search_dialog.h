#pragma once
// "dialog_25" (Sélection par nombre de brevets): static 100 with the smallest and largest
// number of the level, edit 101 (at most five digits) and combo 200 with the six signs.
// OK hands the controls to the core's search and acts on its answer.
#include "search/search_dialogs.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tav {

class BrevetCountSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const BrevetCountSearchForm &)>;

    BrevetCountSearchDialog(
        QWidget *parent, const std::string &rangeText, const BrevetCountSearchForm &initial, Search search);

    BrevetCountSearchForm form() const;

private:
    void pressOk();

    Search search_;
    QLabel *range_ = nullptr; // 100
    QLineEdit *number_ = nullptr; // 101
    QComboBox *signCombo_ = nullptr; // 200
};

} // namespace tav
