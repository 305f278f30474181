#pragma once
// Scripted dialogs of the printing commands: "dialog_23" (Impression des étiquettes) presses OK with the
// queued forms until one is accepted (an empty queue is Annuler); "dialog_34" (Impression en Sélection) and
// "dialog_38" (Impression de l'historique) answer the next queued choice (nullopt or an empty queue:
// Annuler).
#include "print/print_dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

class FakePrintDialogs : public PrintDialogs
{
public:
    std::deque<LabelSettingsForm> labelForms;
    std::deque<std::optional<PartialOptions>> partialAnswers;
    std::deque<std::optional<bool>> historyChoices;

    std::vector<std::string> runs; // "labels", "partial", "history"
    LabelSettingsForm labelInitial;

    bool runLabelSettings(
        const LabelSettingsForm &initial, const std::function<bool(const LabelSettingsForm &)> &ok) override
    {
        runs.push_back("labels");
        labelInitial = initial;
        while (!labelForms.empty()) {
            LabelSettingsForm form = labelForms.front();
            labelForms.pop_front();
            if (ok(form))
                return true;
        }
        return false;
    }
    std::optional<PartialOptions> runPartialOptions() override
    {
        runs.push_back("partial");
        return next(partialAnswers);
    }
    std::optional<bool> runStudentHistoryChoice() override
    {
        runs.push_back("history");
        return next(historyChoices);
    }

private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> a = queue.front();
        queue.pop_front();
        return a;
    }
};

} // namespace tav::test
