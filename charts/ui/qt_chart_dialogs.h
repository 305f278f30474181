#pragma once
// The Qt dialogs of the composition charts, run modally over the main window or over the
// chart whose category is developed.
#include "charts/chart_dialogs.h"

#include <QPointer>

#include <vector>

class QWidget;

namespace tav {

class QtChartDialogs : public ChartDialogs
{
public:
    explicit QtChartDialogs(QWidget *parent)
        : parent_(parent)
    { }

    void runChart(Workspace &ws, CompositionChart &chart) override;
    bool runDevelop(const std::vector<std::string> &labels,
        const std::function<bool(const std::string &)> &choose) override;

private:
    QWidget *topWindow() const;

    QWidget *parent_;
    std::vector<QPointer<QWidget>> open_; // the chart dialogs open, the last on top
};

} // namespace tav
