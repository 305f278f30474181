#pragma once
// "dialog_8" (Critères de sélection): for each of seven card fields (availability, the four
// indexes, the creator and the level) a value combo 100..106 and a sign combo 200..206
// (" =" or " #"). OK hands the controls to the core's search and acts on its answer.
#include "search/search_dialogs.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

class QComboBox;

namespace tav {

class CriteriaSearchDialog : public QDialog
{
    Q_OBJECT
public:
    using Search = std::function<AttemptOutcome(const CriteriaSearchForm &)>;
    using Values = std::array<std::vector<std::string_view>, kCriteriaFieldCount>;

    CriteriaSearchDialog(
        QWidget *parent, const Values &values, const CriteriaSearchForm &initial, Search search);

    // What the controls hold (Windows-1252 texts).
    CriteriaSearchForm form() const;

private:
    void pressOk();

    Search search_;
    std::array<QComboBox *, kCriteriaFieldCount> valueCombos_ {}; // 100..106
    std::array<QComboBox *, kCriteriaFieldCount> signCombos_ {}; // 200..206
};

} // namespace tav
