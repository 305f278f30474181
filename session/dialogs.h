#pragma once
// The modal dialogs of the card file that its operations, the views, navigation and card
// editing run (ws.dialogs). The Qt side shows the real dialogs (QtCardDialogs, beside the
// card dialogs in cards/ui); tests script them (test::FakeDialogs).
#include "exchange/card_csv.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tav {

class ComplementSession;

class CardDialogs
{
public:
    virtual ~CardDialogs() = default;

    // "dialog_35" (Atteindre la fiche): its OK, with a non-empty text, calls `find` with the
    // typed text (Windows-1252); the dialog closes with OK when it answers true and stays open
    // otherwise (the logic shows its own message). Answers true when it closed with OK.
    virtual bool runGoto(const std::function<bool(const std::string &text)> &find) = 0;

    // "dialog_3" (Classement des fiches): `labels` are the nine sortable fields' label texts
    // (UTF-8) in the dialog's order, `selected` the indexes 0..8 of the current keys in key order.
    // Answers the new keys as indexes into `labels`, or nullopt when cancelled.
    virtual std::optional<std::vector<int>> runSortKeys(
        const std::vector<std::string> &labels, const std::vector<int> &selected)
        = 0;

    // "dialog_7" (Suppression d'une fiche): its OK calls `confirm` with true for the
    // "indisponible" mention and false for the definitive deletion; the logic asks for
    // confirmation, applies the choice and answers true, or answers false and the dialog stays
    // open. Answers true when the dialog closed with OK.
    virtual bool runDeleteCard(const std::function<bool(bool mention)> &confirm) = 0;

    // "dialog_6" (Renseignements complémentaires) over the current card, until OK or Annuler;
    // its buttons act through `session`.
    virtual void runComplementInfo(ComplementSession &session) = 0;

    // The options of "Importer un fichier CSV…": the separator and the encoding, each found
    // in the file when left unset. Answers false when cancelled.
    virtual bool runCsvImportOptions(CsvImportOptions &options) = 0;
    // The options of "Exporter en CSV…": the cards (`selection`: those of the current
    // selection, offered only when `selectionAvailable`), the separator, the encoding and
    // its byte order mark. Answers false when cancelled.
    virtual bool runCsvExportOptions(CsvExportOptions &options, bool &selection, bool selectionAvailable) = 0;
};

} // namespace tav
