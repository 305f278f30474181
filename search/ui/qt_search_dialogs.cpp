/*
 * Runs each search dialog as a local object: the constructor fills it from the caller's data,
 * exec() blocks until it closes, and the result is reduced to a bool, an optional level or
 * nothing. The search criteria do not come back through the return value; they reach the caller
 * through the ok callback while the dialog is still open. The dialogs share owner(), which picks
 * the parent window at the moment of the call.
 */
#include "search/ui/qt_search_dialogs.h"

#include "search/ui/brevet_count_search_dialog.h"
#include "search/ui/cotation_search_dialog.h"
#include "search/ui/criteria_search_dialog.h"
#include "search/ui/search_history_dialogs.h"
#include "search/ui/student_search_dialog.h"
#include "search/ui/title_search_dialog.h"

#include <QApplication>

namespace tav {

// The parent is held in a QPointer, which turns null if the window is destroyed; a dialog opened
// after that simply has no parent.
QtSearchDialogs::QtSearchDialogs(QWidget *parent)
    : parent_(parent)
{ }

// A callback can open a second dialog while the first is still running. Taking the active modal
// widget first makes the new dialog a child of that one, not of the window behind it.
QWidget *QtSearchDialogs::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent_.data();
}

bool QtSearchDialogs::runTitleSearch(const std::vector<std::string_view> &titles,
    const TitleSearchForm &initial, const std::function<AttemptOutcome(const TitleSearchForm &)> &ok)
{
    TitleSearchDialog dialog(owner(), titles, initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

bool QtSearchDialogs::runStudentSearch(const std::vector<std::string_view> &students,
    const std::vector<std::string_view> &classes, const StudentSearchForm &initial,
    const std::function<AttemptOutcome(const StudentSearchForm &)> &ok)
{
    StudentSearchDialog dialog(owner(), students, classes, initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

bool QtSearchDialogs::runBrevetCountSearch(const std::string &rangeText, const BrevetCountSearchForm &initial,
    const std::function<AttemptOutcome(const BrevetCountSearchForm &)> &ok)
{
    BrevetCountSearchDialog dialog(owner(), rangeText, initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

// pickCode is passed through to the dialog, which may call it while exec() is running.
bool QtSearchDialogs::runCotationSearch(const CotationSearchForm &initial,
    const std::function<std::optional<std::string>()> &pickCode,
    const std::function<AttemptOutcome(const CotationSearchForm &)> &ok)
{
    CotationSearchDialog dialog(owner(), initial, pickCode, ok);
    return dialog.exec() == QDialog::Accepted;
}

bool QtSearchDialogs::runCriteriaSearch(
    const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &values,
    const CriteriaSearchForm &initial, const std::function<AttemptOutcome(const CriteriaSearchForm &)> &ok)
{
    CriteriaSearchDialog dialog(owner(), values, initial, ok);
    return dialog.exec() == QDialog::Accepted;
}

// printHistory is copied into the dialog here, so it must be set before this call; left empty, it
// gives a disabled print button.
void QtSearchDialogs::runSearchHistory(const std::vector<std::string> &lines)
{
    SearchHistoryDialog dialog(owner(), lines, printHistory);
    dialog.exec();
}

std::optional<int> QtSearchDialogs::runModifyLevel(int levels, const std::function<void()> &showHistory)
{
    ModifyLevelDialog dialog(owner(), levels, showHistory);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog object still exists after exec(), so its list can be read. Its OK handler accepts
    // only with a level selected, which keeps 0 out of the result.
    return dialog.chosenLevel();
}

} // namespace tav
