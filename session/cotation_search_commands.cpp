/*
 * Runs the search by cotation: the form is prefilled, and each attempt appends a history group,
 * numbers a new level with the matching cards and lets settleAttempt() decide the outcome.
 */
#include "session/cotation_search_commands.h"

#include "search/cotation_search.h"

#include "banks/classification_bank.h"
#include "search/selection.h"
#include "session/classification_bank_commands.h"
#include "session/classification_commands.h"
#include "session/selection_commands.h"

#include <string>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur cotation";
constexpr std::size_t kWordLength = 60;
constexpr std::size_t kRangLength = 2;

CotationSearchForm initialForm(const Workspace &ws)
{
    CotationSearchForm form;
    // The default position comes from the card file's header, or is "1" without one. If several
    // cotation entries follow, the last one wins.
    form.rang = ws.cards.header ? std::to_string(ws.cards.header->markCharPos) : "1";
    for (const SearchHistoryEntry *e : modifiedGroupEntries(ws)) {
        if (e->kind != kind::Cotation)
            continue;
        form.word = fixedText(e->valueText);
        form.rang = fixedText(e->operatorText);
    }
    return form;
}

AttemptOutcome attempt(Workspace &ws, const CotationSearchForm &form)
{
    // Both are views into the form, cut to 60 and 2 bytes, so the form must outlive the numbering
    // below.
    const std::string_view word = std::string_view(form.word).substr(0, kWordLength);
    const std::string_view rang = std::string_view(form.rang).substr(0, kRangLength);
    const std::size_t start = cotationStart(rang);
    const auto group = appendGroup(ws, { makeHistoryEntry(ws, kind::Cotation, rang, word) });
    const std::uint32_t n = numberNewLevel(ws, [word, start](const CardRecord &c) {
        return cotationMatches(fieldView(c, FieldClassCode), word, start);
    });
    return settleAttempt(ws, n, kCaption, group);
}

} // namespace

void searchByCotation(Workspace &ws)
{
    // The bank is loaded before the dialog opens, for the button "Classification".
    searchCommand(ws, [&ws] {
        // Has to precede the dialog, whose second argument, the code picker, relies on the bank.
        ensureClassificationBank(ws);
        return ws.searchDialogs.runCotationSearch(
            initialForm(ws), [&ws] { return pickClassificationCode(ws); },
            [&ws](const CotationSearchForm &form) { return attempt(ws, form); });
    });
}

} // namespace tav
