/*
 * Edits the offerers of the current card and the links between offerers of the bank, and displays
 * those links. Dialogs work with names and item indexes, which the code turns back into offerers
 * and links. The links of one offerer form a consecutive run in the bank's list, with firstLink at
 * its head, and every removal must keep that true. Names are cut to kOffererNameLength before they
 * are compared or stored, and the commands that open from a menu call ensureOffererBank first.
 */
#include "session/card_offerer_commands.h"

#include "banks/card_offerers.h"
#include "banks/offerer_bank.h"
#include "banks/offerer_dialogs.h"
#include "session/card_views.h"
#include "session/offerer_bank_commands.h"

#include <iterator>

namespace tav {
namespace {

bool cardNames(const CardRecord &card, std::string_view name)
{
    // A link may have no offerer; it then matches no name.
    for (const CardOffererLink *l : CardList::linksOf(card))
        if (l->offerer && offererName(*l->offerer) == name)
            return true;
    return false;
}

// The entry view's list 900 shows the card's offerers in run order.
void refreshOfferersList(Workspace &ws)
{
    if (!ws.entry.exists || !ws.cards.currentCard)
        return;
    ws.entry.offerers = offererNames(*ws.cards.currentCard);
    ws.screen.entryViewChanged();
}

// Keeps the order of the input, so an index chosen in the dialog is also an index into offerers.
std::vector<std::string> bankNames(const std::vector<BankOfferer *> &offerers)
{
    std::vector<std::string> names;
    names.reserve(offerers.size());
    for (const BankOfferer *o : offerers)
        names.emplace_back(offererName(*o));
    return names;
}

} // namespace

BankOfferer &addBankOfferer(Workspace &ws, std::string_view name)
{
    // Cut before the search, so that a longer name finds the offerer stored under its shortened
    // form instead of adding a second one.
    name = name.substr(0, kOffererNameLength);
    if (BankOfferer *o = ws.banks.offerers.find(name))
        return *o;
    offererBankModified(ws) = true;
    return ws.banks.offerers.append(name);
}

void removeUnkeptOffererLinks(
    Workspace &ws, BankOfferer &a, const std::unordered_set<const OffererLink *> &kept)
{
    OffererBank &bank = ws.banks.offerers;
    // Walks to the head of a's run. With a null firstLink it reaches the end, nothing is removed
    // and firstLink stays null.
    auto it = bank.links.begin();
    while (it != bank.links.end() && &*it != a.firstLink)
        ++it;
    // The first kept link becomes the new head. For a run x, y, z with only y kept, x and z are
    // erased and firstLink ends on y; with none kept it becomes null.
    OffererLink *newFirst = nullptr;
    while (it != bank.links.end() && it->from == &a) {
        if (kept.count(&*it)) {
            if (!newFirst)
                newFirst = &*it;
            ++it;
            continue;
        }
        // A history entry that designates the link forgets it.
        for (SearchHistoryEntry &e : ws.search.history)
            if (e.linkedOfferers == &*it)
                e.linkedOfferers = nullptr;
        // erase answers the link after the removed one. The addresses in kept and newFirst must
        // outlive the erasure of other links, so the list's elements may not move.
        it = bank.links.erase(it);
    }
    a.firstLink = newFirst;
}

void editCardOfferers(Workspace &ws)
{
    ensureOffererBank(ws);
    CardRecord *card = ws.cards.currentCard;
    if (!card)
        return;
    std::vector<std::string> bank;
    for (const BankOfferer &o : bankOfferers(ws))
        bank.emplace_back(offererName(o));
    const std::optional<CardOfferersChoice> choice
        = ws.offererDialogs.runCardOfferers(bank, offererNames(*card));
    if (!choice)
        return;

    if (choice->added) {
        // A name given twice is attached once: on its second turn cardNames already finds it. Each
        // new name also goes into the bank, which ignores those it has.
        for (const std::string &item : choice->names) {
            const std::string_view name = std::string_view(item).substr(0, kOffererNameLength);
            if (cardNames(*card, name))
                continue;
            attachOfferer(ws.cards, *card, name);
            addBankOfferer(ws, name);
            ws.cards.fileModified = true;
        }
    }
    // Here the chosen names are those to keep. This comes after the additions, so links attached
    // just above are found and kept too.
    if (choice->removed) {
        std::unordered_set<const CardOffererLink *> kept;
        for (const std::string &item : choice->names) {
            const std::string_view name = std::string_view(item).substr(0, kOffererNameLength);
            // Each name keeps one link that no earlier name has claimed, so two equal names keep
            // two links. With no names, every link is detached.
            for (const CardOffererLink *l : CardList::linksOf(*card))
                if (l->offerer && offererName(*l->offerer) == name && !kept.count(l)) {
                    kept.insert(l);
                    break;
                }
        }
        detachUnkeptOfferers(ws.cards, *card, kept);
        ws.cards.fileModified = true;
    }
    refreshOfferersList(ws);
}

void editOffererLinks(Workspace &ws)
{
    ensureOffererBank(ws);
    OffererBank &bank = ws.banks.offerers;
    // The offerer behind each item of combo 102, by its index.
    std::vector<BankOfferer *> all;
    // items and all are filled together, so an item's index in the dialog designates the same
    // offerer in all.
    std::vector<OffererItem> items;
    for (BankOfferer &o : bank.offerers) {
        all.push_back(&o);
        items.push_back({ std::string(offererName(o)), o.firstLink != nullptr });
    }
    // An index outside the list, such as -1 for no selection, gives an empty list.
    auto linksOf = [&](int i) {
        return i >= 0 && i < static_cast<int>(all.size())
            ? linkedOffererNames(bank, *all[static_cast<std::size_t>(i)])
            : std::vector<std::string> {};
    };
    // The second dialog lists only offerers with links, so its index must be translated. If
    // offerers 1 and 4 have links, withLinks is {1, 4} and choice 1 means item 4.
    auto chooseLinked = [&]() -> std::optional<LinkedOffererChoice> {
        std::vector<int> withLinks;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->firstLink)
                withLinks.push_back(static_cast<int>(i));
        std::vector<std::string> names;
        for (int i : withLinks)
            names.emplace_back(offererName(*all[static_cast<std::size_t>(i)]));
        const std::optional<int> chosen = ws.offererDialogs.runLinkedOfferers(names, [&](int j) {
            return j >= 0 && j < static_cast<int>(withLinks.size())
                ? linksOf(withLinks[static_cast<std::size_t>(j)])
                : std::vector<std::string> {};
        });
        if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(withLinks.size()))
            return std::nullopt;
        const int item = withLinks[static_cast<std::size_t>(*chosen)];
        return LinkedOffererChoice { item, linksOf(item) };
    };
    const std::optional<OffererLinksChoice> choice
        = ws.offererDialogs.runOffererLinks(items, linksOf, chooseLinked);
    if (!choice || choice->offerer < 0 || choice->offerer >= static_cast<int>(all.size()))
        return;
    BankOfferer &a = *all[static_cast<std::size_t>(choice->offerer)];

    // A name the bank does not know is skipped; no offerer is created here.
    if (choice->added)
        for (const std::string &name : choice->linked)
            if (BankOfferer *b = bank.find(std::string_view(name).substr(0, kOffererNameLength)))
                addOffererLink(bank, a, *b);
    if (choice->removed) {
        std::unordered_set<const OffererLink *> kept;
        for (const std::string &item : choice->linked) {
            const std::string_view name = std::string_view(item).substr(0, kOffererNameLength);
            // The run's start is looked up after the additions, and the run ends at the first link
            // that leaves from another offerer. As for cards, each name keeps one unclaimed link.
            for (auto it = offererRunStart(bank, a); it != bank.links.end() && it->from == &a; ++it)
                if (it->to && offererName(*it->to) == name && !kept.count(&*it)) {
                    kept.insert(&*it);
                    break;
                }
        }
        removeUnkeptOffererLinks(ws, a, kept);
    }
    // The dialog's changed mark decides whether the bank counts as modified, whichever branches
    // ran above.
    if (choice->changed)
        offererBankModified(ws) = true;
}

void showLinkedOfferers(Workspace &ws)
{
    ensureOffererBank(ws);
    OffererBank &bank = ws.banks.offerers;
    std::vector<BankOfferer *> withLinks;
    for (BankOfferer &o : bank.offerers)
        if (o.firstLink)
            withLinks.push_back(&o);
    // The chosen index is ignored, since this command only displays; the callback gives the linked
    // names for the item selected.
    ws.offererDialogs.runLinkedOfferers(bankNames(withLinks), [&](int i) {
        return i >= 0 && i < static_cast<int>(withLinks.size())
            ? linkedOffererNames(bank, *withLinks[static_cast<std::size_t>(i)])
            : std::vector<std::string> {};
    });
}

// offerer must belong to the bank already in memory, as its links are looked up there directly.
void showOffererLinks(Workspace &ws, const BankOfferer &offerer)
{
    ws.offererDialogs.runOffererLinkList(
        std::string(offererName(offerer)), linkedOffererNames(ws.banks.offerers, offerer));
}

} // namespace tav
