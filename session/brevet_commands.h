#pragma once
// Prepared and validated brevets: the current student starts preparing the current card's
// brevet (button 115 "Préparé") and later validates it (button 116 "Valider"). Both change
// the card in memory, its record of the brevet history file and the student's history
// file. Also the student's history dialog (command 702) and the number of preparations of
// the current brevet (command 703).
#include "session/workspace.h"

namespace tav {

// Button 115 "Préparé": on the user's confirmation, the current student prepares the brevet of
// the current card: the student's file and the history record note it first, then the card
// shows the brevet as prepared and names the student's file.
void prepareBrevet(Workspace &ws);
// Button 116 "Valider": on the user's confirmation, validates the brevet prepared on the current
// card: the records note it first, then the card is "disponible" again and names nobody.
void validateBrevet(Workspace &ws);
// Command 702: "dialog_16" (Historique des élèves) for the current student.
void showStudentHistory(Workspace &ws);
// Command 703: "1 brevet", "2 brevets", "0 brevet", captioned with the card's title.
void showBrevetCount(Workspace &ws);

} // namespace tav
