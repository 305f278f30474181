#pragma once
// "dialog_11" (Sélection par offreurs): the offerers chosen for a search, each with its
// sign ("=" the card has it, "#" it has not). Edit 101 with the incremental search of the
// reference list 102, the sign combo 104, the chosen list 103 (a name, a blank and the
// sign per line), check box 105 "Sélection avec liens" (only for one offerer), buttons 110
// "Ajouter", 111 "Enlever" and 112 "Voir liens". OK hands the controls to the core's
// search and acts on its answer.
#include "banks/offerer_dialogs.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace tav {

class OffererSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const OffererSearchForm &)>;
    using ShowLinks = std::function<void(const std::string &)>;

    OffererSearchDialog(QWidget *parent, const std::vector<std::string> &reference,
        const OffererSearchForm &initial, Search search, ShowLinks showLinks);

    // What the controls hold (Windows-1252 texts).
    OffererSearchForm form() const;

private:
    void add();
    void remove();
    void pressOk();
    // Check box 105 is offered only while at most one offerer is chosen.
    void updateLinksOption();

    Search search_;
    ShowLinks showLinks_;
    QCheckBox *withLinks_ = nullptr; // 105
    QLineEdit *edit_ = nullptr; // 101
    QComboBox *sign_ = nullptr; // 104
    QListWidget *reference_ = nullptr; // 102
    QListWidget *chosen_ = nullptr; // 103
};

} // namespace tav
