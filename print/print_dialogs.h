#pragma once
// The modal dialogs of the printing commands: the label geometry ("dialog_23", Impression des étiquettes),
// the options of the partial printout ("dialog_34", Impression en Sélection) and the choice of the student
// history printout ("dialog_38", Impression de l'historique). The Qt side shows them
// (print/ui/qt_print_dialogs.h); tests script them.
#include "print/card_printouts.h"

#include <functional>
#include <optional>
#include <string>

namespace tav {

// The texts of the three edits of "dialog_23" (Impression des étiquettes): digits only, at most 4.
struct LabelSettingsForm
{
    std::string labelsPerLine; // 101
    std::string pitchX; // 102, "horizontale (bords de gauche) :"
    std::string pitchY; // 103, "verticale (bords du haut) :"
};

class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;

    // "dialog_23" (Impression des étiquettes), opened with `initial`. Its OK calls `ok` with
    // the edits' texts; the dialog closes with OK when it answers true and stays open
    // otherwise. Answers true when it closed with OK.
    virtual bool runLabelSettings(
        const LabelSettingsForm &initial, const std::function<bool(const LabelSettingsForm &)> &ok)
        = 0;
    // "dialog_34" (Impression en Sélection): both boxes ticked when it opens. Answers the
    // choices, or nullopt for Annuler.
    virtual std::optional<PartialOptions> runPartialOptions() = 0;
    // "dialog_38" (Impression de l'historique): true for "Tout", false for "Non validés
    // seuls", nullopt for Annuler.
    virtual std::optional<bool> runStudentHistoryChoice() = 0;
};

// What the printing commands remember between two runs.
struct PrintState
{
    // "Avec nom" as chosen at the last partial printout of a selection: the partial printout
    // at level 0 follows it.
    bool partialWithName = false;
};

} // namespace tav
