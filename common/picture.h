#pragma once
// Device-independent bitmaps of 1, 4 or 8 bits per pixel, as the classification bank's
// class pictures are stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {

struct DibPicture
{
    int width = 0;
    int height = 0; // rows stored bottom-up when positive
    int bitCount = 0; // 1, 4 or 8
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, 2^bitCount entries
    std::vector<std::uint8_t> pixels; // rows padded to 4 bytes, as in the file
};

// Reads a picture file; nullopt on any fault (missing file, other header size, more than
// 8 bits per pixel, truncated data, absurd sizes).
std::optional<DibPicture> loadPicture(const std::string &path);

} // namespace tav
