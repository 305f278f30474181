#pragma once
// The commands of the Fichier menu that concern the card file: New (101), Open (102),
// Save (103) and Save As (104), the loading of a chosen file, the save prompt that
// protects unsaved changes, and the main window's title.
#include "session/workspace.h"

#include <string>

namespace tav {

// Whether the open file was ever opened or saved under a name of its own (the new file
// keeps the name "Nouveau.tvg" without a folder until its first Save As; a file of that
// name in a folder, or in a folder "Nouveau dossier", has one).
bool hasOwnName(const Workspace &ws);

// "Tavornex  [path]".
std::string windowTitle(const std::string &path);

// The new file in memory: its header and one card (also what the program starts with).
// The previous list must have been released.
void buildNewCardList(Workspace &ws);

// Menu 101: replaces the open file by a new one, in data-entry mode.
void newCardFile(Workspace &ws);
// Menu 102: asks for a card file and opens it; the open file stays when the load fails.
void openCardFile(Workspace &ws);
// Opens the card file at `path` through the steps of menu 102 without its file dialog (a
// file named on the command line): the same messages, and the open file stays when the
// load fails.
void openCardFileAt(Workspace &ws, const std::string &path);
// Reads the card file at `path` with its companions into a new card list, which replaces
// the open one only when everything was read. Answers false, with the open file
// unchanged, when the structure or the memory guard refuses it or it cannot be read.
// `readOnly`: another program has the file open; an interrupted save is left to it.
bool loadCardFile(Workspace &ws, const std::string &path, bool readOnly = false);
// Menu 103: commits the entry view and writes the open file under its path. A write error
// is reported by a message naming the file; the files on disk then keep their previous
// version and fileModified stays set.
bool saveCardFile(Workspace &ws);
// Menu 104: asks for a path and writes the file there; answers true when it was written.
bool saveCardFileAs(Workspace &ws);
// Answers true when the open file may be dropped: asks to save unsaved changes (Yes,
// No, Cancel), then, whatever the answer, asks to save a modified offerers bank. A save
// chosen by Yes that fails, of either, answers false and leaves what it held modified.
bool confirmClose(Workspace &ws);

} // namespace tav
