#pragma once
// "dialog_4" (Recherche sur le titre): a whole title chosen in combo 105 (radio 103
// "Titre"), or a word typed in edit 101 (radio 104 "Mot dans un titre"), with check box 102
// "Mot entier". The field the user works in decides the mode. OK hands the controls to
// the core's search and acts on its answer.
#include "search/search_dialogs.h"

#include <QDialog>

#include <functional>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tav {

class TitleSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const TitleSearchForm &)>;

    TitleSearchDialog(QWidget *parent, const std::vector<std::string_view> &titles,
        const TitleSearchForm &initial, Search search);

    ~TitleSearchDialog() override;

    // What the controls hold (Windows-1252 texts).
    TitleSearchForm form() const;

private:
    void pressOk();
    void focusChanged(QWidget *now);

    Search search_;
    QMetaObject::Connection focusWatch_;
    QRadioButton *titleRadio_ = nullptr; // 103
    QRadioButton *wordRadio_ = nullptr; // 104
    QCheckBox *wholeWord_ = nullptr; // 102
    QComboBox *titleCombo_ = nullptr; // 105
    QLineEdit *wordEdit_ = nullptr; // 101
};

} // namespace tav
