#pragma once
// Scripted classification dialogs for tests. "dialog_5" (Cotation) and "dialog_18" (Classification) run the
// script given for them on the walk (choosing sections and levels as a user would) and answer what it answers
// (true: OK); without a script they answer Annuler. "Dialog_12" answers the next queued name (nullopt or an
// empty queue: Annuler).
#include "banks/classification_dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

class FakeClassificationDialogs : public ClassificationDialogs
{
public:
    std::function<bool(CotationWalk &)> cotationScript;
    std::function<bool(CodeWalk &)> pickCodeScript;
    std::deque<std::optional<std::string>> bankFileAnswers;

    // What the dialogs were given.
    std::vector<std::string> runs; // "cotation", "code", "configuration", "bank file"
    std::string configurationOfferers, configurationClassification;
    std::string chooserFolder;
    std::vector<std::string> chooserNames;

    bool runCotation(CotationWalk &walk) override
    {
        runs.push_back("cotation");
        return cotationScript && cotationScript(walk);
    }
    bool runPickCode(CodeWalk &walk) override
    {
        runs.push_back("code");
        return pickCodeScript && pickCodeScript(walk);
    }
    void runBankConfiguration(const std::string &offerers, const std::string &classification) override
    {
        runs.push_back("configuration");
        configurationOfferers = offerers;
        configurationClassification = classification;
    }
    std::optional<std::string> chooseBankFile(
        const std::string &folder, const std::vector<std::string> &names) override
    {
        runs.push_back("bank file");
        chooserFolder = folder;
        chooserNames = names;
        if (bankFileAnswers.empty())
            return std::nullopt;
        std::optional<std::string> a = bankFileAnswers.front();
        bankFileAnswers.pop_front();
        return a;
    }
};

} // namespace tav::test
