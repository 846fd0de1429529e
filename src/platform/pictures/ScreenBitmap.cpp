#include "platform/pictures/ScreenBitmap.h"

#include "platform/pictures/BmpWriter.h"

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

// libimagequant: a palette fitted to the picture and a dithered remap onto it. A
// null image when it fails.
QImage quantisedByLibimagequant(QImage rgbx) {
    const LiqAttr attributes(liq_attr_create());
    if (!attributes || liq_set_max_colors(attributes.get(), kPaletteSize) != LIQ_OK)
        return {};
    std::vector<void*> sourceRows = rowsOf<void>(rgbx);
    const LiqImage source(
        liq_image_create_rgba_rows(attributes.get(), sourceRows.data(), rgbx.width(), rgbx.height(), 0));
    liq_result* rawResult = nullptr;
    if (!source || liq_image_quantize(source.get(), attributes.get(), &rawResult) != LIQ_OK)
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
    // A screen has no transparency: whatever alpha there is goes first.
    const QImage opaque = trueColour.convertToFormat(QImage::Format_RGB32);
    QImage indexed = quantisedByLibimagequant(opaque.convertToFormat(QImage::Format_RGBX8888));
    if (!indexed.isNull())
        return indexed;
    // Only when libimagequant cannot take the picture (no memory, a size it
    // refuses): a coarser screen is still better than none.
    return opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::AutoDither);
}

} // namespace ScreenBitmap
