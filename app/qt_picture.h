#pragma once
// Class pictures of the classification bank, shown by the Qt views.
#include "common/picture.h"

#include <QImage>

namespace tav {

// An 8-bit indexed image of a 1, 4 or 8-bit picture, with its palette, top row first.
// A null image when the picture is malformed (other bit count, empty size, pixel data
// shorter than its rows). Pixel values without a palette entry show black.
QImage toQImage(const DibPicture &picture);

} // namespace tav
