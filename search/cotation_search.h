#pragma once
// The matching of the search by cotation: a Cote holds a word at a given Rang, compared exactly.
#include <cstddef>
#include <string_view>

namespace tav {

// The 0-based start position of a Rang text: its number minus 1, 0 when it does not read
// as a number or reads as 0.
std::size_t cotationStart(std::string_view rang);
// Whether a Cote holds `word` from position `start` on (an empty word never matches).
bool cotationMatches(std::string_view cote, std::string_view word, std::size_t start);

} // namespace tav
