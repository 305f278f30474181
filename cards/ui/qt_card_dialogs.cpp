/*
 * Builds a dialog on the stack for one call, runs it modally with exec() and turns its outcome
 * into the return value the core expects. Results are read from the dialog object after exec()
 * returns and before it goes out of scope.
 */
#include "cards/ui/qt_card_dialogs.h"

#include "cards/ui/complement_dialog.h"
#include "cards/ui/csv_options_dialog.h"
#include "cards/ui/delete_card_dialog.h"
#include "cards/ui/goto_dialog.h"
#include "cards/ui/sort_keys_dialog.h"

namespace tav {

// The window is held through a QPointer, which turns null if the window is destroyed; later
// dialogs then simply have no parent.
QtCardDialogs::QtCardDialogs(QWidget *parent)
    : parent_(parent)
{ }

bool QtCardDialogs::runGoto(const std::function<bool(const std::string &)> &find)
{
    GotoDialog dialog(find, parent_.data());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::vector<int>> QtCardDialogs::runSortKeys(
    const std::vector<std::string> &labels, const std::vector<int> &selected)
{
    SortKeysDialog dialog(labels, selected, parent_.data());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted but empty choice gives an empty vector, distinct from the nullopt of a cancelled
    // dialog.
    return dialog.selectedKeys();
}

bool QtCardDialogs::runDeleteCard(const std::function<bool(bool)> &confirm)
{
    DeleteCardDialog dialog(confirm, parent_.data());
    return dialog.exec() == QDialog::Accepted;
}

void QtCardDialogs::runComplementInfo(ComplementSession &session)
{
    ComplementDialog dialog(parent_.data(), session);
    dialog.exec();
}

bool QtCardDialogs::runCsvImportOptions(CsvImportOptions &options)
{
    CsvOptionsDialog dialog(options, parent_.data());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's options are overwritten only after acceptance, so cancelling leaves them as
    // they were.
    options = dialog.importOptions();
    return true;
}

bool QtCardDialogs::runCsvExportOptions(CsvExportOptions &options, bool &selection, bool selectionAvailable)
{
    CsvOptionsDialog dialog(options, selection, selectionAvailable, parent_.data());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.exportOptions();
    selection = dialog.selection();
    return true;
}

} // namespace tav
