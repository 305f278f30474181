#pragma once
// Scripted dialogs of the composition charts for tests: what each chart showed when it
// was run, and the user's actions in it.
#include "charts/chart_dialogs.h"
#include "charts/composition_chart.h"
#include "session/workspace.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tav::test {

struct ShownChart
{
    ChartKind kind = ChartKind::Collection;
    std::string caption;
    int depth = 0;
    int chartLevel = 0;
    std::vector<ChartCategory> categories;
    std::uint32_t total = 0;
};

class FakeChartDialogs : public ChartDialogs
{
public:
    // What the user does in each chart dialog, in the order the dialogs open; a chart
    // without an action is closed at once.
    std::deque<std::function<void(Workspace &, CompositionChart &)>> actions;
    // Texts of edit 101 confirmed with OK in dialog_22 (Développement d'un niveau), one per OK press while
    // refused; an empty queue then cancels.
    std::deque<std::string> developChoices;

    std::vector<ShownChart> shown;
    std::vector<std::vector<std::string>> offeredLabels;

    void runChart(Workspace &ws, CompositionChart &chart) override
    {
        shown.push_back({ chart.kind(), chart.caption, chart.depth, ws.charts.chartLevel, chart.categories,
            chart.total });
        if (actions.empty())
            return;
        auto act = std::move(actions.front());
        actions.pop_front();
        act(ws, chart);
    }
    bool runDevelop(const std::vector<std::string> &labels,
        const std::function<bool(const std::string &)> &choose) override
    {
        offeredLabels.push_back(labels);
        while (!developChoices.empty()) {
            std::string text = developChoices.front();
            developChoices.pop_front();
            if (choose(text))
                return true;
        }
        return false;
    }
};

} // namespace tav::test
