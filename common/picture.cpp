#include "common/picture.h"

#include "common/file_io.h"

#include <cstdio>
#include <memory>

namespace tav {
namespace {

constexpr long kInfoHeaderOffset = 14; // after the 14-byte file header
constexpr std::uint32_t kInfoHeaderSize = 40;
// Larger pictures are not class marks: refuse them rather than allocate without bound.
constexpr std::int64_t kMaxSide = 32768;
constexpr std::uint64_t kMaxImageBytes = 64u * 1024u * 1024u;
constexpr std::size_t kPiece = 16384;

std::int32_t readI32(const std::uint8_t *p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0])
        | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16)
        | (static_cast<std::uint32_t>(p[3]) << 24));
}

} // namespace

std::optional<DibPicture> loadPicture(const std::string &path)
{
    // A regular file only: a pipe or a device in the picture's place is never read.
    OpenedFile opened = openRegularFile(path);
    if (opened.status != FileOpenStatus::Ok)
        return std::nullopt;
    FilePtr file = std::move(opened.file);

    std::uint8_t header[kInfoHeaderSize];
    if (std::fseek(file.get(), kInfoHeaderOffset, SEEK_SET) != 0
        || std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return std::nullopt;
    if (static_cast<std::uint32_t>(readI32(header)) != kInfoHeaderSize)
        return std::nullopt;
    const int bits = header[14] | (header[15] << 8); // offset 28 of the file
    if (bits != 1 && bits != 4 && bits != 8)
        return std::nullopt;
    const std::int64_t width = readI32(header + 4);
    const std::int64_t height = readI32(header + 8);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;

    DibPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.bitCount = bits;

    const std::size_t colours = std::size_t { 1 } << bits;
    std::uint8_t table[4 * 256];
    if (std::fread(table, 4, colours, file.get()) != colours)
        return std::nullopt;
    picture.palette.resize(colours);
    for (std::size_t i = 0; i < colours; ++i) {
        const std::uint8_t *q = table + 4 * i; // blue, green, red, reserved
        picture.palette[i]
            = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
    }

    // Rows padded to 32 bits; computed in 64 bits so that no size wraps around.
    const std::uint64_t rowBytes
        = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    if (imageBytes > kMaxImageBytes)
        return std::nullopt;

    // The pixels follow the colour table; a file too short for them is refused before
    // the block is allocated.
    const long pixelStart = std::ftell(file.get());
    if (pixelStart < 0 || std::fseek(file.get(), 0, SEEK_END) != 0)
        return std::nullopt;
    const long end = std::ftell(file.get());
    if (end < pixelStart || static_cast<std::uint64_t>(end - pixelStart) < imageBytes
        || std::fseek(file.get(), pixelStart, SEEK_SET) != 0)
        return std::nullopt;

    picture.pixels.resize(static_cast<std::size_t>(imageBytes));
    std::size_t done = 0;
    while (done < picture.pixels.size()) {
        const std::size_t piece = std::min(kPiece, picture.pixels.size() - done);
        if (std::fread(picture.pixels.data() + done, 1, piece, file.get()) != piece)
            return std::nullopt;
        done += piece;
    }
    return picture;
}

} // namespace tav
