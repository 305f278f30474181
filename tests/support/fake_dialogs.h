#pragma once
// Scripted dialogs for tests.
#include "session/dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

class FakeDialogs : public CardDialogs
{
public:
    // Texts typed into "dialog_35" (Atteindre la fiche), one after the other, until `find` answers true; an
    // empty queue then cancels.
    std::deque<std::string> gotoTexts;
    // Next answer of "dialog_3" (Classement des fiches); nullopt: Annuler.
    std::deque<std::optional<std::vector<int>>> sortKeyAnswers;
    // Choices pressed with OK in "dialog_7" (Suppression d'une fiche), one after the other while `confirm`
    // answers false (true mention, false definitive); an empty queue then cancels.
    std::deque<bool> deleteChoices;

    // What the user does in "dialog_6" (Renseignements complémentaires); nothing when empty.
    std::function<void(ComplementSession &)> complementScript;

    // Answers of the CSV options dialogs, one per run; an empty queue cancels.
    std::deque<CsvImportOptions> csvImportAnswers;
    struct CsvExportAnswer
    {
        CsvExportOptions options;
        bool selection = false;
    };
    std::deque<CsvExportAnswer> csvExportAnswers;
    bool csvSelectionOffered = false; // what the last export dialog offered

    std::vector<std::string> runs; // "goto", "sort", "delete", "complement", "csv-import", "csv-export"

    bool runGoto(const std::function<bool(const std::string &)> &find) override
    {
        runs.push_back("goto");
        while (!gotoTexts.empty()) {
            std::string t = gotoTexts.front();
            gotoTexts.pop_front();
            if (!t.empty() && find(t))
                return true;
        }
        return false;
    }
    std::optional<std::vector<int>> runSortKeys(
        const std::vector<std::string> &, const std::vector<int> &) override
    {
        runs.push_back("sort");
        if (sortKeyAnswers.empty())
            return std::nullopt;
        auto a = sortKeyAnswers.front();
        sortKeyAnswers.pop_front();
        return a;
    }
    bool runDeleteCard(const std::function<bool(bool)> &confirm) override
    {
        runs.push_back("delete");
        while (!deleteChoices.empty()) {
            bool mention = deleteChoices.front();
            deleteChoices.pop_front();
            if (confirm(mention))
                return true;
        }
        return false;
    }
    void runComplementInfo(ComplementSession &session) override
    {
        runs.push_back("complement");
        if (complementScript)
            complementScript(session);
    }
    bool runCsvImportOptions(CsvImportOptions &options) override
    {
        runs.push_back("csv-import");
        if (csvImportAnswers.empty())
            return false;
        options = csvImportAnswers.front();
        csvImportAnswers.pop_front();
        return true;
    }
    bool runCsvExportOptions(CsvExportOptions &options, bool &selection, bool selectionAvailable) override
    {
        runs.push_back("csv-export");
        csvSelectionOffered = selectionAvailable;
        if (csvExportAnswers.empty())
            return false;
        options = csvExportAnswers.front().options;
        selection = csvExportAnswers.front().selection;
        csvExportAnswers.pop_front();
        return true;
    }
};

} // namespace tav::test
