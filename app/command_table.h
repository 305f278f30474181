#pragma once
// The Qt forms of a command's row: the text its menu item shows and its accelerator.
#include "session/command_table.h"

#include <QKeySequence>
#include <QString>

namespace tav {

// The item's text as the menu shows it: the key hint follows a tab.
QString menuText(const Command &command);
QKeySequence shortcut(const Command &command);

} // namespace tav
