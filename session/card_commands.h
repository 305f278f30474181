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
// Command 306 "Nouvelle fiche": commits the entry view's edits, then adds a blank card with an
// empty history record and shows it in the entry view.
void newCard(Workspace &ws);
// Command 308: copies of the current card, as many as the user asks.
void duplicateCard(Workspace &ws);
// Command 307: "dialog_7" (Suppression d'une fiche), then the mention "indisponible" or the definitive
// deletion.
void deleteCard(Workspace &ws);
// Gives the current card the availability "indisponible" and nobody as holder.
// The card's history record no longer names a student either, so that the next Open does
// not give the card back to the student: false (reported in French, nothing changed) when
// that record cannot be written.
bool markUnavailable(Workspace &ws);
// Takes the current card out of both orders and frees it; its successor in sorted order
// (else its predecessor) becomes current.
void removeCardDefinitively(Workspace &ws);
// Command 311 "Restaurer la fiche": on the user's confirmation, a card marked "indisponible"
// becomes "disponible" again.
void restoreCard(Workspace &ws);
// Command 309 "Numérotation automatique" and command 310 "Niveau": each switches its option
// (the automatic numbering of new cards; the level field shown in the card views) and the
// check mark of its menu item.
void toggleAutoNumbering(Workspace &ws);
void toggleLevelField(Workspace &ws);

} // namespace tav
