#pragma once
// The dialogs of the groups: the members of the group ("dialog_29"), the scan criteria
// ("dialog_30", Recherche-Balayage), the modeless window of a running scan ("Dialog_31"), the results of a
// scan ("dialog_32") and the group history ("dialog_33"). The core decides what they show
// and what their buttons do; the Qt side shows them (groups/ui/qt_group_dialogs.h) and
// tests script them. Texts are Windows-1252 unless said otherwise.
#include "groups/group_state.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class GroupResults;

// "Dialog_31" (Balayage du fichier), open while a scan runs.
class ScanWindow
{
public:
    virtual ~ScanWindow() = default;
    // Shows the card file being scanned (static 100), the `index`-th (from 1) of `count`.
    virtual void showFile(const std::string &path, int index, int count) = 0;
    // Whether the user asked to stop the scan (button "Arrêter").
    virtual bool stopRequested() = 0;
};

class GroupDialogs
{
public:
    virtual ~GroupDialogs() = default;

    // "dialog_29": caption the group's path (UTF-8), list 101 the members' paths, until OK.
    virtual void runGroupFiles(const std::string &caption, const std::vector<std::string> &paths) = 0;
    // "dialog_30" (Recherche-Balayage), filled with `initial`; its OK calls `ok` with what
    // the controls hold and closes the dialog when it answers true. Answers true when the
    // dialog closed with OK.
    virtual bool runScanCriteria(
        const ScanCriteria &initial, const std::function<bool(const ScanCriteria &)> &ok)
        = 0;
    // "Dialog_31", shown until the window is destroyed.
    virtual std::unique_ptr<ScanWindow> openScanWindow() = 0;
    // "dialog_32": its buttons act through `results`; until "Fermer".
    virtual void runScanResults(GroupResults &results) = 0;
    // "dialog_33": one entry at a time, the first one first, until OK.
    virtual void runGroupHistory(const std::vector<GroupHistoryEntry> &entries) = 0;
};

} // namespace tav
