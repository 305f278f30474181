#pragma once
// The search by student or class (command 407, "dialog_15" (Sélection par l'Elève)): the cards held by one
// student, or by the students of one class, among the cards of the current level.
#include "session/workspace.h"

namespace tav {

void searchByStudent(Workspace &ws);

} // namespace tav
