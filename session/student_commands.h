#pragma once
// The class and student commands of the running program: opening a class, choosing the
// current student, the "Préparé" button's state and the texts of the class and student
// boxes of the status strip.
#include "session/workspace.h"

#include <string>

namespace tav {

// Command 704: chooses a class file and opens it. Answers true when a class was opened.
bool openClass(Workspace &ws);
// Command 701: "dialog_14" (Elève courant). Answers true when a student was chosen.
bool chooseStudent(Workspace &ws);

// Button 115 is enabled when the class has a student and the card file has a name
// (the new file has no brevet history file yet), grayed otherwise.
void updatePreparedButton(Workspace &ws);

// Texts (UTF-8) of the class box and of the student box of the status strip.
std::string classBoxText(const Workspace &ws);
std::string studentBoxText(const Workspace &ws);

} // namespace tav
