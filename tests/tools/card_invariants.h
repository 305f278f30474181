#pragma once
// The invariants every card file the tool writes keeps, checked on the file as the core's
// reader loads it.
#include "cards/card_list.h"

#include <string>
#include <vector>

namespace tav::test {

// Loads a card file with the core's reader (the sorted order from the saved ranks).
bool loadWithCoreReader(const std::string &path, CardList &list);

// The faults found (empty when none): file order, ranks 1..n along the sorted order,
// record numbers, one listed flag per distinct value of fields 6..13, the offerer runs
// and their numbers, and on disk a non-zero offererLinks exactly for cards with offerers.
std::vector<std::string> cardFileFaults(const std::string &path, const CardList &list);

} // namespace tav::test
