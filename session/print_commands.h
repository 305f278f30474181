#pragma once
// The printing commands of the menu "Fichier" and the print buttons of the history dialogs.
// Each prints through the workspace's printing service (nothing happens without one); the
// service shows the print dialog and reports its own failures.
#include "print/print_dialogs.h"

namespace tav {

struct Workspace;

// 106 "Configurer l'imprimante": the printer-setup dialog; every printer object then uses
// the chosen printer.
void setupPrinter(Workspace &ws);
// 105 "Impression complète": one card of the current level per sheet.
void printCompleteCards(Workspace &ws);
// 109 "Impression partielle": the options ("dialog_34" (Impression en Sélection), above level 0 only), then
// the list.
void printPartialCards(Workspace &ws);
// 108 "Impression des quarts".
void printQuarters(Workspace &ws);
// 150 "Impression des étiquettes": "dialog_23", then the labels on its OK.
void printLabels(Workspace &ws);
// The OK of "dialog_23" (Impression des étiquettes): reads the three texts as decimal numbers (empty: 0) and
// stores in the header those that differ, marking the card file modified. A number of labels per line of 0 is
// refused with a message (the dialog stays open): answers false.
bool applyLabelSettings(Workspace &ws, const LabelSettingsForm &form);

// Button 110 "Imprimer" of "dialog_9" (Historique de la recherche): asks for an optional name, then prints
// the search history.
void printSearchHistory(Workspace &ws);
// Button 110 "Imprimer" of "dialog_16" (Historique des élèves): "dialog_38" (Impression de l'historique),
// then the loaded student history.
void printStudentHistory(Workspace &ws);

} // namespace tav
