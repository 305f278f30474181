#pragma once
// The offerers of a card and the links between offerers of the bank: the list operations
// (a card's run of links in the card file, an offerer's run of links in the bank) and the
// commands 301 (offerers of the card), 302 (links of an offerer) and 305 (linked
// offerers), with the links of one offerer shown by the search by offerers.
//
// Offerers are found by their names compared exactly (byte for byte); the dialogs' lists,
// by contrast, refuse a name that differs only in letter case from one they hold.
#include "session/workspace.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tav {

// Appends an offerer of exactly this name to the bank unless there is one; the bank is
// then modified. Answers the offerer of that name.
BankOfferer &addBankOfferer(Workspace &ws, std::string_view name);
// Gives `card` a link to the file offerer of this name (appended to the file's offerers
// when there is none), placed at the end of the card's run of links.
void attachOfferer(CardList &list, CardRecord &card, std::string_view name);
// Removes the links of the card's run that are not in `kept`, and each file offerer that
// no link names any more; the card's first link follows.
void detachUnkeptOfferers(
    CardList &list, CardRecord &card, const std::unordered_set<const CardOffererLink *> &kept);

// The link a -> b at the end of a's run, unless a has one already.
void addOffererLink(OffererBank &bank, BankOfferer &a, BankOfferer &b);
// Removes the links of a's run that are not in `kept`; a's firstLink follows.
void removeUnkeptOffererLinks(
    Workspace &ws, BankOfferer &a, const std::unordered_set<const OffererLink *> &kept);
// The offerers linked with `offerer` (the `to` of its run), in run order.
std::vector<const BankOfferer *> linkedOfferers(const OffererBank &bank, const BankOfferer &offerer);
std::vector<std::string> linkedOffererNames(const OffererBank &bank, const BankOfferer &offerer);

// Menu 301: "dialog_2" (Offreurs), the offerers of the current card.
void editCardOfferers(Workspace &ws);
// Menu 302: "dialog_20" (Lien entre offreurs), the links of one offerer of the bank.
void editOffererLinks(Workspace &ws);
// Menu 305: "dialog_26" (Offreurs liés), the offerers that have links and their linked offerers.
void showLinkedOfferers(Workspace &ws);
// "dialog_37": the offerers linked with one offerer of the bank.
void showOffererLinks(Workspace &ws, const BankOfferer &offerer);

} // namespace tav
