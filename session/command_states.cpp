/*
 * Keeps an enabled and a checked state per command id, filled at start-up from the menu and button
 * tables and announced through onChange when set later.
 */
#include "session/command_states.h"

#include "session/command_table.h"

namespace tav {

CommandStates::CommandStates()
{
    // The states of the menu and of the buttons at start-up, from the command table.
    auto start = [this](const Command &c) {
        if (c.start == Start::Grayed)
            states_[c.id].enabled = false;
        else if (c.start == Start::Checked)
            states_[c.id].checked = true;
    };
    for (const MenuDef &menu : menuTable())
        for (const Command &c : menu.items)
            start(c);
    for (const Command &c : stripButtons())
        start(c);
}

bool CommandStates::enabled(int id) const
{
    auto it = states_.find(id);
    // An id without an entry counts as enabled, and in checked() as unchecked.
    return it == states_.end() ? true : it->second.enabled;
}

bool CommandStates::checked(int id) const
{
    auto it = states_.find(id);
    return it == states_.end() ? false : it->second.checked;
}

void CommandStates::setEnabled(int id, bool on)
{
    states_[id].enabled = on;
    // Called on every set, even when the value stays the same.
    if (onChange)
        onChange(id);
}

void CommandStates::setChecked(int id, bool on)
{
    states_[id].checked = on;
    if (onChange)
        onChange(id);
}

bool CommandStates::admits(int id) const
{
    // A running scan blocks commands here without altering their stored states, so nothing needs
    // restoring afterwards.
    if (scanRunning)
        return id == cmd::About || id == cmd::Help || id == cmd::Memory;
    return true;
}

} // namespace tav
