#pragma once
// The modal dialogs of the classification bank and of the classification of a card. The
// core holds the state they show (the walks) and decides what their buttons do; the Qt side
// shows them (banks/ui/qt_classification_dialogs.h) and tests script them. Texts are
// Windows-1252 unless said otherwise.
#include "banks/classification_walk.h"

#include <optional>
#include <string>
#include <vector>

namespace tav {

class ClassificationDialogs
{
public:
    virtual ~ClassificationDialogs() = default;

    // "dialog_5" (Cotation): shows the walk's Cote, Rang, levels and sections and hands it
    // the user's choices. Answers true when it closed with OK.
    virtual bool runCotation(CotationWalk &walk) = 0;
    // "dialog_18" (Classification): the same walk for a code alone. Answers true for OK.
    virtual bool runPickCode(CodeWalk &walk) = 0;
    // "Dialog_24" (Configuration des banques): the two bank names, until OK.
    virtual void runBankConfiguration(
        const std::string &offererBankName, const std::string &classificationBankName)
        = 0;
    // "Dialog_12" (Ouvrir un fichier): `folder` (UTF-8) and the names of its files that fit
    // the mask (UTF-8, as on disk). OK accepts a typed name only when it is one of them,
    // letter case ignored. Answers the name as typed, or nullopt for Annuler.
    virtual std::optional<std::string> chooseBankFile(
        const std::string &folder, const std::vector<std::string> &names)
        = 0;
};

} // namespace tav
