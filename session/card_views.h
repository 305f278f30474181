#pragma once
// The logic of the two card views: switching data-entry mode, loading the views from the
// current card, the lists of distinct values of the combo boxes, and committing the entry
// view's edits into the current card.
#include "session/workspace.h"

#include <string>
#include <vector>

namespace tav {

// Command 205: enters data-entry mode, or commits and leaves it.
void toggleDataEntryMode(Workspace &ws);
void enterDataEntryMode(Workspace &ws);
void leaveDataEntryMode(Workspace &ws);

void refreshEntryView(Workspace &ws);
void refreshDisplayView(Workspace &ws);
// Refreshes the entry view when it exists, else the display view.
void refreshActiveView(Workspace &ws);

void fillComboLists(Workspace &ws);
void clearComboLists(Workspace &ws);
void rebuildComboList(Workspace &ws, int j);

// Writes the modified controls of the entry view into the current card and re-places the
// card in the sorted order when a sort key changed. Answers whether orderDirty was set.
bool commitEdits(Workspace &ws);

// Names (Windows-1252) of the offerers of a card, in the order of its run of links.
std::vector<std::string> offererNames(const CardRecord &card);

} // namespace tav
