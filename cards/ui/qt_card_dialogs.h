#pragma once
// The Qt implementation of the card file's dialogs the core runs (ws.dialogs): "Atteindre la
// fiche", "Classement des fiches", "Suppression d'une fiche", "Renseignements
// complémentaires" and the options of the CSV import and export. Each call shows its dialog modally, owned by
// the window given at construction:
//
//     QtCardDialogs cardDialogs(mainWindow);
//     Workspace workspace(platform, screen, cardDialogs, otherDialogs);
//
// It keeps no state of its own and must outlive the workspace.
#include "session/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tav {

class QtCardDialogs : public CardDialogs
{
public:
    explicit QtCardDialogs(QWidget *parent);

    bool runGoto(const std::function<bool(const std::string &text)> &find) override;
    std::optional<std::vector<int>> runSortKeys(
        const std::vector<std::string> &labels, const std::vector<int> &selected) override;
    bool runDeleteCard(const std::function<bool(bool mention)> &confirm) override;
    void runComplementInfo(ComplementSession &session) override;
    bool runCsvImportOptions(CsvImportOptions &options) override;
    bool runCsvExportOptions(CsvExportOptions &options, bool &selection, bool selectionAvailable) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace tav
