#include "platform/pictures/ScreenBitmap.h"

#include "platform/pictures/BmpWriter.h"

#include <algorithm>
#include <libimagequant.h>
#include <memory>
#include <vector>

namespace {

constexpr int kPaletteSize = 256;

bool isPalettized(const QImage& image) {
    const QImage::Format format = image.format();
    const bool indexed = format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
                         format == QImage::Format_MonoLSB;
    return indexed && image.colorCount() > 0;
}

QImage padPalette(QImage indexed) {
    QList<QRgb> palette = indexed.colorTable();
    while (palette.size() < kPaletteSize)
        palette.append(qRgb(0, 0, 0));
    indexed.setColorTable(palette);
    return indexed;
}

template <auto destroy> struct LiqDeleter {
    template <typename T> void operator()(T* object) const { destroy(object); }
};
using LiqAttr = std::unique_ptr<liq_attr, LiqDeleter<liq_attr_destroy>>;
using LiqImage = std::unique_ptr<liq_image, LiqDeleter<liq_image_destroy>>;
using LiqResult = std::unique_ptr<liq_result, LiqDeleter<liq_result_destroy>>;

template <typename Byte> std::vector<Byte*> rowsOf(QImage& image) {
    std::vector<Byte*> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);
    return rows;
}

// Measured on true-colour screens (bench/quantiser): speed 7 takes about half the
// time of the default 4 for at most 0.5 dB less; 10 costs up to 2 dB, on smooth
// gradients far more.
constexpr int QuantiserSpeed = 7;

// libimagequant: a palette of at most maxColours fitted to the picture (to the
// pixels that matter, where an importance map says which) and a dithered remap onto
// it. A null image when it fails.
QImage quantisedByLibimagequant(QImage rgbx, int maxColours, QImage importance) {
    const LiqAttr attributes(liq_attr_create());
    if (!attributes || liq_set_max_colors(attributes.get(), maxColours) != LIQ_OK ||
        liq_set_speed(attributes.get(), QuantiserSpeed) != LIQ_OK)
        return {};
    std::vector<void*> sourceRows = rowsOf<void>(rgbx);
    const LiqImage source(
        liq_image_create_rgba_rows(attributes.get(), sourceRows.data(), rgbx.width(), rgbx.height(), 0));
    if (!source)
        return {};
    if (!importance.isNull()) {
        importance = importance.convertToFormat(QImage::Format_Grayscale8);
        std::vector<unsigned char> weights;
        weights.reserve(size_t(rgbx.width()) * size_t(rgbx.height()));
        for (int y = 0; y < importance.height(); ++y)
            weights.insert(weights.end(), importance.constScanLine(y),
                           importance.constScanLine(y) + rgbx.width());
        if (liq_image_set_importance_map(source.get(), weights.data(), weights.size(), LIQ_COPY_PIXELS) !=
            LIQ_OK)
            return {};
    }
    liq_result* rawResult = nullptr;
    if (liq_image_quantize(source.get(), attributes.get(), &rawResult) != LIQ_OK)
        return {};
    const LiqResult result(rawResult);
    liq_set_dithering_level(result.get(), 1.0f);

    QImage indexed(rgbx.size(), QImage::Format_Indexed8);
    std::vector<unsigned char*> targetRows = rowsOf<unsigned char>(indexed);
    if (indexed.isNull() ||
        liq_write_remapped_image_rows(result.get(), source.get(), targetRows.data()) != LIQ_OK)
        return {};
    const liq_palette* palette = liq_get_palette(result.get());
    QList<QRgb> colours;
    for (unsigned i = 0; i < palette->count; ++i)
        colours << qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b);
    indexed.setColorTable(colours);
    return indexed;
}

// A fixed palette of at most maxColours: as many levels of red, green and blue as
// fit, for when libimagequant cannot take the picture.
QList<QRgb> uniformPalette(int maxColours) {
    int levels = 1;
    while ((levels + 1) * (levels + 1) * (levels + 1) <= maxColours)
        ++levels;
    QList<QRgb> palette;
    const auto level = [levels](int i) { return levels == 1 ? 128 : i * 255 / (levels - 1); };
    for (int r = 0; r < levels; ++r)
        for (int g = 0; g < levels; ++g)
            for (int b = 0; b < levels; ++b)
                palette << qRgb(level(r), level(g), level(b));
    return palette;
}

} // namespace

namespace ScreenBitmap {

QByteArray encode(const Picture& picture) {
    if (picture.isEmpty())
        return {};
    return BmpWriter::encode(toScreenPalette(picture.image()), 8, picture.clrImportant().value_or(0));
}

QImage toScreenPalette(const QImage& image) {
    if (isPalettized(image))
        return padPalette(image.convertToFormat(QImage::Format_Indexed8));
    return padPalette(quantised(image));
}

QImage quantised(const QImage& trueColour) {
    return quantised(trueColour, kPaletteSize, QImage());
}

QImage quantised(const QImage& trueColour, int maxColours, const QImage& importance) {
    // A screen has no transparency: whatever alpha there is goes first.
    const QImage opaque = trueColour.convertToFormat(QImage::Format_RGB32);
    QImage indexed = quantisedByLibimagequant(opaque.convertToFormat(QImage::Format_RGBX8888),
                                              std::clamp(maxColours, 2, kPaletteSize), importance);
    if (!indexed.isNull() && indexed.colorCount() <= maxColours)
        return indexed;
    // Only when libimagequant cannot take the picture (no memory, a size it
    // refuses): a coarser screen is still better than none.
    if (maxColours >= kPaletteSize)
        return opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::AutoDither);
    return opaque.convertToFormat(QImage::Format_Indexed8, uniformPalette(std::max(1, maxColours)),
                                  Qt::DiffuseDither);
}

} // namespace ScreenBitmap
