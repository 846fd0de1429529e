/*
 * Band colours come from a cosine wave over the band's entries, so the colour after the last entry
 * matches entry 0. draw writes those colours into the palette entries from first to 255 and gives
 * each masked pixel an entry chosen by its column through entryAt.
 */
#include "animation/BandGenerator.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int PaletteSize = 256;

QRgb mixed(QRgb from, QRgb to, double weight) {
    // Each channel is interpolated linearly and rounded: a weight of 0 gives from, and 1 gives to.
    const auto channel = [weight](int a, int b) { return int(std::lround(a + (b - a) * weight)); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

// 1 at the start of the cycle, falling smoothly to 0 halfway and rising again.
double wave(int entry, int count) {
    // With count 16: entry 0 gives 1, entry 4 gives 0.5 and entry 8 gives 0.
    return 0.5 + 0.5 * std::cos(2 * std::numbers::pi * entry / count);
}

QRgb colourOf(BandKind kind, int entry, int count) {
    switch (kind) {
    case BandKind::MovingBar:
        // A narrow light bar (the wave to the third power) on dark blue.
        return mixed(qRgb(0, 0, 96), qRgb(128, 192, 255), std::pow(wave(entry, count), 3));
    case BandKind::Rainbow:
        // Integer hue. With count 16, entry 5 gives 1800 / 16 = 112.
        return QColor::fromHsv(360 * entry / count % 360, 255, 255).rgb();
    case BandKind::Pulse:
        return mixed(qRgb(16, 16, 48), qRgb(255, 255, 224), wave(entry, count));
    }
    return qRgb(0, 0, 0);
}

} // namespace

namespace BandGenerator {

QList<QRgb> colours(BandKind kind, int count) {
    QList<QRgb> colours;
    for (int entry = 0; entry < count; ++entry)
        colours << colourOf(kind, entry, count);
    return colours;
}

int entryAt(BandKind kind, int x, int width, int count) {
    if (kind == BandKind::Pulse || width <= 0 || count <= 0)
        return 0;
    // The 64-bit product keeps x * count from overflowing. With width 320 and count 16, x 0 gives
    // entry 15 and x 319 gives 5104 / 320 = 15, so entry 0. Pulse gives entry 0 to every pixel, so
    // the whole band shows one colour at a time.
    return count - 1 - int(qint64(x) * count / width);
}

QImage mask(QSize picture, int top, int height) {
    QImage band(picture, QImage::Format_Grayscale8);
    band.fill(0);
    // Rows above or below the picture are dropped, so an out-of-range top gives an all-black mask.
    const QRect area = QRect(0, top, picture.width(), height).intersected(band.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(band.scanLine(y), band.width(), uchar(255));
    return band;
}

void draw(QImage& indexed, BandKind kind, const QImage& mask, int first) {
    // If first is 256 or more, no entries are left and the picture stays unchanged.
    const int count = PaletteSize - first;
    if (count <= 0 || indexed.format() != QImage::Format_Indexed8 || mask.size() != indexed.size())
        return;
    QList<QRgb> palette = indexed.colorTable();
    // Padding the palette to 256 entries keeps the copy up to entry 255 inside the list.
    palette.resize(PaletteSize, qRgb(0, 0, 0));
    const QList<QRgb> band = colours(kind, count);
    std::copy(band.begin(), band.end(), palette.begin() + first);
    indexed.setColorTable(palette);
    const QImage marks = mask.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < indexed.height(); ++y) {
        uchar* row = indexed.scanLine(y);
        const uchar* marked = marks.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            if (marked[x])
                row[x] = uchar(first + entryAt(kind, x, indexed.width(), count));
    }
}

} // namespace BandGenerator
