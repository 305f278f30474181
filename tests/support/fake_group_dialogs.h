#pragma once
// Scripted group dialogs: the scan dialog answers from a queue of forms, the scan window
// can ask to stop after a given number of files, and what the other dialogs were shown is
// recorded.
#include "groups/group_dialogs.h"
#include "session/group_commands.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

class FakeGroupDialogs : public GroupDialogs
{
public:
    // Forms typed into "dialog_30" (Recherche-Balayage), one per OK pressed; an empty queue then cancels.
    std::deque<ScanCriteria> scanForms;
    // What the scan dialog showed when it opened, each time.
    std::vector<ScanCriteria> scanShown;
    // The scan window asks to stop once this many files were shown (never when unset).
    std::optional<int> stopAfter;
    std::vector<std::string> scannedPaths; // shown by "Dialog_31", in order
    int scanWindowsOpen = 0;
    int scanWindowsOpened = 0;
    // What the user does in "dialog_32" (nothing when empty).
    std::function<void(GroupResults &)> resultsScript;
    std::vector<std::vector<GroupHistoryEntry>> historiesShown;
    std::vector<std::pair<std::string, std::vector<std::string>>> groupFilesShown;

    void runGroupFiles(const std::string &caption, const std::vector<std::string> &paths) override
    {
        groupFilesShown.emplace_back(caption, paths);
    }
    bool runScanCriteria(
        const ScanCriteria &initial, const std::function<bool(const ScanCriteria &)> &ok) override
    {
        scanShown.push_back(initial);
        while (!scanForms.empty()) {
            ScanCriteria form = scanForms.front();
            scanForms.pop_front();
            if (ok(form))
                return true;
        }
        return false;
    }
    std::unique_ptr<ScanWindow> openScanWindow() override
    {
        ++scanWindowsOpened;
        return std::make_unique<Window>(*this);
    }
    void runScanResults(GroupResults &results) override
    {
        if (resultsScript)
            resultsScript(results);
    }
    void runGroupHistory(const std::vector<GroupHistoryEntry> &entries) override
    {
        historiesShown.push_back(entries);
    }

private:
    class Window : public ScanWindow
    {
    public:
        explicit Window(FakeGroupDialogs &owner)
            : owner_(owner)
        {
            ++owner_.scanWindowsOpen;
        }
        ~Window() override { --owner_.scanWindowsOpen; }
        void showFile(const std::string &path, int, int) override { owner_.scannedPaths.push_back(path); }
        bool stopRequested() override
        {
            return owner_.stopAfter && static_cast<int>(owner_.scannedPaths.size()) >= *owner_.stopAfter;
        }

    private:
        FakeGroupDialogs &owner_;
    };
};

} // namespace tav::test
