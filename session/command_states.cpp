#include "session/command_states.h"

namespace tav {

CommandStates::CommandStates()
{
    // Initial states of the menu and of the buttons at start-up.
    for (int id : {cmd::Save, cmd::NewCard, cmd::DeleteCard, cmd::DuplicateCard, cmd::RestoreCard,
                   cmd::CardOfferers, cmd::LinkOfferers, cmd::LinkedOfferers, cmd::Classification,
                   cmd::SearchHistory, cmd::CancelSelections, cmd::ModifyLevel, cmd::Scan,
                   cmd::GroupConfiguration, cmd::Student, cmd::StudentHistory, cmd::ChartSelection,
                   cmd::ChartStudent, cmd::ChartClass, cmd::OfferersBank, cmd::ClassificationBank,
                   cmd::Complement, cmd::Prepared, cmd::Validate})
        states_[id].enabled = false;
    states_[cmd::AutoNumbering].checked = true;
    states_[cmd::LevelField].checked = true;
}

bool CommandStates::enabled(int id) const
{
    auto it = states_.find(id);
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
    if (onChange)
        onChange(id);
}

void CommandStates::setChecked(int id, bool on)
{
    states_[id].checked = on;
    if (onChange)
        onChange(id);
}

} // namespace tav
