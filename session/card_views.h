#pragma once
// The logic of the two card views: switching data-entry mode, loading the views from the
// current card, the lists of distinct values of the combo boxes, and committing the entry
// view's edits into the current card.
#include "session/workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace tav {

// Command 205: enters data-entry mode, or commits and leaves it.
void toggleDataEntryMode(Workspace &ws);
// Replaces the display view by the entry view, loaded from the current card.
void enterDataEntryMode(Workspace &ws);
// Replaces the entry view by the display view.
void leaveDataEntryMode(Workspace &ws);

// Loads the entry view's texts from the current card (the lists stay) and clears the
// modified flags; does nothing when the entry view does not exist.
void refreshEntryView(Workspace &ws);
void refreshDisplayView(Workspace &ws);
// Refreshes the entry view when it exists, else the display view.
void refreshActiveView(Workspace &ws);

// Adds the listed value of every card, in file order, to the seven combo lists.
void fillComboLists(Workspace &ws);
void clearComboLists(Workspace &ws);
// Rebuilds the list of combo j (1..7) and shows the current card's value in it.
void rebuildComboList(Workspace &ws, int j);

// Writes the modified controls of the entry view into the current card and re-places the
// card in the sorted order when orderDirty is set. Answers whether orderDirty was set.
bool commitEdits(Workspace &ws);

// Names (Windows-1252) of the offerers of a card, in the order of its run of links.
std::vector<std::string> offererNames(const CardRecord &card);

// How a control of the entry view notified the view.
enum class EntryNotice
{
    Other, // any other notification: only currentControl changes
    TextChanged, // the text of an edit or of a combo box's edit part changed
    Selection, // a combo box's selection changed
    Focus, // the control received the keyboard focus
};
// Notification of control `id` (501..506, 601..607, 900) of the entry view. Sets
// currentControl and, for a change, the control's text in the model and its modified
// flag. Answers true when list 900 received the focus: the caller runs command 301.
bool entryControlNotified(Workspace &ws, int id, EntryNotice notice, const std::string &text = {});

// The control the Edition commands 201..204 act on: an edit (1..6) or a combo box (1..7).
struct ClipboardTarget
{
    bool combo = false;
    int index = 0;
};
// Where a cut, copy, paste or clear goes: none outside data-entry mode or before any
// control of the entry view was used.
std::optional<ClipboardTarget> clipboardTarget(const Workspace &ws);

} // namespace tav
