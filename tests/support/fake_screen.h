/*
 * Keeps a log of paint and view calls in `calls`, in the order the logic made them, so that a test
 * can check them without a window. The title, the level field's visibility and the indicator count
 * go into fields of their own and leave no entry in the log. A switch of view does both: it sets
 * `entryShown` and adds an entry.
 */
#pragma once
// A screen for tests: records the repaint and view calls of the logic.
#include "session/screen.h"

#include <string>
#include <vector>

namespace tav::test {

class FakeScreen : public Screen
{
public:
    std::vector<std::string>
        calls; // "rank 0", "total", "selection", "class", "student", "entry", "display" ...
    std::string title;
    bool entryShown = false;
    bool levelFieldVisible = true;
    int indicatorInvalidations = 0;

    void paintRankBox(int level) override { calls.push_back("rank " + std::to_string(level)); }
    void paintTotalBox() override { calls.push_back("total"); }
    void paintSelectionBox() override { calls.push_back("selection"); }
    void paintClassBox() override { calls.push_back("class"); }
    void paintStudentBox() override { calls.push_back("student"); }
    void setWindowTitle(const std::string &t) override { title = t; }
    void invalidateSelectionIndicator() override { ++indicatorInvalidations; }
    void showEntryView() override
    {
        entryShown = true;
        calls.push_back("show entry");
    }
    void showDisplayView() override
    {
        entryShown = false;
        calls.push_back("show display");
    }
    void entryViewChanged() override { calls.push_back("entry"); }
    void displayViewChanged() override { calls.push_back("display"); }
    void setLevelFieldVisible(bool visible) override { levelFieldVisible = visible; }

    // Compares whole entries, so "rank" does not find "rank 0", and "entry" does not find "show
    // entry".
    bool called(const std::string &what) const
    {
        for (const auto &c : calls)
            if (c == what)
                return true;
        return false;
    }
};

} // namespace tav::test
