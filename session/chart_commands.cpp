/*
 * Opens the composition charts as modal dialogs and serves the buttons inside them. A show
 * function tries to get the classification bank loaded, builds its chart on the stack and hands it
 * to runChart, which sets it up, runs the dialog and closes it. The student and class charts first
 * load history into the shared student state and free it afterwards. Develop, toggle and print
 * work on a chart that is already set up, and beep when it has no category.
 */
#include "session/chart_commands.h"

#include "banks/classification_bank.h"
#include "banks/classification_records.h"
#include "charts/chart_dialogs.h"
#include "charts/chart_drawing.h"
#include "common/ansi.h"
#include "common/file_lookup.h"
#include "common/services.h"
#include "session/classification_bank_commands.h"
#include "session/student_commands.h"
#include "session/workspace.h"
#include "students/classes.h"

namespace tav {
namespace {

void refuse(Workspace &ws, const char *text, const char *caption)
{
    ws.platform.messageBox(
        MessageOwner::MainWindow, text, caption, MessageIcon::Exclamation, MessageButtons::Ok);
}

} // namespace

bool ensureChartBank(Workspace &ws)
{
    if (!ws.banks.classificationLoaded)
        loadClassificationBank(ws);
    return ws.banks.classificationLoaded;
}

ChartSource chartSource(Workspace &ws)
{
    return ChartSource { ws.cards, ws.banks.classification, ws.students, ws.charts };
}

// The set-up takes its data from the workspace, so the bank and any student history must be loaded
// before this call and stay loaded until it returns.
void runChart(Workspace &ws, CompositionChart &chart)
{
    chart.setupChart(chartSource(ws));
    ws.chartDialogs.runChart(ws, chart);
    chart.closeChart(ws.charts);
}

void showCollectionChart(Workspace &ws)
{
    // The answer is ignored on purpose: without a bank the chart still opens, only without
    // categories.
    ensureChartBank(ws);
    CollectionChart chart;
    runChart(ws, chart);
}

void showSelectionChart(Workspace &ws)
{
    ensureChartBank(ws);
    SelectionChart chart;
    runChart(ws, chart);
}

void showStudentChart(Workspace &ws)
{
    StudentState &st = ws.students;
    if (st.studentList.empty()) {
        refuse(ws, "Aucun breveté désigné", "Graphique impossible");
        return;
    }
    // Loading appends to the history in memory, so whatever an earlier command left there has to
    // go first or it would be counted again.
    freeStudentHistory(st);
    if (!loadStudentHistory(st)) {
        refuse(ws, "Historique absent", "Graphique des brevets");
        return;
    }
    ensureChartBank(ws);
    StudentChart chart;
    runChart(ws, chart);
    freeStudentHistory(st);
}

void showClassChart(Workspace &ws)
{
    StudentState &st = ws.students;
    if (st.studentList.empty()) {
        refuse(ws, "Aucun breveté désigné", "Graphique impossible");
        return;
    }
    freeStudentHistory(st);
    // Every student's history is appended to the one loaded history.
    ws.charts.studentsWithHistory = 0;
    // loadStudentHistory takes its student from currentStudent, so the loop points that at each
    // student in turn and the real choice is put back afterwards.
    const Student *current = st.currentStudent;
    for (const Student &s : st.studentList) {
        st.currentStudent = &s;
        if (loadStudentHistory(st))
            ++ws.charts.studentsWithHistory;
    }
    st.currentStudent = current;
    // One student with a history is enough: with 1 of 20 the chart is shown, and only 0 is
    // refused.
    if (ws.charts.studentsWithHistory == 0) {
        refuse(ws, "Aucun historique", "Graphique des brevets  Classe");
        freeStudentHistory(st);
        return;
    }
    ensureChartBank(ws);
    ClassChart chart;
    runChart(ws, chart);
    freeStudentHistory(st);
}

void developCategory(Workspace &ws, CompositionChart &chart)
{
    if (chart.categories.empty()) {
        ws.platform.beep();
        return;
    }
    // "Autres" stands for several categories: it has no code to develop.
    std::vector<std::string> labels;
    for (const ChartCategory &c : chart.categories)
        if (!c.merged)
            labels.push_back(c.label);
    // The chosen category is kept in the chart itself by chooseCategory, which is why makeNested
    // needs no argument.
    if (!ws.chartDialogs.runDevelop(
            labels, [&chart](const std::string &text) { return chart.chooseCategory(text); }))
        return;
    std::unique_ptr<CompositionChart> nested = chart.makeNested();
    runChart(ws, *nested);
}

bool toggleChartKind(Workspace &ws, CompositionChart &chart)
{
    if (chart.categories.empty()) {
        ws.platform.beep();
        return false;
    }
    chart.histogramShown = !chart.histogramShown;
    // The flag is flipped first, so the values computed here belong to the kind now shown.
    if (chart.histogramShown)
        chart.computeHistogramValues();
    else
        chart.computePieValues();
    return true;
}

void printChart(Workspace &ws, const CompositionChart &chart)
{
    if (chart.categories.empty()) {
        ws.platform.beep();
        return;
    }
    ChartPrintout::Page page;
    page.title = chartTitle(chart.caption);
    page.path = ws.currentPath;
    page.dateTime = ansiToUtf8(dateTimeText(ws.platform.today(), ws.platform.now()));
    page.screenDpiX = ws.screenDpiX;
    page.screenDpiY = ws.screenDpiY;
    ChartPrintout printout(chart, page);
    ws.printing.print(PrinterKind::Chart, printout);
}

} // namespace tav
