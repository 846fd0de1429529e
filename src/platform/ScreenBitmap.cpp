/*
 * Turns any picture into an 8-bit bitmap with a full 256-entry palette. Palettized images keep
 * their colours and are widened to Indexed8. True-colour images lose alpha and are dithered down.
 * Either way, the palette is padded with black to 256 entries.
 */
#include "platform/ScreenBitmap.h"

#include "platform/BmpWriter.h"

namespace {

constexpr int kPaletteSize = 256;

bool isPalettized(const QImage& image) {
    const QImage::Format format = image.format();
    const bool indexed = format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
                         format == QImage::Format_MonoLSB;
    // An indexed image with an empty colour table goes the true-colour way.
    return indexed && image.colorCount() > 0;
}

QImage padPalette(QImage indexed) {
    QList<QRgb> palette = indexed.colorTable();
    // Only pads, never trims: a 2-colour mono image gains 254 black entries.
    while (palette.size() < kPaletteSize)
        palette.append(qRgb(0, 0, 0));
    indexed.setColorTable(palette);
    return indexed;
}

} // namespace

namespace ScreenBitmap {

QByteArray encode(const Picture& picture) {
    if (picture.isEmpty())
        return {};
    // Always 8 bits, whatever depth the picture was loaded at; clrImportant falls back to 0.
    return BmpWriter::encode(toScreenPalette(picture.image()), 8, picture.clrImportant().value_or(0));
}

QImage toScreenPalette(const QImage& image) {
    if (isPalettized(image))
        return padPalette(image.convertToFormat(QImage::Format_Indexed8));
    return padPalette(quantised(image));
}

QImage quantised(const QImage& trueColour) {
    // A screen has no transparency: whatever alpha there is goes first.
    return trueColour.convertToFormat(QImage::Format_RGB32)
        .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::AutoDither);
}

} // namespace ScreenBitmap
