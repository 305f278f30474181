#pragma once
// The offerers of a card and the links between offerers of the bank: the list operations
// (a card's run of links in the card file, an offerer's run of links in the bank).
//
// Offerers are found by their names compared exactly (byte for byte); the dialogs' lists,
// by contrast, refuse a name that differs only in letter case from one they hold.
#include "banks/bank_state.h"
#include "cards/card_list.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tav {

// The longest name of an offerer (the name field less its end marker).
inline constexpr std::size_t kOffererNameLength = kBankOffererNameSize - 1;

// The name of an offerer of the bank or of the card file.
inline std::string_view offererName(const BankOfferer &o)
{
    return fixedText(o.name);
}
inline std::string_view offererName(const FileOfferer &o)
{
    return fixedText(o.name);
}

// The first link of an offerer's run as a position in the bank's list (the end when it has none).
std::list<OffererLink>::const_iterator offererRunStart(const OffererBank &bank, const BankOfferer &offerer);

// Gives `card` a link to the file offerer of this name (appended to the file's offerers
// when there is none), placed at the end of the card's run of links.
void attachOfferer(CardList &list, CardRecord &card, std::string_view name);
// Removes the links of the card's run that are not in `kept`, and each file offerer that
// no link names any more; the card's first link follows.
void detachUnkeptOfferers(
    CardList &list, CardRecord &card, const std::unordered_set<const CardOffererLink *> &kept);

// The link a -> b at the end of a's run, unless a has one already.
void addOffererLink(OffererBank &bank, BankOfferer &a, BankOfferer &b);
// The offerers linked with `offerer` (the `to` of its run), in run order.
std::vector<const BankOfferer *> linkedOfferers(const OffererBank &bank, const BankOfferer &offerer);
std::vector<std::string> linkedOffererNames(const OffererBank &bank, const BankOfferer &offerer);

} // namespace tav
