/*
 * Runs the offerer dialogs modally for the core and copies their results out before the local
 * dialog objects are destroyed. A cancelled dialog gives nullopt or false, so the caller can tell
 * it from an accepted one with an empty result.
 */
#include "banks/ui/qt_offerer_dialogs.h"

#include "banks/ui/bank_file_chooser.h"
#include "banks/ui/card_offerers_dialog.h"
#include "banks/ui/linked_offerers_dialog.h"
#include "banks/ui/offerer_links_dialog.h"
#include "search/ui/offerer_search_dialog.h"

#include <QApplication>

namespace tav {

QtOffererDialogs::QtOffererDialogs(QWidget *parent)
    : parent_(parent)
{ }

// Looks up the owner at each call: if a callback such as chooseLinked opens a second dialog
// through this class, the first one is then the active modal widget and becomes its parent.
// Without a modal dialog the window is used, or null once it has been destroyed.
QWidget *QtOffererDialogs::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent_.data();
}

std::optional<CardOfferersChoice> QtOffererDialogs::runCardOfferers(
    const std::vector<std::string> &bank, const std::vector<std::string> &card)
{
    CardOfferersDialog dialog(owner(), bank, card);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<OffererLinksChoice> QtOffererDialogs::runOffererLinks(const std::vector<OffererItem> &items,
    const std::function<std::vector<std::string>(int item)> &linksOf,
    const std::function<std::optional<LinkedOffererChoice>()> &chooseLinked)
{
    // Both callbacks run while exec() is waiting, so whatever they capture must stay alive until
    // this call returns.
    OffererLinksDialog dialog(owner(), items, linksOf, chooseLinked);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<int> QtOffererDialogs::runLinkedOfferers(
    const std::vector<std::string> &names, const std::function<std::vector<std::string>(int)> &linksOf)
{
    LinkedOfferersDialog dialog(owner(), names, linksOf);
    // An accepted dialog may still have no offerer chosen, and -1 must not reach the caller as an
    // index.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return std::nullopt;
    // The index counts in `names`, the list given to this call.
    return dialog.chosen();
}

void QtOffererDialogs::runOffererLinkList(const std::string &offerer, const std::vector<std::string> &linked)
{
    OffererLinkListDialog dialog(owner(), offerer, linked);
    // This dialog only shows the links, so how it was closed does not matter.
    dialog.exec();
}

std::optional<std::string> QtOffererDialogs::runChooseBankFile(
    const std::string &folder, const std::vector<std::string> &files)
{
    BankFileChooser dialog(owner(), folder, files);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenName();
}

bool QtOffererDialogs::runOffererSearch(const std::vector<std::string> &reference,
    const OffererSearchForm &initial, const std::function<AttemptOutcome(const OffererSearchForm &)> &ok,
    const std::function<void(const std::string &name)> &showLinks)
{
    OffererSearchDialog dialog(owner(), reference, initial, ok, showLinks);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tav
