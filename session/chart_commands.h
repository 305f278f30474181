#pragma once
// The commands of the menu "Graphiques" and the buttons of the chart dialog.
#include "charts/composition_chart.h"

namespace tav {

struct Workspace;

// What the charts of the open file count.
ChartSource chartSource(Workspace &ws);

// Loads the classification bank named in the card file's header when none is loaded.
// A bank that is missing or cannot be read leaves the charts without categories; a bank
// of the wrong size is refused with the structure message. Answers whether a bank is loaded.
bool ensureChartBank(Workspace &ws);

// Command 901 "Composition du fonds": the chart of the whole card file.
void showCollectionChart(Workspace &ws);
// Command 902 "Composition de la Sélection": the chart of the current selection level.
void showSelectionChart(Workspace &ws);
// Command 903 "Graphique Elève": the brevets prepared by the current student.
void showStudentChart(Workspace &ws);
// Command 904 "Graphique Classe": the brevets prepared by every student of the open class.
void showClassChart(Workspace &ws);

// Sets the chart up, runs its dialog modally and closes it.
void runChart(Workspace &ws, CompositionChart &chart);

// Button 111 "Développer": dialog_22 (Développement d'un niveau), then the nested chart of the chosen
// category.
void developCategory(Workspace &ws, CompositionChart &chart);
// Button 112 "Hist / Cam": switches between the pie and the histogram. Answers false
// (after a beep) when the chart has no category, and nothing changes.
bool toggleChartKind(Workspace &ws, CompositionChart &chart);
// Button 110 "Imprimer": the chart on one page through the chart's printer.
void printChart(Workspace &ws, const CompositionChart &chart);

} // namespace tav
