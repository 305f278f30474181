#pragma once
// The exchange with a spreadsheet from the Fichier menu: "Importer un fichier CSV…" makes a
// new card file from a CSV table (through the prompts of "Nouveau", then opens it), and
// "Exporter en CSV…" writes the whole file or the current selection as a CSV table.
#include "session/workspace.h"

namespace tav {

// Menu "Importer un fichier CSV…": asks to save the open file's changes, chooses the CSV
// file, the options of its reading and the new card file's name; on success the new file is
// written with its companions and history file and opened, and the report says what was
// imported; a refused table writes nothing and every refused value is listed.
void importCsvFile(Workspace &ws);
// Menu "Exporter en CSV…": the options (the whole file or the selection, separator,
// encoding), the CSV file's name, then the file written and the number of cards reported.
void exportCsvFile(Workspace &ws);

// The message of "Ouvrir" for a file that is a CSV table rather than a card file, or
// nullopt for any other file.
std::optional<std::string> csvFileOpenedAsCardFile(const std::string &path);

} // namespace tav
