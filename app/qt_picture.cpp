/*
 * Unpacks a bitmap of 1, 4 or 8 bits per pixel into a QImage of one byte per pixel, after checking
 * that the data holds each row it will read.
 */
#include "app/qt_picture.h"

#include <cstdint>
#include <cstdlib>

namespace tav {

QImage toQImage(const DibPicture &picture)
{
    const int bits = picture.bitCount;
    if (bits != 1 && bits != 4 && bits != 8)
        return {};
    const int width = picture.width;
    const int rows = std::abs(picture.height);
    if (width <= 0 || rows <= 0)
        return {};
    // Rows are padded to a multiple of 4 bytes, as in the file.
    const std::uint64_t stride
        = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    // A width of 10 at 4 bits gives (40 + 31) / 32 * 4 = 8 bytes a row.
    if (stride * static_cast<std::uint64_t>(rows) > picture.pixels.size())
        return {};

    QImage image(width, rows, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    const int colours = 1 << bits;
    QList<QRgb> table(colours, qRgb(0, 0, 0));
    // Palette entries beyond the colour count are ignored.
    for (int i = 0; i < colours && i < static_cast<int>(picture.palette.size()); ++i) {
        const std::uint32_t c = picture.palette[static_cast<std::size_t>(i)];
        table[i] = qRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    image.setColorTable(table);

    const bool bottomUp = picture.height > 0;
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int y = 0; y < rows; ++y) {
        // A positive height means that the bottom row is stored first.
        const int sourceRow = bottomUp ? rows - 1 - y : y;
        const std::uint8_t *src = picture.pixels.data() + stride * static_cast<std::uint64_t>(sourceRow);
        uchar *dst = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t byte = src[x / perByte];
            // The leftmost pixel is in the high bits of its byte.
            const int shift = 8 - bits * (x % perByte + 1);
            // At 4 bits, x = 0 shifts by 4 and x = 1 by 0, and the mask 15 keeps that pixel alone.
            dst[x] = static_cast<uchar>((byte >> shift) & mask);
        }
    }
    return image;
}

} // namespace tav
