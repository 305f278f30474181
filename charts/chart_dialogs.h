#pragma once
// The modal dialogs of the composition charts. The Qt side shows the real dialogs; tests
// script them. Texts given here are Windows-1252, as in the records.
#include <functional>
#include <string>
#include <vector>

namespace tav {

class CompositionChart;
struct Workspace;

class ChartDialogs
{
public:
    virtual ~ChartDialogs() = default;

    // "Dialog_21": shows the chart until OK or Escape. Its buttons call printChart,
    // developCategory and toggleChartKind (charts/chart_commands.h).
    virtual void runChart(Workspace &ws, CompositionChart &chart) = 0;

    // "dialog_22" (Développement d'un niveau): list 102 offers `labels`; OK calls `choose`
    // with the text of edit 101 and the dialog closes with OK when it answers true, stays
    // open otherwise. Answers true when it closed with OK.
    virtual bool runDevelop(
        const std::vector<std::string> &labels, const std::function<bool(const std::string &text)> &choose)
        = 0;
};

} // namespace tav
