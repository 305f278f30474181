#pragma once
// The Qt implementation of the offerer dialogs the core runs (ws.offererDialogs). Each
// call shows its dialog modally, owned by the modal dialog open at the moment or else by
// the window given at construction:
//
//     QtOffererDialogs offererDialogs(mainWindow);
//     // ... given to the workspace's constructor in its WorkspaceDialogs
//
// It keeps no state of its own and must outlive the workspace.
#include "banks/offerer_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tav {

class QtOffererDialogs : public OffererDialogs
{
public:
    explicit QtOffererDialogs(QWidget *parent);

    std::optional<CardOfferersChoice> runCardOfferers(
        const std::vector<std::string> &bank, const std::vector<std::string> &card) override;
    std::optional<OffererLinksChoice> runOffererLinks(const std::vector<OffererItem> &items,
        const std::function<std::vector<std::string>(int item)> &linksOf,
        const std::function<std::optional<LinkedOffererChoice>()> &chooseLinked) override;
    std::optional<int> runLinkedOfferers(const std::vector<std::string> &names,
        const std::function<std::vector<std::string>(int)> &linksOf) override;
    void runOffererLinkList(const std::string &offerer, const std::vector<std::string> &linked) override;
    std::optional<std::string> runChooseBankFile(
        const std::string &folder, const std::vector<std::string> &files) override;
    bool runOffererSearch(const std::vector<std::string> &reference, const OffererSearchForm &initial,
        const std::function<AttemptOutcome(const OffererSearchForm &)> &ok,
        const std::function<void(const std::string &name)> &showLinks) override;

private:
    QWidget *owner() const;

    QPointer<QWidget> parent_;
};

} // namespace tav
