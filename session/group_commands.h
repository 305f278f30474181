#pragma once
// The commands of the menu "Groupe": opening a group (501), scanning it (502) and showing
// its card files (503), with the results dialog's scan again, zoom, history and printing.
#include "session/workspace.h"

#include <functional>
#include <string>
#include <vector>

namespace tav {

// Command 501: asks for a group file ("TGR") and reads its members. A file that cannot be
// opened keeps the previous group (a read error other than a missing file is reported).
bool openGroup(Workspace &ws);
// Command 503 "Configuration": "dialog_29", captioned with the group file's path, lists the
// group's card files in group order.
void showGroupFiles(Workspace &ws);
// Command 502: the scan dialog, the scan of every member, then the results dialog.
void scanCommand(Workspace &ws);

// The scan dialog's OK: takes the criteria; false (the dialog stays open) when the text
// or the field name is empty.
bool acceptScanCriteria(GroupState &group, const ScanCriteria &form);
// Runs "dialog_30" (Recherche-Balayage); true when it closed with OK.
bool runScanDialog(Workspace &ws);
// Scans every member in order with "Dialog_31" and the hourglass, until the user stops it.
void scanGroup(Workspace &ws);

// The state behind "dialog_32": what its lists show and what its buttons do. The group
// history lives as long as this object.
class GroupResults
{
public:
    explicit GroupResults(Workspace &ws);
    ~GroupResults();
    GroupResults(const GroupResults &) = delete;
    GroupResults &operator=(const GroupResults &) = delete;

    // Texts in UTF-8, ready to be shown.
    std::string caption() const; // "Balayage sur " + field name + " : " + text
    std::vector<std::string> memberPaths() const; // list 101
    std::vector<std::string> foundPaths() const; // list 102, in group order
    std::vector<std::string> unreadablePaths() const; // the members the scan skipped
    // "" or the note that the scan was stopped ("Balayage interrompu ...").
    std::string stoppedNote() const;
    // Buttons 112 "Historique" and 113 "Imp Hist".
    bool historyEnabled() const;

    // 110 "Balayage": the scan dialog again, then a new scan. Once the dialog closed with
    // OK and before the scan starts, the results are emptied (no file found, no history)
    // and `scanStarting` is called. True when a scan ran.
    bool scanAgain();
    // 111 "Zoom" over the selected lines of list 102 (UTF-8; the first 50 are taken). True
    // when cards were collected (the history was then shown).
    bool zoom(const std::vector<std::string> &selectedLines);
    // 112 "Historique".
    void showHistory();
    // 113 "Imp Hist".
    void printHistory();

    Workspace &workspace() { return ws_; }

    // Called when a zoom has collected cards, before their history is shown: the buttons
    // "Historique" and "Imp Hist" are enabled from then on.
    std::function<void()> historyReady;
    // Called by "Balayage" before its scan runs: the caption of the new criteria, list 102
    // emptied, buttons "Historique" and "Imp Hist" disabled are to be shown from then on.
    std::function<void()> scanStarting;

private:
    Workspace &ws_;
};

} // namespace tav
