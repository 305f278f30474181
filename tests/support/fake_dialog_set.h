#pragma once
// One fake of each dialog interface and a recording printing service, to build a
// workspace with; a test may hand a workspace other dialogs for one interface.
#include "session/workspace.h"
#include "support/fake_chart_dialogs.h"
#include "support/fake_classification_dialogs.h"
#include "support/fake_group_dialogs.h"
#include "support/fake_offerer_dialogs.h"
#include "support/fake_print_dialogs.h"
#include "support/fake_search_dialogs.h"
#include "support/fake_student_dialogs.h"
#include "support/recording_canvas.h"

#include <type_traits>

namespace tav::test {

// The first of the given dialogs that implements the interface I, or the fallback.
template <class I> I &pickDialogs(I &fallback)
{
    return fallback;
}

template <class I, class D, class... Rest> I &pickDialogs(I &fallback, D &first, Rest &...rest)
{
    if constexpr (std::is_base_of_v<I, D>)
        return first;
    else
        return pickDialogs<I>(fallback, rest...);
}

// A printing service that hands each job to another one, named by the test once the
// service it wants can be built (one printing through the fixture's own platform);
// until then the jobs are recorded.
class ForwardingPrintingService : public PrintingService
{
public:
    void forwardTo(PrintingService &target) { target_ = &target; }
    void setupPrinter() override { target_->setupPrinter(); }
    PrintResult print(PrinterKind kind, Printout &printout) override
    {
        return target_->print(kind, printout);
    }

private:
    RecordingPrintingService recorded_;
    PrintingService *target_ = &recorded_;
};

struct FakeDialogSet
{
    FakeSearchDialogs searchDialogs;
    FakeStudentDialogs studentDialogs;
    FakeChartDialogs chartDialogs;
    FakeOffererDialogs offererDialogs;
    FakeClassificationDialogs classificationDialogs;
    FakeGroupDialogs groupDialogs;
    RecordingPrintingService printing;
    FakePrintDialogs printDialogs;

    // The fakes, each replaced by the one of the given dialogs that implements its interface.
    template <class... D> WorkspaceDialogs all(D &...replacements)
    {
        return WorkspaceDialogs { pickDialogs<SearchDialogs>(searchDialogs, replacements...),
            pickDialogs<StudentDialogs>(studentDialogs, replacements...),
            pickDialogs<ChartDialogs>(chartDialogs, replacements...),
            pickDialogs<OffererDialogs>(offererDialogs, replacements...),
            pickDialogs<ClassificationDialogs>(classificationDialogs, replacements...),
            pickDialogs<GroupDialogs>(groupDialogs, replacements...),
            pickDialogs<PrintingService>(printing, replacements...),
            pickDialogs<PrintDialogs>(printDialogs, replacements...) };
    }
};

} // namespace tav::test
