/*
 * Runs the search on up to seven criteria at once. criteriaChoices() collects the values on offer,
 * the dialog shows them, and attempt() turns the filled-in form into history entries and a test
 * that a card must pass in full.
 */
#include "session/criteria_search_commands.h"

#include "search/selection.h"
#include "search/word_match.h"
#include "session/selection_commands.h"

#include <string_view>
#include <vector>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur critères";
constexpr std::size_t kValueLength = 60;

// One condition of an attempt; value is a view into the form, which must outlive it.
struct Criterion
{
    int field;
    bool equal;
    std::string_view value;
};

CriteriaSearchForm initialForm(const Workspace &ws)
{
    CriteriaSearchForm form;
    for (const SearchHistoryEntry *e : modifiedGroupEntries(ws)) {
        // An entry's kind doubles as the index into the form's arrays, so larger kinds have to be
        // skipped.
        if (e->kind >= kCriteriaFieldCount)
            continue;
        form.values[e->kind] = fixedText(e->valueText);
        form.signs[e->kind] = fixedText(e->operatorText) == kSigns[1] ? 1 : 0;
    }
    return form;
}

AttemptOutcome attempt(
    Workspace &ws, const std::array<ChoiceList, kCriteriaFieldCount> &choices, const CriteriaSearchForm &form)
{
    std::vector<SearchHistoryEntry> entries;
    std::vector<Criterion> criteria;
    for (int i = 0; i < kCriteriaFieldCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string_view value = std::string_view(form.values[k]).substr(0, kValueLength);
        // A value that is not in its list means the criterion is not used.
        if (!choices[k].isListed(value))
            continue;
        const bool equal = form.signs[k] != 1;
        entries.push_back(makeHistoryEntry(ws, static_cast<std::uint8_t>(i), kSigns[equal ? 0 : 1], value));
        criteria.push_back({ criteriaField(i), equal, value });
    }
    // Tested before appendGroup(), so a form without any criterion leaves no group in the history.
    if (entries.empty())
        return AttemptOutcome::Incomplete;
    const auto group = appendGroup(ws, entries);
    // For "differs from A", equal is false: a card with A gives true != false and is rejected, one
    // with B gives false != false and passes.
    const std::uint32_t n = numberNewLevel(ws, [&criteria](const CardRecord &c) {
        for (const Criterion &k : criteria)
            if ((fieldView(c, k.field) == k.value) != k.equal)
                return false;
        return true;
    });
    return settleAttempt(ws, n, kCaption, group);
}

} // namespace

std::array<ChoiceList, kCriteriaFieldCount> criteriaChoices(const Workspace &ws)
{
    std::array<ChoiceList, kCriteriaFieldCount> choices;
    const int level = ws.cards.currentLevel;
    if (level == 0) {
        for (const CardRecord *c : ws.cards.cards())
            for (int i = 0; i < kCriteriaFieldCount; ++i)
                if (c->listedFlag[static_cast<std::size_t>(criteriaField(i))] == 1)
                    choices[static_cast<std::size_t>(i)].addDistinct(fieldView(*c, criteriaField(i)));
    } else {
        // listedFlag is not consulted here, as the flagged card of a value may lie outside the
        // level.
        for (const CardRecord *c : ws.cards.sorted())
            if (inLevel(*c, level))
                for (int i = 0; i < kCriteriaFieldCount; ++i)
                    choices[static_cast<std::size_t>(i)].addIfAbsent(fieldView(*c, criteriaField(i)));
    }
    return choices;
}

void searchByCriteria(Workspace &ws)
{
    searchCommand(ws, [&ws] {
        // Must live as long as the dialog runs, because the callback refers to it.
        const std::array<ChoiceList, kCriteriaFieldCount> choices = criteriaChoices(ws);
        std::array<std::vector<std::string_view>, kCriteriaFieldCount> values;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = choices[i].entries();
        return ws.searchDialogs.runCriteriaSearch(values, initialForm(ws),
            [&ws, &choices](const CriteriaSearchForm &form) { return attempt(ws, choices, form); });
    });
}

} // namespace tav
