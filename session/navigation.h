#pragma once
// Moving the current card along the sorted order, within the current selection level
// (buttons 110..113), and jumping to a card by its inventory number (menu 206).
#include "session/workspace.h"

#include <string>

namespace tav {

void goFirst(Workspace &ws);
void goPrevious(Workspace &ws);
void goNext(Workspace &ws);
void goLast(Workspace &ws);
// Menu 206: runs "dialog_35" (Atteindre la fiche) and shows the card found.
void gotoCard(Workspace &ws);
// Makes current the first card, in sorted order and within the current level, whose
// inventory number equals the text (normalised when automatic numbering is on).
bool findCardByNumber(Workspace &ws, const std::string &text);

} // namespace tav
