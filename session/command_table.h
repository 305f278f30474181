#pragma once
// The commands of the menu "MENU_1" and of the strip, one row each: the id, the item's text
// (with its mnemonic "&"), the function key of its accelerator, whether the item is
// checkable, whether it starts enabled, grayed or checked, and the function that runs it.
// The menus, their separators, the accelerators and the strip's buttons are built from these
// rows, the command states start from them, and the main window runs a command through its
// row. Adding a command is adding its row (and its cmd:: constant).
#include "session/window_commands.h"

#include <vector>

namespace tav {

struct Workspace;

// How a command is when the program starts.
enum class Start
{
    Enabled,
    Grayed,
    Checked
};

struct Command
{
    int id = 0; // a cmd:: constant; 0 marks a separator of a menu
    const char *text = ""; // UTF-8, without the key hint
    int functionKey = 0; // n for the accelerator Fn, 0 when none
    bool checkable = false;
    Start start = Start::Enabled;
    void (*run)(Workspace &ws, WindowCommands &window) = nullptr;
    int stripX = -1; // a button of the strip: its left edge; -1 for a menu item

    bool isSeparator() const { return id == 0; }
};

struct MenuDef
{
    const char *title;
    std::vector<Command> items;
};

// The menus of "MENU_1" in order, each with its items and separators.
const std::vector<MenuDef> &menuTable();

// The seven buttons of the strip, all 87 x 28 at y = 0.
const std::vector<Command> &stripButtons();

// The row of a command of the menus or of the strip; nullptr when no row has that id.
const Command *findCommand(int id);

// Keys that run a command beside its function key, one row each: the command's id and the
// key in the portable text of key sequences ("Ctrl+PgDown", "Ctrl+Shift+S", "F1"). They are
// keys that no edit control of the card views uses, so they work from any control; like the
// accelerators, a key of a grayed command does nothing. The item's text stays as it is.
struct CommandKey
{
    int id = 0;
    const char *key = "";
};

const std::vector<CommandKey> &commandKeys();

// The key of a command in commandKeys(); "" when it has none.
const char *commandKey(int id);

} // namespace tav
