#pragma once
// The classification bank's class codes as the header keeps them.
#include "cards/card_record.h"

namespace tav {

// Stores the one-character class code `code` in the header's table of class codes: the 16
// smallest distinct codes in increasing byte order, empty slots last. A code already there
// changes nothing; a code greater than 16 stored ones is not a class.
void addClassCode(HeaderRecord &header, char code);

} // namespace tav
