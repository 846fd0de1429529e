#include "animation/StaticQuantiser.h"

#include "platform/pictures/ScreenBitmap.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

constexpr int PaletteSize = 256;

bool isAnimated(const QImage& mask, int x, int y) {
    return !mask.isNull() && mask.constScanLine(y)[x] != 0;
}

QImage withFullPalette(QImage indexed, QList<QRgb> palette) {
    palette.resize(PaletteSize, qRgb(0, 0, 0));
    indexed.setColorTable(palette);
    return indexed;
}

// The still pixels' colours, each given an entry below `entries`: the index it has
// where the picture is palettized and the index lies below, else the next free one.
// Nothing when they do not fit.
std::optional<QImage> keptExactly(const QImage& picture, const QImage& mask, int entries) {
    const bool palettized = picture.format() == QImage::Format_Indexed8;
    const QImage colours = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> entryOf;
    QList<QRgb> palette(entries, qRgb(0, 0, 0));
    std::vector<bool> taken(size_t(entries), false);
    if (palettized) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int index = picture.constScanLine(y)[x];
                if (isAnimated(mask, x, y) || index >= entries || taken[size_t(index)])
                    continue;
                taken[size_t(index)] = true;
                palette[index] = colours.pixel(x, y);
                entryOf.insert(palette[index], index);
            }
    }
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    int nextFree = 0;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = indexed.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = 0;
            if (isAnimated(mask, x, y))
                continue;
            if (palettized && picture.constScanLine(y)[x] < entries) {
                row[x] = picture.constScanLine(y)[x];
                continue;
            }
            const QRgb colour = colours.pixel(x, y);
            auto found = entryOf.constFind(colour);
            if (found == entryOf.constEnd()) {
                while (nextFree < entries && taken[size_t(nextFree)])
                    ++nextFree;
                if (nextFree == entries)
                    return std::nullopt;
                taken[size_t(nextFree)] = true;
                palette[nextFree] = colour;
                found = entryOf.insert(colour, nextFree);
            }
            row[x] = uchar(*found);
        }
    }
    return withFullPalette(indexed, palette);
}

// Paints the animated pixels of a row with the nearest still colour to their left
// (to their right before the first still pixel); false where the row has none.
bool fillRow(QRgb* row, int width, const QImage& mask, int y) {
    int firstStill = 0;
    while (firstStill < width && isAnimated(mask, firstStill, y))
        ++firstStill;
    if (firstStill == width)
        return false;
    QRgb last = row[firstStill];
    for (int x = 0; x < width; ++x) {
        if (isAnimated(mask, x, y))
            row[x] = last;
        else
            last = row[x];
    }
    return true;
}

// The animated pixels painted over with still colours near them (a row without
// still pixels takes the nearest row that has some), so that dithering carries no
// error from them into the still part.
QImage withAnimatedFilled(QImage image, const QImage& mask) {
    std::vector<int> filledRows;
    for (int y = 0; y < image.height(); ++y) {
        if (fillRow(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), mask, y))
            filledRows.push_back(y);
    }
    if (filledRows.empty())
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const int nearest =
            *std::ranges::min_element(filledRows, {}, [y](int row) { return std::abs(row - y); });
        if (nearest != y)
            std::copy_n(image.constScanLine(nearest), image.bytesPerLine(), image.scanLine(y));
    }
    return image;
}

// Black where the mask marks a pixel, white elsewhere.
QImage stillImportance(const QImage& mask, QSize size) {
    QImage importance(size, QImage::Format_Grayscale8);
    importance.fill(255);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (isAnimated(mask, x, y))
                importance.scanLine(y)[x] = 0;
    return importance;
}

// One entry: the still part's average colour.
QImage inOneColour(const QImage& picture, const QImage& mask) {
    const QImage colours = picture.convertToFormat(QImage::Format_RGB32);
    qint64 sums[3] = {0, 0, 0};
    qint64 count = 0;
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x) {
            if (isAnimated(mask, x, y))
                continue;
            const QRgb colour = colours.pixel(x, y);
            sums[0] += qRed(colour), sums[1] += qGreen(colour), sums[2] += qBlue(colour), ++count;
        }
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    indexed.fill(0);
    const auto average = [count](qint64 sum) { return count ? int(sum / count) : 0; };
    return withFullPalette(indexed, {qRgb(average(sums[0]), average(sums[1]), average(sums[2]))});
}

} // namespace

namespace StaticQuantiser {

QImage quantise(const QImage& picture, const QImage& animatedMask, int entries) {
    entries = std::clamp(entries, 1, PaletteSize);
    const QImage mask = animatedMask.isNull() || animatedMask.size() != picture.size()
                            ? QImage()
                            : animatedMask.convertToFormat(QImage::Format_Grayscale8);
    const QImage source = picture.format() == QImage::Format_Indexed8 || picture.depth() > 8
                              ? picture
                              : picture.convertToFormat(QImage::Format_Indexed8);
    if (auto kept = keptExactly(source, mask, entries))
        return *kept;
    if (entries == 1)
        return inOneColour(source, mask);
    const QImage filled = withAnimatedFilled(source.convertToFormat(QImage::Format_RGB32), mask);
    QImage indexed = ScreenBitmap::quantised(filled, entries, stillImportance(mask, source.size()));
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            if (isAnimated(mask, x, y))
                indexed.scanLine(y)[x] = 0;
    return withFullPalette(indexed, indexed.colorTable());
}

} // namespace StaticQuantiser
