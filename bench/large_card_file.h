#pragma once
// A realistic card file of 65,535 cards made in a folder with the program's own writers:
// French titles of 20 to 60 characters, indexes and creators drawn from a few hundred
// values, a quarter of the cards with 1 to 5 offerers, the sort keys Intitulé, Index1 and
// Numéro with the saved ranks of that order, and a full brevet history file (one record
// per card, some with texts and a student preparing the brevet).
#include <cstdint>
#include <string>
#include <vector>

namespace tav::bench {

inline constexpr std::uint32_t kLargeCardCount = 65535;

struct LargeCardFile
{
    std::string path; // the card file; its companions and history file beside it
    std::vector<std::string> files; // every file of the card file, the history file last
    std::uint64_t bytes = 0; // their total size
    std::uint64_t cardFileBytes = 0; // the card file and its two companions
};

// Makes the files in `folder` (an existing folder). The same cards each time.
LargeCardFile makeLargeCardFile(const std::string &folder, std::uint32_t cards = kLargeCardCount);

} // namespace tav::bench
