#pragma once
// The commands on the offerers of the open card file and of its bank: 301 (offerers of the
// card), 302 (links of an offerer) and 305 (linked offerers), with the links of one offerer
// shown by the search by offerers, and the changes of the bank they make.
#include "banks/card_offerers.h"
#include "session/workspace.h"

#include <string_view>
#include <unordered_set>

namespace tav {

// Appends an offerer of exactly this name to the bank unless there is one; the bank is
// then modified. Answers the offerer of that name.
BankOfferer &addBankOfferer(Workspace &ws, std::string_view name);
// Removes the links of a's run that are not in `kept`; a's firstLink follows.
void removeUnkeptOffererLinks(
    Workspace &ws, BankOfferer &a, const std::unordered_set<const OffererLink *> &kept);

// Menu 301: "dialog_2" (Offreurs), the offerers of the current card.
void editCardOfferers(Workspace &ws);
// Menu 302: "dialog_20" (Lien entre offreurs), the links of one offerer of the bank.
void editOffererLinks(Workspace &ws);
// Menu 305: "dialog_26" (Offreurs liés), the offerers that have links and their linked offerers.
void showLinkedOfferers(Workspace &ws);
// "dialog_37": the offerers linked with one offerer of the bank.
void showOffererLinks(Workspace &ws, const BankOfferer &offerer);

} // namespace tav
