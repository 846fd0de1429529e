#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// The animated bands the animation window draws into a screen. A band takes the
// top entries of the palette, which the boot rotates one step at a time (each
// entry takes the colour of the entry above it). Its colours repeat after as many
// steps as it has entries, so the band runs without a seam.
enum class BandKind {
    MovingBar, // a light bar that runs across a dark blue band, as on the boot's own screen
    Rainbow,   // the colours of the rainbow running across
    Pulse,     // the whole band grows light and dark again
};

namespace BandGenerator {

// The colours of a band of `count` entries, in entry order.
QList<QRgb> colours(BandKind kind, int count);
// The entry (0 to count - 1, counted from the band's first entry) of a pixel at x
// in a band `width` pixels wide. The entries fall from left to right, so that the
// boot's rotation moves a moving bar and a rainbow to the right, by width / count
// pixels a step.
int entryAt(BandKind kind, int x, int width, int count);
// The pixels a band at that place takes: the whole width of the picture, from row
// top on, as high as asked and no further than the picture goes. A grey image of
// the picture's size, white where the band is.
QImage mask(QSize picture, int top, int height);
// Draws a band into an 8-bit picture with a 256-entry palette: the pixels the mask
// marks (not black) take the entries from `first` to 255, and those entries the
// band's colours.
void draw(QImage& indexed, BandKind kind, const QImage& mask, int first);

} // namespace BandGenerator
