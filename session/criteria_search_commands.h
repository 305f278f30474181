#pragma once
// The search on other criteria (command 401, "dialog_8" (Critères de sélection)): the cards whose
// availability, indexes, creator and level equal, or differ from, the chosen values, compared exactly.
#include "search/choice_list.h"
#include "session/workspace.h"

#include <array>

namespace tav {

void searchByCriteria(Workspace &ws);

// The card field of criterion i (0..6): availability, index1..index4, creator, level.
constexpr int criteriaField(int i)
{
    return FieldAvailability + i;
}

// The lists of values of the seven value combos: at level 0 the listed value of every card,
// above it every value present in the level (letter case ignored).
std::array<ChoiceList, kCriteriaFieldCount> criteriaChoices(const Workspace &ws);

} // namespace tav
