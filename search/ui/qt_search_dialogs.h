#pragma once
// The Qt implementation of the search dialogs the core runs (ws.searchDialogs). Each call
// shows its dialog modally, owned by the modal dialog open at the moment or else by the
// window given at construction:
//
//     QtSearchDialogs searchDialogs(mainWindow);
//     // ... given to the workspace's constructor in its WorkspaceDialogs
//
// It keeps no state of its own and must outlive the workspace.
#include "search/search_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tav {

class QtSearchDialogs : public SearchDialogs
{
public:
    explicit QtSearchDialogs(QWidget *parent);

    bool runTitleSearch(const std::vector<std::string_view> &titles, const TitleSearchForm &initial,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &ok) override;
    bool runStudentSearch(const std::vector<std::string_view> &students,
        const std::vector<std::string_view> &classes, const StudentSearchForm &initial,
        const std::function<AttemptOutcome(const StudentSearchForm &)> &ok) override;
    bool runBrevetCountSearch(const std::string &rangeText, const BrevetCountSearchForm &initial,
        const std::function<AttemptOutcome(const BrevetCountSearchForm &)> &ok) override;
    bool runCotationSearch(const CotationSearchForm &initial,
        const std::function<std::optional<std::string>()> &pickCode,
        const std::function<AttemptOutcome(const CotationSearchForm &)> &ok) override;
    bool runCriteriaSearch(const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &values,
        const CriteriaSearchForm &initial,
        const std::function<AttemptOutcome(const CriteriaSearchForm &)> &ok) override;
    void runSearchHistory(const std::vector<std::string> &lines) override;
    std::optional<int> runModifyLevel(int levels, const std::function<void()> &showHistory) override;

    // Button 110 "Imprimer" of "dialog_9" (Historique de la recherche): prints the search history.
    std::function<void()> printHistory;

private:
    QWidget *owner() const;

    QPointer<QWidget> parent_;
};

} // namespace tav
