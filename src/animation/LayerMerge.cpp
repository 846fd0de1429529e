/*
 * merge builds a LayerColours for the marked pixels, then writes its colours in turn into palette
 * entries first to 255. Each marked screen pixel is then set to first plus its layer index. The
 * colours come from the layer's own palette order when they fit, and otherwise from a quantisation
 * sorted by hue. mask decides which pixels take part. ownOrder and byHue both leave unmarked
 * pixels at index 0.
 */
#include "animation/LayerMerge.h"

#include "platform/pictures/ScreenBitmap.h"

#include <QColor>
#include <QMap>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

constexpr int PaletteSize = 256;
constexpr int HalfOpaque = 128;

// The layer's colours at the marked pixels: an index (into colours) per pixel.
struct LayerColours {
    QImage indices; // Format_Indexed8 without palette use; 0 outside the mask
    QList<QRgb> colours;
};

bool marked(const QImage& mask, int x, int y) {
    return mask.constScanLine(y)[x] != 0;
}

// A palettized layer's own colours in the order of its palette; nothing when more
// than `count` of its entries are used.
std::optional<LayerColours> ownOrder(const QImage& layer, const QImage& mask, int count) {
    if (layer.format() != QImage::Format_Indexed8)
        return std::nullopt;
    // QMap keys are ascending, so positions follow palette order. For example, used indices 7, 3
    // and 12 get positions 1, 0 and 2.
    QMap<int, int> entryOf; // the layer's index -> position in its own order
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (marked(mask, x, y))
                entryOf.insert(layer.constScanLine(y)[x], 0);
    // More distinct used entries than available entries sends merge to byHue.
    if (entryOf.size() > count)
        return std::nullopt;
    // The indices image's colour table is never set: only its raw bytes are read.
    LayerColours result{QImage(layer.size(), QImage::Format_Indexed8), {}};
    for (auto it = entryOf.begin(); it != entryOf.end(); ++it) {
        it.value() = int(result.colours.size());
        result.colours << layer.color(it.key());
    }
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            result.indices.scanLine(y)[x] =
                marked(mask, x, y) ? uchar(entryOf.value(layer.constScanLine(y)[x])) : 0;
    return result;
}

double hueOf(QRgb colour) {
    return QColor(colour).hsvHueF(); // -1 for greys, which come first
}

// Any layer reduced to at most `count` colours, in the order of their hue.
LayerColours byHue(const QImage& layer, const QImage& mask, int count) {
    const QImage reduced = ScreenBitmap::quantised(layer.convertToFormat(QImage::Format_RGB32), count, mask);
    QList<int> order(reduced.colorCount());
    std::iota(order.begin(), order.end(), 0);
    // Greys (hue -1) sort first. A stable sort keeps the quantiser's order among equal hues.
    std::ranges::stable_sort(order, {}, [&](int index) { return hueOf(reduced.color(index)); });
    // This maps each quantised index to its sorted position. Positions reach at most 255 (count is
    // 256 when first is 0), so uchar holds them.
    QList<uchar> positionOf(reduced.colorCount());
    LayerColours result{QImage(layer.size(), QImage::Format_Indexed8), {}};
    for (int position = 0; position < order.size(); ++position) {
        positionOf[order[position]] = uchar(position);
        result.colours << reduced.color(order[position]);
    }
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            result.indices.scanLine(y)[x] = marked(mask, x, y) ? positionOf[reduced.constScanLine(y)[x]] : 0;
    return result;
}

} // namespace

namespace LayerMerge {

QImage mask(const QImage& layer) {
    QImage marks(layer.size(), QImage::Format_Grayscale8);
    marks.fill(0);
    const QImage colours = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            // Alpha is decided per layer, not per pixel. Without alpha, only pure black (RGB 0) is
            // left out. With alpha, a pixel takes part from alpha 128 up.
            const bool takesPart =
                layer.hasAlphaChannel() ? qAlpha(row[x]) >= HalfOpaque : (row[x] & RGB_MASK) != 0;
            if (takesPart)
                marks.scanLine(y)[x] = 255;
        }
    }
    return marks;
}

void merge(QImage& indexed, const QImage& layer, const QImage& mask, int first) {
    const int count = PaletteSize - first;
    if (count <= 0 || indexed.format() != QImage::Format_Indexed8 || layer.size() != indexed.size() ||
        mask.size() != indexed.size())
        return;
    const QImage marks = mask.convertToFormat(QImage::Format_Grayscale8);
    const auto own = ownOrder(layer, marks, count);
    const LayerColours colours = own ? *own : byHue(layer, marks, count);
    // For example, a palettized layer with no marked pixels gives no colours. The screen is then
    // left untouched.
    if (colours.colours.isEmpty())
        return;
    QList<QRgb> palette = indexed.colorTable();
    palette.resize(PaletteSize, qRgb(0, 0, 0));
    for (int entry = 0; entry < count; ++entry)
        palette[first + entry] = colours.colours[entry % colours.colours.size()];
    indexed.setColorTable(palette);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            if (marked(marks, x, y))
                indexed.scanLine(y)[x] = uchar(first + colours.indices.constScanLine(y)[x]);
}

} // namespace LayerMerge
