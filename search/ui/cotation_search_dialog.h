#pragma once
// "dialog_19" (Sélection par la Cotation): the word (edit 101) looked for at a Rang of the
// Cote (read-only edit 102, moved by the scroll bar 103), and button 110 "Classification"
// that builds the word by walking the classification bank. OK hands the controls to the
// core's search and acts on its answer.
#include "search/search_dialogs.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace tav {

class CotationSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const CotationSearchForm &)>;
    using PickCode = std::function<std::optional<std::string>()>;

    CotationSearchDialog(
        QWidget *parent, const CotationSearchForm &initial, PickCode pickCode, Search search);

    // What the controls hold (Windows-1252 texts).
    CotationSearchForm form() const;

private:
    void pressOk();
    void stepRang(int step);

    PickCode pickCode_;
    Search search_;
    QLineEdit *word_ = nullptr; // 101
    QLineEdit *rang_ = nullptr; // 102
};

} // namespace tav
