#pragma once
// The Qt forms of a command's row: the text its menu item shows and its accelerator.
#include "session/command_table.h"

#include <QKeySequence>
#include <QString>

namespace tav {

// The item's text as the menu shows it: the key hint follows a tab.
QString menuText(const Command &command);
QKeySequence shortcut(const Command &command);
// The key commandKeys() gives the command `id` beside its function key; empty when none.
QKeySequence commandShortcut(int id);
// A key as the user reads it, in the words of the interface's language ("Ctrl+Maj+S").
QString keyText(const QKeySequence &key);

} // namespace tav
