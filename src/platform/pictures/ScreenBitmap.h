#pragma once

#include "platform/pictures/Picture.h"

#include <QByteArray>
#include <QImage>

// The one form in which every screen file (a live action screen or its backup) is
// written, whatever picture it comes from: 8 bits per pixel, uncompressed (the boot
// cannot read RLE), a full 256-entry palette, pixels right after the palette at
// offset 1078, and the picture's biClrImportant, which on a startup screen names
// the first palette entry of the colour-cycling animation.
namespace ScreenBitmap {

// The bitmap file; empty for the empty picture. The picture is written at its own
// size: a 320 x 400 picture gives 129,078 bytes.
QByteArray encode(const Picture& picture);

// The picture as 8-bit indices into a palette of exactly 256 colours. A palettized
// picture keeps its indices and colours (a shorter palette is padded with black); a
// true-colour one is quantised.
QImage toScreenPalette(const QImage& image);

// Reduces a true-colour image to at most 256 colours: a palette fitted to the
// picture (libimagequant) and a dithered remap onto it. An image with few colours
// keeps them exactly.
QImage quantised(const QImage& trueColour);
// The same with at most maxColours colours (1 to 256). Where an importance map is
// given (a grey image of the same size), the palette is fitted to its bright pixels
// only; its black ones do not count.
QImage quantised(const QImage& trueColour, int maxColours, const QImage& importance);

} // namespace ScreenBitmap
