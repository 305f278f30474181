// A class picture: the input is a picture file, read with loadPicture; every pixel of a
// loaded picture is looked up in its colour table.
#include "fuzz/fuzz_support.h"

#include "common/picture.h"

using namespace tav;
using namespace tav::fuzz;

// A file that loadPicture refuses ends the run early, so the checks below bind loaded pictures
// only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("classe.bmp");
    writeFile(path, std::string_view(reinterpret_cast<const char *>(data), size));

    const std::optional<DibPicture> picture = loadPicture(path);
    if (!picture)
        return 0;
    const DibPicture &p = *picture;
    check(p.width > 0 && p.height > 0, "a picture has a size");
    check(p.bitCount == 1 || p.bitCount == 4 || p.bitCount == 8, "1, 4 or 8 bits per pixel");
    check(p.palette.size() == (std::size_t { 1 } << p.bitCount), "one colour per pixel value");
    // Rows are padded to whole 32-bit words. A width of 10 at 4 bits is 40 bits; (40 + 31) / 32
    // gives 2 words, so 8 bytes.
    const std::size_t rowBytes
        = (static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.bitCount) + 31) / 32 * 4;
    check(p.pixels.size() == rowBytes * static_cast<std::size_t>(p.height), "every row is there");
    check(p.pixels.size() <= size, "the pixels come from the file");
    std::uint32_t mix = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(p.bitCount);
            const std::uint8_t byte = p.pixels[static_cast<std::size_t>(y) * rowBytes + bit / 8];
            // The leftmost pixel sits in the high bits. At 4 bits, x = 1 gives bit 4 and a shift
            // of 8 - 4 - 4 = 0, the low half of byte 0. The mask keeps the value below the palette
            // size checked above.
            const unsigned value = (byte >> (8 - p.bitCount - bit % 8)) & ((1u << p.bitCount) - 1);
            mix ^= p.palette.at(value);
        }
    (void)mix;
    return 0;
}
