#pragma once
// The commands of the menu "MENU_1" and of the strip, one row each: the id, the item's text
// (with its mnemonic "&"), the accelerator key, whether the item is checkable, and the function
// that runs it. The menus, their separators, the accelerators and the strip's buttons are built
// from these rows, and MainWindow::dispatch runs a command through its row. Whether a command
// starts enabled or checked is the workspace's CommandStates.
#include <QKeySequence>
#include <QString>
#include <vector>

namespace tav {

class MainWindow;
struct Workspace;

struct Command
{
    int id = 0; // a cmd:: constant; 0 marks a separator of a menu
    const char *text = ""; // UTF-8, without the key hint
    Qt::Key key = Qt::Key(0); // the accelerator, 0 when none
    bool checkable = false;
    void (*run)(MainWindow &window, Workspace &ws) = nullptr;
    int stripX = -1; // a button of the strip: its left edge; -1 for a menu item

    bool isSeparator() const { return id == 0; }
    // The item's text as the menu shows it: the key hint follows a tab.
    QString menuText() const;
    QKeySequence shortcut() const;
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

} // namespace tav
