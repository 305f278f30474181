/*
 * Feeds small hand-made pictures to toQImage and compares the resulting pixels, or expects a null
 * image when the fields do not fit together. Stored rows are padded to 4 bytes and run bottom-up
 * for a positive height, top-down for a negative one. Palette entries are 0xRRGGBB.
 */
#include "app/qt_picture.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(QtPicture, FourBitRowsBottomUpWithPalette)
{
    // 3 × 2 pixels, 4 bits: each row is 2 bytes of pixels padded to 4.
    DibPicture p;
    p.width = 3;
    p.height = 2;
    p.bitCount = 4;
    p.palette.assign(16, 0);
    p.palette[1] = 0xFF0000; // red
    p.palette[2] = 0x00FF00; // green
    p.palette[15] = 0x0000FF; // blue
    // The high half of a byte is the left pixel, so 0x12 0xF0 reads as 1, 2, 15 and an unused 0.
    // The second stored row is the top one, hence blue, green, red at y = 0.
    p.pixels = {
        0x12, 0xF0, 0, 0, // bottom row: 1 2 15
        0xF2, 0x10, 0, 0, // top row: 15 2 1
    };
    const QImage image = toQImage(p);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(3, 2));
    const QRgb expected[2][3] = {
        { qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0) },
        { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255) },
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(QtPicture, OneAndEightBits)
{
    DibPicture mono;
    mono.width = 10;
    mono.height = 1;
    mono.bitCount = 1;
    mono.palette = { 0x000000, 0xFFFFFF };
    // The highest bit is the leftmost pixel: the first byte sets pixels 0 and 2, the second sets 8
    // + 1 = 9.
    mono.pixels = { 0b10100000, 0b01000000, 0, 0 };
    const QImage m = toQImage(mono);
    ASSERT_FALSE(m.isNull());
    const int white[] = { 0, 2, 9 };
    for (int x = 0; x < 10; ++x) {
        const bool isWhite = x == white[0] || x == white[1] || x == white[2];
        EXPECT_EQ(m.pixel(x, 0), isWhite ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x;
    }

    DibPicture grey;
    grey.width = 2;
    grey.height = -2; // top-down rows
    grey.bitCount = 8;
    for (std::uint32_t i = 0; i < 256; ++i)
        grey.palette.push_back(i << 16 | i << 8 | i);
    grey.pixels = { 10, 20, 0, 0, 30, 200, 0, 0 };
    const QImage g = toQImage(grey);
    ASSERT_EQ(g.size(), QSize(2, 2));
    EXPECT_EQ(g.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(g.pixel(1, 0), qRgb(20, 20, 20));
    EXPECT_EQ(g.pixel(0, 1), qRgb(30, 30, 30));
    EXPECT_EQ(g.pixel(1, 1), qRgb(200, 200, 200));
}

TEST(QtPicture, MalformedPicturesGiveNoImage)
{
    DibPicture good;
    good.width = 4;
    good.height = 2;
    good.bitCount = 8;
    good.palette.assign(256, 0x123456);
    // Two rows of 4 bytes need exactly these 8, so the resize to 7 below is one byte short.
    good.pixels.assign(8, 0);
    ASSERT_FALSE(toQImage(good).isNull());

    // Works on a copy, so one field is wrong at a time and the null image can be put down to that
    // change.
    auto with = [&](auto change) {
        DibPicture p = good;
        change(p);
        return toQImage(p).isNull();
    };
    EXPECT_TRUE(with([](DibPicture &p) { p.bitCount = 24; }));
    EXPECT_TRUE(with([](DibPicture &p) { p.bitCount = 0; }));
    EXPECT_TRUE(with([](DibPicture &p) { p.width = 0; }));
    EXPECT_TRUE(with([](DibPicture &p) { p.height = 0; }));
    EXPECT_TRUE(with([](DibPicture &p) { p.pixels.resize(7); }));
    // 2^30 pixels of 8 bits are 2^33 bits, more than a 32-bit integer holds; a wrapped size of 0
    // would seem to fit the 8 bytes.
    EXPECT_TRUE(with([](DibPicture &p) { p.width = 1 << 30; }));

    // A short palette: missing entries show black rather than reading past it.
    DibPicture shortPalette = good;
    shortPalette.palette = { 0xFFFFFF };
    // Index 5 is in the first stored row, which is the bottom one, so its black pixel is expected
    // at (1, 1).
    shortPalette.pixels = { 0, 5, 0, 0, 0, 0, 0, 0 };
    const QImage image = toQImage(shortPalette);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255)); // top row is the second stored
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
}

} // namespace
} // namespace tav
