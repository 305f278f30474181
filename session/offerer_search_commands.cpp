/*
 * Turns chosen offerer names into a new selection level. The command opens the dialog on a list of
 * names and a starting form; each OK makes one history entry and one criterion per chosen line,
 * then numbers the cards that meet all criteria. A chosen line is a name, a space and a
 * one-character sign, joined and split here, so both places must keep that shape. Links are
 * followed by name through the bank, while cards are matched by the card file's own offerers.
 */
#include "session/offerer_search_commands.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "common/ansi.h"
#include "search/choice_list.h"
#include "search/selection.h"
#include "session/card_offerer_commands.h"
#include "session/offerer_bank_commands.h"
#include "session/selection_commands.h"

#include <algorithm>
#include <string_view>

namespace tav {
namespace {

constexpr const char *kCaption = "Recherche sur offreurs";
constexpr std::size_t kNameLength = 30;

// One criterion: the file offerers that stand for the chosen name (its own, and with links
// those of the offerers linked with it), and whether the card must lack them.
struct Criterion
{
    std::vector<const FileOfferer *> offerers;
    bool absent = false;
};

// Compares addresses, not names, so the pointers must come from the card file that holds the card.
// An empty list answers false.
bool cardHasOneOf(const CardRecord &card, const std::vector<const FileOfferer *> &offerers)
{
    for (const CardOffererLink *l : CardList::linksOf(card))
        if (std::find(offerers.begin(), offerers.end(), l->offerer) != offerers.end())
            return true;
    return false;
}

} // namespace

std::vector<std::string> offererSearchReference(const Workspace &ws)
{
    std::vector<std::string> names;
    const CardList &cards = ws.cards;
    // This branch doesn't walk the cards, so an offerer that no card links to would be listed too.
    if (cards.currentLevel == 0 || cards.levelCount[cards.currentLevel] == cards.cardCount) {
        for (const FileOfferer *o : cards.offerers())
            if (!fixedText(o->name).empty())
                names.emplace_back(fixedText(o->name));
        return names;
    }
    ChoiceList list;
    for (const CardRecord *c : cards.sorted()) {
        if (!inLevel(*c, cards.currentLevel))
            continue;
        for (const CardOffererLink *l : CardList::linksOf(*c))
            if (l->offerer)
                list.addDistinct(fixedText(l->offerer->name));
    }
    for (std::string_view n : list.entries())
        names.emplace_back(n);
    return names;
}

OffererSearchForm offererSearchInitial(const Workspace &ws, std::vector<std::string> &reference)
{
    OffererSearchForm form;
    const std::vector<const SearchHistoryEntry *> group = modifiedGroupEntries(ws);
    // Looking at the first entry is enough: an attempt uses the links kind only for a single
    // chosen line.
    if (!group.empty() && group.front()->kind == kind::OffererWithLinks)
        form.withLinks = true;
    for (const SearchHistoryEntry *e : group) {
        if (e->kind != kind::Offerer && e->kind != kind::OffererWithLinks)
            continue;
        const std::string_view value = fixedText(e->valueText);
        // Only the first line equal but for case is taken out. A name missing from the list is
        // still put back among the chosen lines.
        auto it = std::find_if(reference.begin(), reference.end(),
            [value](const std::string &line) { return ansiEqualIgnoringCase(line, value); });
        if (it != reference.end())
            reference.erase(it);
        form.chosen.push_back(std::string(value) + " " + std::string(fixedText(e->operatorText)));
    }
    return form;
}

void showLinksOfName(Workspace &ws, const std::string &typed)
{
    const std::string_view name = std::string_view(typed).substr(0, kNameLength);
    if (name.empty())
        return;
    const BankOfferer *o = ws.banks.offerers.find(name);
    if (o && o->firstLink) {
        showOffererLinks(ws, *o);
        return;
    }
    ws.platform.messageBox(MessageOwner::ActiveDialog, "Aucun lien pour ce mot", "Lien entre offreurs",
        MessageIcon::Exclamation, MessageButtons::Ok);
}

AttemptOutcome offererSearchAttempt(Workspace &ws, const OffererSearchForm &form)
{
    if (form.chosen.empty())
        return AttemptOutcome::Incomplete;
    // With more than one offerer chosen, the links are not followed.
    const bool withLinks = form.withLinks && form.chosen.size() == 1;
    OffererBank &bank = ws.banks.offerers;

    std::vector<SearchHistoryEntry> entries;
    std::vector<Criterion> criteria;
    for (const std::string &line : form.chosen) {
        // The last two characters are the space and the sign: "ABC #" gives the value "ABC" and
        // the sign '#'. A shorter line would make size() - 2 wrap around.
        if (line.size() < 2)
            return AttemptOutcome::Incomplete;
        const std::string value = line.substr(0, line.size() - 2);
        const char sign = line.back();
        SearchHistoryEntry e = makeHistoryEntry(
            ws, withLinks ? kind::OffererWithLinks : kind::Offerer, std::string_view(&sign, 1), value);
        // Read back from the entry, so the lookups use the name as cut to its field, the same text
        // the history keeps.
        const std::string_view x = fixedText(e.valueText);
        const BankOfferer *inBank = bank.find(x);
        e.linkedOfferers = inBank ? inBank->firstLink : nullptr;
        entries.push_back(e);

        // The names that stand for X, then the file offerers of those names.
        std::vector<std::string_view> names { x };
        if (withLinks && inBank)
            for (const BankOfferer *b : linkedOfferers(bank, *inBank))
                names.push_back(fixedText(b->name));
        Criterion c;
        c.absent = sign == '#';
        // The comparison is exact. When no file offerer matches, the list stays empty: a '#'
        // criterion then accepts every card, and one with another sign accepts none.
        for (const FileOfferer *o : ws.cards.offerers())
            if (std::find(names.begin(), names.end(), fixedText(o->name)) != names.end())
                c.offerers.push_back(o);
        criteria.push_back(std::move(c));
    }

    // settleAttempt may erase from this position to the end, so nothing else may be appended to
    // the history before it.
    const auto group = appendGroup(ws, entries);
    const std::uint32_t n = numberNewLevel(ws, [&criteria](const CardRecord &card) {
        for (const Criterion &c : criteria)
            if (cardHasOneOf(card, c.offerers) == c.absent)
                return false;
        return true;
    });
    return settleAttempt(ws, n, kCaption, group);
}

void searchByOfferers(Workspace &ws)
{
    searchCommand(ws, [&ws] {
        // The bank comes first because both callbacks look names up in it. The initial form comes
        // before the dialog because building it also removes lines from the reference list.
        ensureOffererBank(ws);
        std::vector<std::string> reference = offererSearchReference(ws);
        const OffererSearchForm initial = offererSearchInitial(ws, reference);
        return ws.offererDialogs.runOffererSearch(
            reference, initial,
            [&ws](const OffererSearchForm &form) { return offererSearchAttempt(ws, form); },
            [&ws](const std::string &name) { showLinksOfName(ws, name); });
    });
}

} // namespace tav
