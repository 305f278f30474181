/*
 * Builds the controls, fills them from the initial form and, on OK, reads them back into a form
 * for the search callback, whose outcome settleDialog applies to the dialog. The sign travels both
 * ways as an index into kSigns, so the combo must keep that table's order.
 */
#include "search/ui/brevet_count_search_dialog.h"

#include "search/word_match.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tav {

BrevetCountSearchDialog::BrevetCountSearchDialog(
    QWidget *parent, const std::string &rangeText, const BrevetCountSearchForm &initial, Search search)
    : QDialog(parent)
    , search_(std::move(search))
{
    setWindowTitle(QStringLiteral("Sélection par nombre de brevets"));

    range_ = new QLabel(ansiToQString(rangeText), this);
    range_->setObjectName(QStringLiteral("100"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("101"));
    number_->setAccessibleName(QStringLiteral("Nombre de brevets"));
    // Together with the validator this keeps typed numbers at 99999 or less. The edit may still be
    // empty, and form() then hands the search an empty string.
    number_->setMaxLength(5);
    // Only digits are accepted as they are typed.
    number_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), number_));
    range_->setBuddy(number_);
    signCombo_ = new QComboBox(this);
    signCombo_->setObjectName(QStringLiteral("200"));
    signCombo_->setAccessibleName(QStringLiteral("Signe de comparaison"));
    for (const char *sign : kSigns)
        signCombo_->addItem(QString::fromLatin1(sign));

    QPushButton *ok = nullptr;
    QDialogButtonBox *buttons = makeOkCancel(this, &ok);

    auto *row = new QHBoxLayout;
    row->addWidget(signCombo_);
    row->addWidget(number_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(range_);
    layout->addLayout(row);
    layout->addWidget(buttons);

    // An index outside the sign table falls back to the first sign; setCurrentIndex() would
    // otherwise leave the combo with nothing selected.
    signCombo_->setCurrentIndex(initial.sign >= 0 && initial.sign < kSignCount ? initial.sign : 0);
    number_->setText(ansiToQString(initial.number));
    connect(ok, &QPushButton::clicked, this, &BrevetCountSearchDialog::pressOk);
    number_->setFocus();
}

BrevetCountSearchForm BrevetCountSearchDialog::form() const
{
    BrevetCountSearchForm f;
    f.sign = signCombo_->currentIndex();
    f.number = qStringToAnsi(number_->text());
    return f;
}

// The controls are read afresh at each press, so that after an attempt that leaves the dialog open
// the user can correct them and try again.
void BrevetCountSearchDialog::pressOk()
{
    settleDialog(this, search_(form()));
}

} // namespace tav
