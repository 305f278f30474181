#pragma once
// The two free texts of a card, kept in its record of the brevet history file and edited
// in "dialog_6" (Renseignements complémentaires): "Modalités d'apprentissages" and
// "Epreuves validant le brevet". They are written to the history file at once, not with
// the card file; the dialog can move through the cards of the current selection level.
#include "session/workspace.h"

#include <optional>
#include <string>

namespace tav {

constexpr std::size_t kComplementTextLimit = 1000;

enum class ComplementMove
{
    First, // 113 "Première"
    Previous, // 114 "Précédente"
    Next, // 115 "Suivante"
    Last, // 116 "Dernière"
};

// What the dialog shows of the current card: its two texts (Windows-1252, lines separated
// by CR LF) and its title, the dialog's caption.
struct ComplementTexts
{
    std::string learningMethods;
    std::string validationTests;
    std::string title;
};

// The logic behind "dialog_6" (Renseignements complémentaires), for the current card of the workspace.
class ComplementSession
{
public:
    explicit ComplementSession(Workspace &ws)
        : ws_(ws)
    { }

    // Outside data-entry mode the texts are read-only and the clipboard buttons disabled.
    bool readOnly() const { return !ws_.entry.exists || ws_.commands.readOnly; }
    // Reads the current card's record; a record that cannot be read shows two empty texts.
    ComplementTexts load();
    // Stores the texts given (nullopt: that text was not modified), cut to 1000 characters,
    // into the current card's record, at once. False when the write failed: the failure
    // was reported and the buffer and the card are as they were.
    bool save(
        const std::optional<std::string> &learningMethods, const std::optional<std::string> &validationTests);
    // Saves as above, then moves along the sorted order within the current level. True
    // when the current card changed (the main window's view and rank box are refreshed);
    // false when there is no move or the save failed.
    bool move(ComplementMove where, const std::optional<std::string> &learningMethods,
        const std::optional<std::string> &validationTests);

private:
    Workspace &ws_;
};

// Writes `record` as the current card's record of the history file and, once the file has
// it, makes it the history buffer. A card whose sequenceNo lies beyond the end of the file
// takes the next free record number that no other card has (the card file is then marked
// modified). False when
// the file cannot be created or written: nothing changes in memory.
bool writeCurrentHistoryRecord(Workspace &ws, const BrevetHistoryRecord &record);

// Button 114 "Complément": commits the entry view's edits, then runs "dialog_6" (Renseignements
// complémentaires).
void editComplementaryInfo(Workspace &ws);

} // namespace tav
