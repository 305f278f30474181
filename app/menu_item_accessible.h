#pragma once
// What screen readers read of a menu item: its name is the item's text without the
// mnemonic mark and without the key hint that follows a tab ("Mode Saisie", not
// "Mode Saisie\tF9"); the key is the item's shortcut (F9, or the key commandKeys() gives
// its command, shown by the menu beside the text).
#include <QString>

class QAction;

namespace tav {

// Makes every menu item of the program read this way; call once before the menus are read.
void installMenuItemAccessibility();

// The name a screen reader reads for `action`.
QString menuItemName(const QAction &action);
// Its key, as a screen reader gives it; empty when it has none.
QString menuItemKey(const QAction &action);

} // namespace tav
