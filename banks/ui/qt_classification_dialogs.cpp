/*
 * Runs each classification dialog as a local object, waiting in exec() until it closes, and turns
 * its result into a bool, an optional or nothing.
 */
#include "banks/ui/qt_classification_dialogs.h"

#include "banks/ui/bank_configuration_dialog.h"
#include "banks/ui/bank_file_chooser.h"
#include "banks/ui/cotation_dialog.h"
#include "banks/ui/pick_code_dialog.h"

#include <QApplication>

namespace tav {

QtClassificationDialogs::QtClassificationDialogs(QWidget *parent)
    : parent_(parent)
{ }

// Asked anew at each call, so a dialog opened from another one belongs to that one. The QPointer
// turns null if the window is destroyed, and the dialog then has no parent.
QWidget *QtClassificationDialogs::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent_.data();
}

bool QtClassificationDialogs::runCotation(CotationWalk &walk)
{
    CotationDialog dialog(owner(), walk);
    return dialog.exec() == QDialog::Accepted;
}

bool QtClassificationDialogs::runPickCode(CodeWalk &walk)
{
    // The dialog edits the caller's walk in place; the bool only tells whether it was accepted.
    PickCodeDialog dialog(owner(), walk);
    return dialog.exec() == QDialog::Accepted;
}

void QtClassificationDialogs::runBankConfiguration(
    const std::string &offererBankName, const std::string &classificationBankName)
{
    BankConfigurationDialog dialog(owner(), offererBankName, classificationBankName);
    dialog.exec();
}

std::optional<std::string> QtClassificationDialogs::chooseBankFile(
    const std::string &folder, const std::vector<std::string> &names)
{
    BankFileChooser dialog(owner(), folder, names);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenName();
}

} // namespace tav
