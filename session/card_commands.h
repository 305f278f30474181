#pragma once
// Whole-card commands of the Saisie menu: new card, duplication, deletion by mention or
// definitively, restoration, and the two options automatic numbering and Niveau field;
// with the upkeep of the value-list flags and of the card-offerer links they need.
#include "cards/availability.h"
#include "session/workspace.h"

namespace tav {


// Creates a card with the default contents at the end of the file order and makes it
// current; it enters the sorted order at the next commit. None when memory is short.
CardRecord *createCard(Workspace &ws);
// Command 306.
void newCard(Workspace &ws);
// Command 308: copies of the current card, as many as the user asks.
void duplicateCard(Workspace &ws);
// Command 307: "dialog_7", then the mention "indisponible" or the definitive deletion.
void deleteCard(Workspace &ws);
// Gives the current card the availability "indisponible" and nobody as holder.
// The card's history record no longer names a student either, so that the next Open does
// not give the card back to the student: false (reported in French, nothing changed) when
// that record cannot be written.
bool markUnavailable(Workspace &ws);
// Takes the current card out of both orders and frees it; its successor in sorted order
// (else its predecessor) becomes current.
void removeCardDefinitively(Workspace &ws);
// Command 311.
void restoreCard(Workspace &ws);
// Commands 309 and 310.
void toggleAutoNumbering(Workspace &ws);
void toggleLevelField(Workspace &ws);

} // namespace tav
