/*
 * Runs the chart dialogs modally and keeps a stack of the open charts, so that a nested chart or a
 * develop dialog gets the topmost one as its parent. Each call blocks until its dialog is closed.
 */
#include "charts/ui/qt_chart_dialogs.h"

#include "charts/ui/composition_chart_dialog.h"
#include "charts/ui/develop_dialog.h"

namespace tav {

QWidget *QtChartDialogs::topWindow() const
{
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (*it)
            return it->data();
    return parent_;
}

void QtChartDialogs::runChart(Workspace &ws, CompositionChart &chart)
{
    CompositionChartDialog dialog(ws, chart, topWindow());
    open_.emplace_back(&dialog);
    // Charts opened from within this call push and pop their own entries before exec returns, so
    // the last entry is again this dialog.
    dialog.exec();
    open_.pop_back();
}

bool QtChartDialogs::runDevelop(
    const std::vector<std::string> &labels, const std::function<bool(const std::string &)> &choose)
{
    DevelopDialog dialog(topWindow(), labels, choose);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tav
