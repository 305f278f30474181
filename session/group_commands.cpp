/*
 * Opens a group of card files, searches its members for one text in one field, and lets the user
 * collect and print the matching cards. The work passes through ws.groups, which holds the
 * members, one outcome per member at the same index, the criteria and the collected history.
 * Opening a group or starting a scan resets the outcomes; the scan fills them in member order, and
 * the results object builds its path lists from them whenever asked. A zoom then gathers cards
 * from the chosen files into the history, which showing and printing need, so neither does
 * anything before a zoom has found cards.
 */
#include "session/group_commands.h"

#include "common/ansi.h"
#include "common/file_io.h"
#include "common/services.h"
#include "groups/group_scan.h"
#include "groups/member_file.h"
#include "print/group_history_printout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tav {
namespace {

// The index is bounded by both vectors, so a size difference between them cannot cause a read past
// the end; members without an outcome are left out.
std::vector<std::string> pathsWhere(const GroupState &group, ScanOutcome outcome)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < group.members.size() && i < group.outcomes.size(); ++i)
        if (group.outcomes[i] == outcome)
            paths.push_back(memberLocalPath(group.members[i]));
    return paths;
}

} // namespace

bool openGroup(Workspace &ws)
{
    GroupState &group = ws.groups;
    // A copy of the current path goes to the chooser, so a cancelled choice or a failed read
    // leaves the group's own path as it was.
    std::string path = group.groupPath;
    if (!ws.platform.chooseFileToOpen(path, "TGR"))
        return false;
    // The group file is read whole: the memory guard is asked first.
    if (!checkMemory(ws.platform, static_cast<std::int64_t>(fileSizeOf(path)), kMemoryMargin))
        return false;
    ws.platform.setWaitCursor(true);
    std::vector<GroupMember> members;
    // An incomplete last record is left out.
    const GroupFileStatus read = readGroupFile(path, members);
    ws.platform.setWaitCursor(false);
    if (read != GroupFileStatus::Ok && read != GroupFileStatus::BadSize) {
        // The previous group stays. A file that exists but cannot be read is named.
        if (read != GroupFileStatus::Missing)
            ws.platform.messageBox(MessageOwner::MainWindow, "Lecture impossible du groupe\r\n" + path,
                "Ouvrir un groupe", MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    group.groupPath = path;
    group.members = std::move(members);
    for (GroupMember &m : group.members)
        m.foundMark = m.zoomMark = 0; // not interpreted when read
    // One outcome per member, at the same index, is the rule the scan and the result lists rely
    // on; the list is rebuilt whenever the members are replaced.
    group.outcomes.assign(group.members.size(), ScanOutcome::NotScanned);
    group.scanStopped = false;
    group.history.clear();
    ws.commands.enable(cmd::Scan);
    ws.commands.enable(cmd::GroupConfiguration);
    return true;
}

void showGroupFiles(Workspace &ws)
{
    std::vector<std::string> paths;
    for (const GroupMember &m : ws.groups.members)
        paths.push_back(memberLocalPath(m));
    ws.groupDialogs.runGroupFiles(ws.groups.groupPath, paths);
}

// The cut texts are stored even when the answer is false, so after a refused OK the group already
// holds the new, partly empty criteria.
bool acceptScanCriteria(GroupState &group, const ScanCriteria &form)
{
    ScanCriteria &c = group.criteria;
    c.text = form.text.substr(0, kScanTextLimit);
    c.fieldName = form.fieldName.substr(0, kScanFieldNameLimit);
    c.wholeWord = form.wholeWord;
    // A field number out of range, such as -1, leaves the previous one in place, because
    // runScanDialog later uses it as an index into the field names.
    if (!c.fieldName.empty() && form.field >= 0 && form.field < kScanFieldCount)
        c.field = form.field;
    return !c.text.empty() && !c.fieldName.empty();
}

bool runScanDialog(Workspace &ws)
{
    ScanCriteria initial = ws.groups.criteria;
    // The name is taken again from the field number, so the dialog opens with a name even if a
    // refused OK left the stored one empty.
    initial.fieldName = scanFieldNames()[static_cast<std::size_t>(initial.field)];
    return ws.groupDialogs.runScanCriteria(
        initial, [&ws](const ScanCriteria &form) { return acceptScanCriteria(ws.groups, form); });
}

void scanGroup(Workspace &ws)
{
    GroupState &group = ws.groups;
    group.outcomes.assign(group.members.size(), ScanOutcome::NotScanned);
    for (GroupMember &m : group.members)
        m.foundMark = m.zoomMark = 0;
    group.scanStopped = false;
    // The commands wait for the scan: the interface runs between two files.
    struct Running
    {
        CommandStates &states;
        explicit Running(CommandStates &s)
            : states(s)
        {
            states.scanRunning = true;
        }
        // Clearing the flag in the destructor covers every way out of the scan, an exception
        // included; otherwise the commands would go on seeing a scan in progress.
        ~Running() { states.scanRunning = false; }
    } running(ws.commands);
    ws.platform.setWaitCursor(true);
    std::unique_ptr<ScanWindow> window = ws.groupDialogs.openScanWindow();
    // The member count is read once; a group that changed all the same while the interface
    // ran stops the scan where it is, as "Arrêter" does.
    const std::size_t count = group.members.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A stop is noticed only between members: the file being read is finished and keeps its
        // outcome. If five members are scanned and the stop comes during the second, indexes 0 and
        // 1 have been scanned and 2 to 4 stay NotScanned.
        if ((window && window->stopRequested()) || group.members.size() != count
            || group.outcomes.size() != count) {
            group.scanStopped = true;
            break;
        }
        if (window)
            window->showFile(
                memberLocalPath(group.members[i]), static_cast<int>(i) + 1, static_cast<int>(count));
        // Showing the file may have let the interface change the group, so both sizes are compared
        // again before i indexes the two vectors.
        if (group.members.size() != count || group.outcomes.size() != count) {
            group.scanStopped = true;
            break;
        }
        group.outcomes[i] = scanFile(group.members[i], group.criteria);
    }
    window.reset();
    ws.platform.setWaitCursor(false);
}

void scanCommand(Workspace &ws)
{
    if (!runScanDialog(ws))
        return;
    scanGroup(ws);
    GroupResults results(ws);
    ws.groupDialogs.runScanResults(results);
}

GroupResults::GroupResults(Workspace &ws)
    : ws_(ws)
{
    ws_.groups.history.clear();
    ws_.groups.historyShown = false;
}

GroupResults::~GroupResults()
{
    ws_.groups.history.clear();
    ws_.groups.historyShown = false;
}

std::string GroupResults::caption() const
{
    const ScanCriteria &c = ws_.groups.criteria;
    // The criteria are ANSI text; the fixed words around them are plain ASCII, so converting the
    // joined string once leaves those words unchanged.
    return ansiToUtf8("Balayage sur " + c.fieldName + " : " + c.text);
}

std::vector<std::string> GroupResults::memberPaths() const
{
    std::vector<std::string> paths;
    for (const GroupMember &m : ws_.groups.members)
        paths.push_back(memberLocalPath(m));
    return paths;
}

std::vector<std::string> GroupResults::foundPaths() const
{
    return pathsWhere(ws_.groups, ScanOutcome::Found);
}

std::vector<std::string> GroupResults::unreadablePaths() const
{
    return pathsWhere(ws_.groups, ScanOutcome::Unreadable);
}

std::string GroupResults::stoppedNote() const
{
    const GroupState &g = ws_.groups;
    if (!g.scanStopped)
        return {};
    // The count comes from the outcomes, not from a saved position: one scanned member followed by
    // two NotScanned gives 1 out of 3.
    const auto scanned = std::count_if(
        g.outcomes.begin(), g.outcomes.end(), [](ScanOutcome o) { return o != ScanOutcome::NotScanned; });
    return "Balayage interrompu : " + std::to_string(scanned) + " fichier(s) sur "
        + std::to_string(g.members.size()) + " examiné(s)";
}

bool GroupResults::historyEnabled() const
{
    return ws_.groups.historyShown && !ws_.groups.history.empty();
}

bool GroupResults::scanAgain()
{
    // A cancelled dialog returns before the reset below, so the outcomes and the history of the
    // previous scan stay on show.
    if (!runScanDialog(ws_))
        return false;
    // Before the new scan runs, the dialog shows its criteria, no result and no history.
    GroupState &g = ws_.groups;
    g.historyShown = false;
    g.history.clear();
    // scanGroup resets the outcomes too, but the callback below runs before it and would otherwise
    // still find the old files in the lists.
    g.outcomes.assign(g.members.size(), ScanOutcome::NotScanned);
    g.scanStopped = false;
    if (scanStarting)
        scanStarting();
    scanGroup(ws_);
    return true;
}

bool GroupResults::zoom(const std::vector<std::string> &selectedLines)
{
    if (selectedLines.empty())
        return false;
    GroupState &g = ws_.groups;
    const std::size_t taken = std::min(selectedLines.size(), kZoomFileLimit);
    const std::vector<std::string> lines(
        selectedLines.begin(), selectedLines.begin() + static_cast<long>(taken));
    for (GroupMember &m : g.members)
        m.zoomMark = 0;
    g.history.clear();
    g.historyShown = false;
    // Lines are matched to members by path, so a path that occurs twice in the group marks both
    // members, and the file limit counts lines, not members.
    for (GroupMember &m : g.members)
        if (std::find(lines.begin(), lines.end(), memberLocalPath(m)) != lines.end())
            m.zoomMark = 1;

    ws_.progress.open("Zoom");
    // Files are zoomed in group order, whatever the order of the selection: choosing the fourth
    // member and then the first still reads the first one first.
    for (GroupMember &m : g.members)
        if (m.zoomMark)
            zoomFile(m, g.criteria, g.history, ws_.progress);
    ws_.progress.close();

    if (g.history.empty()) {
        // Nothing to browse or print: the two buttons stay disabled.
        ws_.platform.messageBox(MessageOwner::ActiveDialog, "Aucune fiche trouvée", "Zoom",
            MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // The flag must be set before the callback and showHistory, because historyEnabled answers
    // false without it and the history would not open.
    g.historyShown = true;
    if (historyReady)
        historyReady();
    showHistory();
    return true;
}

void GroupResults::showHistory()
{
    if (!historyEnabled())
        return;
    ws_.groupDialogs.runGroupHistory(ws_.groups.history);
}

void GroupResults::printHistory()
{
    if (!historyEnabled())
        return;
    // The card print dialog: its range "Fiches" counts the entries of the history.
    GroupHistoryPrintout printout(ws_.groups.history);
    ws_.printing.print(PrinterKind::Card, printout);
}

} // namespace tav
