/*
 * Links cards to offerers by name and walks the links between offerers in the bank. A bank keeps
 * all links in one list, where those leaving the same offerer are expected to stand together;
 * offererRunStart finds the first, and the callers read on until `from` changes.
 */
#include "banks/card_offerers.h"

#include "banks/offerer_bank.h"
#include "banks/offerer_dialogs.h"

#include <iterator>

namespace tav {
void attachOfferer(CardList &list, CardRecord &card, std::string_view name)
{
    // Search and storage both use the shortened name, so names differing only beyond
    // kOffererNameLength share one offerer.
    name = name.substr(0, kOffererNameLength);
    FileOfferer *offerer = nullptr;
    for (FileOfferer *o : list.offerers())
        if (offererName(*o) == name) {
            offerer = o;
            break;
        }
    if (!offerer) {
        auto added = std::make_unique<FileOfferer>();
        setFixedText(added->name, name);
        offerer = list.appendOfferer(std::move(added));
    }
    list.linkCard(card, offerer);
}

void detachUnkeptOfferers(
    CardList &list, CardRecord &card, const std::unordered_set<const CardOffererLink *> &kept)
{
    list.eraseCardLinks(card, [&](const CardOffererLink *l) { return kept.count(l) != 0; });
}

void addOffererLink(OffererBank &bank, BankOfferer &a, BankOfferer &b)
{
    // A pair already linked in this direction is left alone; a link from `b` to `a` does not
    // count.
    for (auto it = offererRunStart(bank, a); it != bank.links.end() && it->from == &a; ++it)
        if (it->to == &b)
            return;
    bank.addLink(a, b);
}

std::vector<const BankOfferer *> linkedOfferers(const OffererBank &bank, const BankOfferer &offerer)
{
    std::vector<const BankOfferer *> out;
    for (auto it = offererRunStart(bank, offerer); it != bank.links.end() && it->from == &offerer; ++it)
        if (it->to)
            out.push_back(it->to);
    return out;
}

std::vector<std::string> linkedOffererNames(const OffererBank &bank, const BankOfferer &offerer)
{
    std::vector<std::string> names;
    for (const BankOfferer *o : linkedOfferers(bank, offerer))
        names.emplace_back(offererName(*o));
    return names;
}

std::list<OffererLink>::const_iterator offererRunStart(const OffererBank &bank, const BankOfferer &offerer)
{
    auto it = bank.links.begin();
    if (!offerer.firstLink)
        return bank.links.end();
    // The stored address is turned into an iterator by a search from the front, so the cost grows
    // with the whole list. An offerer without links gives end(), which makes the callers' loops
    // stop at once.
    while (it != bank.links.end() && &*it != offerer.firstLink)
        ++it;
    return it;
}

} // namespace tav
