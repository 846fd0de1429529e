#pragma once

#include <QImage>

// Puts the still part of a screen into the palette entries below its animated
// range, so that nothing but the animated part moves when the boot rotates the
// entries from the first animated one up to 255.
namespace StaticQuantiser {

// The picture as an 8-bit image with a 256-entry palette whose still pixels (those
// the mask leaves black; a null mask leaves every pixel still) use only entries 0 to
// entries - 1. Where the still part has no more colours than that, they are kept
// exactly, and a palettized picture keeps every index that already lies below;
// otherwise they are quantised with dithering into that many. The animated pixels
// are left at entry 0 and the entries from `entries` on are black, for the caller
// to fill.
QImage quantise(const QImage& picture, const QImage& animatedMask, int entries);

} // namespace StaticQuantiser
