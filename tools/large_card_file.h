#pragma once
// A realistic card file of up to 65,535 cards made in a folder with the program's own
// writers, for trying the program at its limit and for its benchmarks: French titles of 20
// to 60 characters, indexes and creators drawn from a few hundred values, a quarter of the
// cards with 1 to 5 of 400 offerers, the sort keys Intitulé, Index1 and Numéro with the
// saved ranks of that order, and a full brevet history file (one record per card, some
// with texts and a student preparing the brevet).
#include <cstdint>
#include <string>
#include <vector>

namespace tav::tool {

inline constexpr std::uint32_t kLargeCardCount = 65535;
inline constexpr const char *kLargeCardFileName = "grand.tvg";

struct LargeCardFile
{
    std::string path; // the card file; its companions and history file beside it
    std::vector<std::string> files; // every file of the card file, the history file last
    std::uint64_t bytes = 0; // their total size
    std::uint64_t cardFileBytes = 0; // the card file and its two companions
};

// Makes the files of "grand.tvg" in `folder` (an existing folder), replacing them. The
// same cards each time for the same count (1 to 65,535). Throws std::runtime_error when a
// file cannot be written.
LargeCardFile makeLargeCardFile(const std::string &folder, std::uint32_t cards = kLargeCardCount);

} // namespace tav::tool
