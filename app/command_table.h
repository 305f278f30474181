#pragma once
// The menu "MENU_1": its menus and items in order, with their texts (mnemonic "&",
// key hint after "\t"), the separators, and the accelerator keys.
#include <QKeySequence>
#include <QString>
#include <vector>

namespace tav {

struct MenuItem
{
    int id = 0;            // 0 marks a separator
    const char *text = ""; // UTF-8
};

struct MenuDef
{
    const char *title;
    std::vector<MenuItem> items;
};

const std::vector<MenuDef> &menuTable();

struct Accelerator
{
    int id;
    Qt::Key key;
};
const std::vector<Accelerator> &acceleratorTable();

struct StripButton
{
    int id;
    const char *caption;
    int x;
};
// The seven buttons of the strip, all 87 x 28 at y = 0.
const std::vector<StripButton> &stripButtons();

} // namespace tav
