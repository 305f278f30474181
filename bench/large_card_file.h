#pragma once
// The benchmarks' card file of 65,535 cards: the one `tavorne-tool make-large` makes.
#include "tools/large_card_file.h"

namespace tav::bench {

using tool::kLargeCardCount;
using tool::LargeCardFile;
using tool::makeLargeCardFile;

} // namespace tav::bench
