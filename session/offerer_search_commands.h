#pragma once
// The search by offerers (command 405, "dialog_11" (Sélection par offreurs)): the cards that have, or do not
// have, each chosen offerer among their offerers; with one offerer chosen and "Sélection avec liens", an
// offerer linked with it in the bank counts as that offerer.
#include "banks/offerer_dialogs.h"
#include "session/workspace.h"

#include <string>
#include <vector>

namespace tav {

void searchByOfferers(Workspace &ws);

// List 102 of "dialog_11" (Sélection par offreurs): the file's offerers when the current level holds every
// card, else each distinct offerer name of the cards of the level.
std::vector<std::string> offererSearchReference(const Workspace &ws);
// The dialog's starting state in modifyMode (the group that made the level being run
// again), with the reference list's lines that the group chose taken out of `reference`.
OffererSearchForm offererSearchInitial(const Workspace &ws, std::vector<std::string> &reference);
// "Voir liens": the links of the bank offerer of exactly this name, or the message
// "Aucun lien pour ce mot" when it is not in the bank or has no link.
void showLinksOfName(Workspace &ws, const std::string &name);
// OK of "dialog_11" (Sélection par offreurs): the entries of the chosen lines, the numbering and the outcome
// rule.
AttemptOutcome offererSearchAttempt(Workspace &ws, const OffererSearchForm &form);

} // namespace tav
