/*
 * Selects the cards whose brevetCount compares with a typed number under a chosen sign. The dialog
 * opens with the range of the current level and the criteria of the group being modified, then
 * hands each form to attempt, which records a history group, numbers a new level with the matching
 * cards and lets settleAttempt conclude from their number.
 */
#include "session/brevet_count_search_commands.h"

#include "search/selection.h"
#include "search/word_match.h"
#include "session/selection_commands.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur nombre de brevets";
// Five digits reach 99999, more than the 65535 that a 16-bit count can hold.
constexpr std::size_t kNumberLength = 5;

BrevetCountSearchForm initialForm(const Workspace &ws)
{
    BrevetCountSearchForm form;
    // When several entries are of this kind, the last one wins. An unknown sign leaves the form's
    // sign alone, but the number is still taken.
    for (const SearchHistoryEntry *e : modifiedGroupEntries(ws)) {
        if (e->kind != kind::BrevetCount)
            continue;
        const int sign = signIndex(fixedText(e->operatorText));
        if (sign >= 0)
            form.sign = sign;
        form.number = fixedText(e->valueText);
    }
    return form;
}

AttemptOutcome attempt(Workspace &ws, const BrevetCountSearchForm &form)
{
    const std::string_view digits = std::string_view(form.number).substr(0, kNumberLength);
    if (digits.empty() || form.sign < 0 || form.sign >= kSignCount)
        return AttemptOutcome::Incomplete;
    std::int64_t value = 0;
    // Reading stops at the first character that is not a digit: "12a4" gives 12, and a text that
    // starts with a letter gives 0.
    for (char ch : digits) {
        if (ch < '0' || ch > '9')
            break;
        value = value * 10 + (ch - '0');
    }
    const int sign = form.sign;
    const auto group = appendGroup(ws, { makeHistoryEntry(ws, kind::BrevetCount, kSigns[sign], digits) });
    // The lambda takes sign and value by copy, so it does not depend on the form.
    const std::uint32_t n = numberNewLevel(
        ws, [sign, value](const CardRecord &c) { return compareBySign(sign, c.brevetCount, value); });
    return settleAttempt(ws, n, kCaption, group);
}

} // namespace

std::string brevetRangeText(const Workspace &ws)
{
    // Starting low at the 16-bit maximum lets the first card replace it: counts 3, 0 and 7 give
    // min 0 and max 7. A level without cards shows 0 for both.
    unsigned low = 0xFFFF;
    unsigned high = 0;
    bool any = false;
    const int level = ws.cards.currentLevel;
    for (const CardRecord *c : ws.cards.sorted()) {
        if (!inLevel(*c, level))
            continue;
        any = true;
        low = std::min<unsigned>(low, c->brevetCount);
        high = std::max<unsigned>(high, c->brevetCount);
    }
    if (!any)
        low = 0;
    return "Nombre de brevets (min " + std::to_string(low) + "   Max " + std::to_string(high) + ")";
}

void searchByBrevetCount(Workspace &ws)
{
    searchCommand(ws, [&ws] {
        return ws.searchDialogs.runBrevetCountSearch(brevetRangeText(ws), initialForm(ws),
            [&ws](const BrevetCountSearchForm &form) { return attempt(ws, form); });
    });
}

} // namespace tav
