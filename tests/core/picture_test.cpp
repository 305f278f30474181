/*
 * Builds small bitmap files byte by byte, writes them to a temporary folder and reads them back
 * through `loadPicture`. The bytes follow fixed patterns, so the tests can work out the colours
 * and pixels to expect from an index alone. Accepted pictures are checked for size, palette and
 * pixels, while faulty ones must give an empty result. A last test damages a good file at random
 * and asks only that whatever still loads agrees with itself.
 */
#include "common/picture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace tav {
namespace {

using test::Bytes;

// A device-independent bitmap file: the 14-byte file header, the 40-byte information
// header, a colour table of 2^bits entries and `pixelBytes` bytes of pixels.
Bytes dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::size_t pixelBytes,
    std::uint32_t headerSize = 40)
{
    // Above 8 bits there is no colour table, and the pixels start right at byte 54.
    const std::size_t colours = bits <= 8 ? (std::size_t { 1 } << bits) : 0;
    Bytes b(14 + 40 + 4 * colours + pixelBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    test::putU32(b, 2, static_cast<std::uint32_t>(b.size()));
    test::putU32(b, 10, static_cast<std::uint32_t>(14 + 40 + 4 * colours));
    // Only the field changes: the bytes are laid out for a 40-byte header whatever size is
    // announced.
    test::putU32(b, 14, headerSize);
    test::putU32(b, 18, static_cast<std::uint32_t>(width));
    test::putU32(b, 22, static_cast<std::uint32_t>(height));
    test::putU16(b, 26, 1);
    test::putU16(b, 28, bits);
    for (std::size_t i = 0; i < colours; ++i) {
        // blue, green, red, reserved: colour i is (i, 2i, 3i)
        b[54 + 4 * i] = static_cast<std::uint8_t>(3 * i);
        b[54 + 4 * i + 1] = static_cast<std::uint8_t>(2 * i);
        b[54 + 4 * i + 2] = static_cast<std::uint8_t>(i);
        b[54 + 4 * i + 3] = 0xEE;
    }
    // Pixel byte i holds i + 1 modulo 256, so the first is 1 and the last is the low byte of the
    // count.
    for (std::size_t i = 0; i < pixelBytes; ++i)
        b[54 + 4 * colours + i] = static_cast<std::uint8_t>(i + 1);
    return b;
}

// Rows are padded to whole 32-bit words: 13 pixels of 4 bits are 52 bits, (52 + 31) / 32 = 2
// words, 8 bytes. The 64-bit width keeps the product from overflowing for widths taken from
// damaged headers.
std::size_t rowBytes(std::int64_t width, int bits)
{
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// `path` is made from `dir`, which must be declared before it.
struct PictureTest : ::testing::Test
{
    test::TempDir dir;
    std::string path = dir.file("classe.bmp");
    std::optional<DibPicture> load(const Bytes &b)
    {
        test::writeBytes(path, b);
        return loadPicture(path);
    }
};

TEST_F(PictureTest, ReadsOneFourAndEightBitPictures)
{
    for (int bits : { 1, 4, 8 }) {
        const int width = 13, height = 3;
        const std::size_t image = rowBytes(width, bits) * height;
        auto p = load(dib(width, height, static_cast<std::uint16_t>(bits), image));
        ASSERT_TRUE(p) << bits;
        EXPECT_EQ(p->width, width);
        EXPECT_EQ(p->height, height);
        EXPECT_EQ(p->bitCount, bits);
        // Checked with ASSERT because `palette[1]` is read next.
        ASSERT_EQ(p->palette.size(), std::size_t { 1 } << bits);
        EXPECT_EQ(p->palette[1], 0x010203u); // red 1, green 2, blue 3; the reserved byte is dropped
        ASSERT_EQ(p->pixels.size(), image);
        EXPECT_EQ(p->pixels.front(), 1);
        EXPECT_EQ(p->pixels.back(), static_cast<std::uint8_t>(image));
    }
}

TEST_F(PictureTest, ReadsPixelsLargerThanOnePiece)
{
    const int width = 200, height = 200; // 40000 bytes, read in pieces of 16384
    auto p = load(dib(width, height, 8, rowBytes(width, 8) * height));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixels.size(), 40000u);
    // Index 16384 is the first byte of the second piece; 16385 modulo 256 is 1. The last byte,
    // 40000 modulo 256, is 64.
    EXPECT_EQ(p->pixels[16384], static_cast<std::uint8_t>(16385));
    EXPECT_EQ(p->pixels[39999], static_cast<std::uint8_t>(40000));
}

TEST_F(PictureTest, RefusesEveryFaultWithoutCrashing)
{
    const std::size_t image = rowBytes(13, 4) * 3;
    Bytes truncatedPixels = dib(13, 3, 4, image);
    truncatedPixels.pop_back();
    Bytes truncatedTable = dib(13, 3, 8, 0);
    // Leaves 100 of the 1024 bytes of a 256-colour table.
    truncatedTable.resize(14 + 40 + 100);
    Bytes shortHeader = dib(13, 3, 4, image);
    // Cuts inside the information header, after 16 of its 40 bytes.
    shortHeader.resize(30);

    struct Case
    {
        const char *what;
        Bytes bytes;
    };
    // The wrapping size is 0x40000000 bytes a row times 16 rows, 2^34, which is 0 in 32 bits and
    // would seem to fit in any file. The 4000 x 4000 picture needs 16000000 bytes but has 64.
    const Case cases[] = {
        { "header of another size", dib(13, 3, 4, image, 12) },
        { "24 bits per pixel", dib(13, 3, 24, rowBytes(13, 24) * 3) },
        { "16 bits per pixel", dib(13, 3, 16, rowBytes(13, 16) * 3) },
        { "pixels cut short", truncatedPixels },
        { "colour table cut short", truncatedTable },
        { "file shorter than its header", shortHeader },
        { "empty file", Bytes {} },
        { "negative width", dib(-13, 3, 4, image) },
        { "negative height", dib(13, -3, 4, image) },
        { "zero width", dib(0, 3, 4, 0) },
        { "zero height", dib(13, 0, 4, 0) },
        { "size that wraps in 32 bits", dib(0x40000000, 0x10, 8, 64) },
        { "absurd height", dib(8, 0x7FFFFFFF, 1, 64) },
        { "large picture in a small file", dib(4000, 4000, 8, 64) },
    };
    for (const Case &c : cases)
        EXPECT_FALSE(load(c.bytes)) << c.what;
    EXPECT_FALSE(loadPicture(dir.file("absent.bmp")));
}

TEST_F(PictureTest, DamagedHeadersGiveAConsistentPictureOrNone)
{
    const Bytes good = dib(9, 4, 4, rowBytes(9, 4) * 4);
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    int loaded = 0;
    // Damage falls on bytes 14 to 73: the information header and the first five colours. The file
    // header stays intact.
    for (int round = 0; round < 3000; ++round) {
        Bytes b = good;
        // Damage a few bytes of the headers and the colour table.
        for (int k = 0; k < 3; ++k)
            b[14 + random() % 60] = static_cast<std::uint8_t>(random());
        // About one file in four is also cut, to a length from 0 up to one byte less than the
        // whole.
        if (random() % 4 == 0)
            b.resize(random() % b.size());
        auto p = load(b);
        if (!p)
            continue;
        ++loaded;
        ASSERT_TRUE(p->bitCount == 1 || p->bitCount == 4 || p->bitCount == 8);
        ASSERT_GT(p->width, 0);
        ASSERT_GT(p->height, 0);
        ASSERT_EQ(p->palette.size(), std::size_t { 1 } << p->bitCount);
        // The expected size comes from the loaded picture's own fields, since the damage may have
        // changed them.
        ASSERT_EQ(p->pixels.size(), rowBytes(p->width, p->bitCount) * static_cast<std::size_t>(p->height));
    }
    EXPECT_GT(loaded, 0); // some damage leaves a readable picture
}

} // namespace
} // namespace tav
