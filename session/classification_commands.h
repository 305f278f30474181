#pragma once
// The commands of the classification bank: the classification of the current card (304,
// "dialog_5", Cotation), the choice of another bank (802, "Dialog_12"), the configuration of the banks
// (803, "Dialog_24"), and the choice of a code for the search by cotation ("dialog_18", Classification).
#include "session/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace tav {

// Command 304 (F6): builds the current card's Cote by walking the bank's sections; OK stores
// the Cote (at most 20 characters), the card's mark and class, and the header's Rang.
void classifyCard(Workspace &ws);
// Command 802: a bank file of the card file's folder becomes the header's classification
// bank; it is loaded at once and its mark kind applied to the cards.
void chooseClassificationBank(Workspace &ws);
// Command 803: shows the names of both banks.
void showBankConfiguration(Workspace &ws);
// "dialog_18" (Classification): the code built, at most 19 characters; nullopt for Annuler or an empty code.
std::optional<std::string> pickClassificationCode(Workspace &ws);

} // namespace tav
