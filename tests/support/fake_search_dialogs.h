/*
 * Plays the user of the search dialogs from queues that a test fills before the logic opens them.
 * A search run logs its name, keeps a copy of what it was given, then passes its queue and the
 * caller's callback to `press`, which makes the OK presses and decides the result. The level
 * change answers from its own queue, and the history run just records its lines. Forms that a run
 * does not use stay queued for the next run of the same dialog.
 */
#pragma once
// Scripted search dialogs for tests: each dialog presses OK with the queued forms, one
// after the other, until one closes it; a queued nullopt (or an empty queue) is Annuler.
#include "search/search_dialogs.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::test {

class FakeSearchDialogs : public SearchDialogs
{
public:
    std::deque<std::optional<TitleSearchForm>> titleForms;
    std::deque<std::optional<StudentSearchForm>> studentForms;
    std::deque<std::optional<BrevetCountSearchForm>> brevetCountForms;
    std::deque<std::optional<CotationSearchForm>> cotationForms;
    std::deque<std::optional<CriteriaSearchForm>> criteriaForms;
    // With `pressClassificationInCotation`, "dialog_19" (Sélection par la Cotation) presses its button
    // "Classification" before its first OK; the code it gets, if any, replaces the word of the first form.
    bool pressClassificationInCotation = false;
    // Answers of "dialog_17" (Modifier le niveau), nullopt: Annuler; with `pressHistoryInModify`, its button
    // "Historique" is pressed first.
    std::deque<std::optional<int>> modifyAnswers;
    bool pressHistoryInModify = false;

    // What the dialogs were given and what their OK presses led to.
    std::vector<std::string>
        runs; // "title", "student", "brevets", "cotation", "criteria", "history", "modify"
    // Own copies of the lists received as string views, so a test can still read them once the
    // caller's texts are gone. A new run replaces them.
    std::vector<std::string> titles, students, classes;
    std::string rangeText;
    TitleSearchForm titleInitial;
    StudentSearchForm studentInitial;
    BrevetCountSearchForm brevetCountInitial;
    CotationSearchForm cotationInitial;
    CriteriaSearchForm criteriaInitial;
    std::array<std::vector<std::string>, kCriteriaFieldCount> criteriaValues;
    // One entry for each press of "Classification", nullopt when the picker gave no code.
    std::vector<std::optional<std::string>> pickedCodes;
    // One entry for each OK press, across all the search dialogs and runs; a queued nullopt adds
    // none.
    std::vector<AttemptOutcome> outcomes;
    std::vector<std::vector<std::string>> historiesShown;
    std::vector<int> modifyLevelCounts;

    bool runTitleSearch(const std::vector<std::string_view> &t, const TitleSearchForm &initial,
        const std::function<AttemptOutcome(const TitleSearchForm &)> &ok) override
    {
        runs.push_back("title");
        titles.assign(t.begin(), t.end());
        titleInitial = initial;
        return press(titleForms, ok);
    }
    bool runStudentSearch(const std::vector<std::string_view> &s, const std::vector<std::string_view> &c,
        const StudentSearchForm &initial,
        const std::function<AttemptOutcome(const StudentSearchForm &)> &ok) override
    {
        runs.push_back("student");
        students.assign(s.begin(), s.end());
        classes.assign(c.begin(), c.end());
        studentInitial = initial;
        return press(studentForms, ok);
    }
    bool runBrevetCountSearch(const std::string &range, const BrevetCountSearchForm &initial,
        const std::function<AttemptOutcome(const BrevetCountSearchForm &)> &ok) override
    {
        runs.push_back("brevets");
        rangeText = range;
        brevetCountInitial = initial;
        return press(brevetCountForms, ok);
    }
    bool runCotationSearch(const CotationSearchForm &initial,
        const std::function<std::optional<std::string>()> &pickCode,
        const std::function<AttemptOutcome(const CotationSearchForm &)> &ok) override
    {
        runs.push_back("cotation");
        cotationInitial = initial;
        // The picker runs before `press` takes a form, so that its code can still go into the form
        // at the front.
        if (pressClassificationInCotation) {
            pickedCodes.push_back(pickCode());
            // The last test asks whether the front entry holds a form: it may be a nullopt
            // (Annuler), which has no `word` to write to.
            if (pickedCodes.back() && !cotationForms.empty() && cotationForms.front())
                cotationForms.front()->word = *pickedCodes.back();
        }
        return press(cotationForms, ok);
    }
    bool runCriteriaSearch(const std::array<std::vector<std::string_view>, kCriteriaFieldCount> &values,
        const CriteriaSearchForm &initial,
        const std::function<AttemptOutcome(const CriteriaSearchForm &)> &ok) override
    {
        runs.push_back("criteria");
        // Both arrays have kCriteriaFieldCount entries, so one index fits both.
        for (std::size_t i = 0; i < values.size(); ++i)
            criteriaValues[i].assign(values[i].begin(), values[i].end());
        criteriaInitial = initial;
        return press(criteriaForms, ok);
    }
    void runSearchHistory(const std::vector<std::string> &lines) override
    {
        runs.push_back("history");
        historiesShown.push_back(lines);
    }
    std::optional<int> runModifyLevel(int levels, const std::function<void()> &showHistory) override
    {
        runs.push_back("modify");
        modifyLevelCounts.push_back(levels);
        // Comes before the queue is looked at, so the history is shown even when the run then ends
        // as Annuler.
        if (pressHistoryInModify)
            showHistory();
        if (modifyAnswers.empty())
            return std::nullopt;
        // One run uses one answer, passed on without a check against `levels`.
        std::optional<int> a = modifyAnswers.front();
        modifyAnswers.pop_front();
        return a;
    }

private:
    // Gives the queued forms to `ok` until an outcome closes the dialog, and answers true just for
    // LevelCreated. With three forms queued, if the first is refused and the second creates a
    // level, two outcomes are recorded, the result is true and the third form stays queued.
    template <typename Form>
    bool press(std::deque<std::optional<Form>> &queue, const std::function<AttemptOutcome(const Form &)> &ok)
    {
        while (!queue.empty()) {
            // Copied and removed before `ok` runs, so the form counts as used whatever the
            // callback does.
            std::optional<Form> form = queue.front();
            queue.pop_front();
            if (!form)
                return false;
            AttemptOutcome o = ok(*form);
            outcomes.push_back(o);
            if (o == AttemptOutcome::LevelCreated)
                return true;
            // Closes the dialog too, but answers false since no level was made; other outcomes
            // leave it open for the next form.
            if (o == AttemptOutcome::AllMatched)
                return false;
        }
        return false;
    }
};

} // namespace tav::test
