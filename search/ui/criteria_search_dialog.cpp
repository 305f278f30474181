/*
 * Lays out one row per criterion, with a label, a sign combo and a value combo, in a loop whose
 * index also picks the label, the choices and the initial value and sign. Position is thus the
 * only link between a criterion and its controls, and form() relies on it to return values and
 * signs in the same order. OK passes that form to the search callback and leaves the outcome to
 * settleDialog.
 */
#include "search/ui/criteria_search_dialog.h"

#include "search/word_match.h"
#include "ui/accessible_widgets.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tav {
namespace {

constexpr std::array<const char *, kCriteriaFieldCount> kLabels
    = { "Disponibilité", "Index1 :", "Index2 :", "Index3 :", "Index4 :", "Créateur :", "Niveau :" };

} // namespace

CriteriaSearchDialog::CriteriaSearchDialog(
    QWidget *parent, const Values &values, const CriteriaSearchForm &initial, Search search)
    : QDialog(parent)
    , search_(std::move(search))
{
    setWindowTitle(QStringLiteral("Critères de sélection"));

    auto *grid = new QGridLayout;
    for (int i = 0; i < kCriteriaFieldCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto *label = new QLabel(QString::fromUtf8(kLabels[k]), this);
        QComboBox *value = makeChoiceCombo(100 + i, label->text(), values[k], 60, this);
        label->setBuddy(value);
        // Named after its criterion ("Signe Index1"): a plain combo box would be read by
        // its current sign, the same "=" for all seven.
        auto *sign = new LabelledComboBox(this);
        sign->setObjectName(QString::number(200 + i));
        QString criterion = label->text();
        // "Index1 :" becomes "Index1", while "Disponibilité" has no colon and stays whole.
        if (criterion.endsWith(QLatin1String(" :")))
            criterion.chop(2);
        sign->setAccessibleName(QStringLiteral("Signe ") + criterion);
        sign->addItem(QString::fromLatin1(kSigns[0]));
        sign->addItem(QString::fromLatin1(kSigns[1]));
        // Set up, then filled with the criteria of a level being run again.
        sign->setCurrentIndex(initial.signs[k] == 1 ? 1 : 0);
        // Setting the text, not an index, lets the combo show a value that is not among its
        // choices.
        value->setEditText(ansiToQString(initial.values[k]));
        grid->addWidget(label, i, 0);
        grid->addWidget(sign, i, 1);
        grid->addWidget(value, i, 2);
        valueCombos_[k] = value;
        signCombos_[k] = sign;
    }
    grid->setColumnMinimumWidth(2, 260);

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);
    connect(ok, &QPushButton::clicked, this, &CriteriaSearchDialog::pressOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    valueCombos_[0]->setFocus();
}

CriteriaSearchForm CriteriaSearchDialog::form() const
{
    CriteriaSearchForm f;
    for (std::size_t k = 0; k < valueCombos_.size(); ++k) {
        f.values[k] = qStringToAnsi(valueCombos_[k]->currentText());
        // With nothing selected the index is -1, which also counts as 0, so the form holds only 0
        // or 1.
        f.signs[k] = signCombos_[k]->currentIndex() == 1 ? 1 : 0;
    }
    return f;
}

void CriteriaSearchDialog::pressOk()
{
    settleDialog(this, search_(form()));
}

} // namespace tav
