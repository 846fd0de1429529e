/*
 * Turns a QImage into the bytes of an uncompressed BMP file. encode asks depthFor for the depth
 * and lets sourceFor convert the image to Indexed8 or RGB32, or keep it as BGR888. It then
 * allocates one buffer, sized from the same stride and palette count that writeHeaders records. An
 * Output cursor writes the 54 header bytes and then the palette, and writePixels fills the rest
 * from pixelOffset, so every byte of the uninitialized buffer gets written.
 */
#include "platform/pictures/BmpWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;

// An indexed format without a colour table counts as true colour, so depthFor writes it at 24
// bits.
bool isPalettized(const QImage& image) {
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    return indexed && image.colorCount() > 0;
}

// Bytes per file row, rounded up to a multiple of four: width 5 at depth 4 gives (20 + 31) / 32 *
// 4 = 4.
qint64 strideOf(const QImage& image, int depth) {
    return (qint64(image.width()) * depth + 31) / 32 * 4;
}

// Little-endian fields, written one after another into a buffer of the file's size.
class Output {
public:
    explicit Output(uchar* at) : m_at(at) {}
    Output& operator<<(quint8 value) { return put(value, 1); }
    Output& operator<<(quint16 value) { return put(value, 2); }
    Output& operator<<(quint32 value) { return put(value, 4); }
    Output& operator<<(qint32 value) { return put(quint32(value), 4); }

private:
    Output& put(quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            *m_at++ = uchar(value >> (8 * i));
        return *this;
    }
    uchar* m_at;
};

void writeHeaders(Output& out, const QImage& image, int depth, quint32 clrImportant) {
    const quint32 paletteSize = depth <= 8 ? quint32(image.colorCount()) : 0;
    const quint32 pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteSize;
    const auto imageSize = quint32(strideOf(image, depth) * image.height());
    // Signature, total file size, two reserved zero halves, then the offset of the pixel data.
    out << quint8('B') << quint8('M') << quint32(pixelOffset + imageSize) << quint32(0) << pixelOffset;
    out << kInfoHeaderSize << qint32(image.width()) << qint32(image.height()) << quint16(1) << quint16(depth);
    // Compression 0 (uncompressed), zero resolution, then the colours used and the caller's
    // clrImportant.
    out << quint32(0) << imageSize << qint32(0) << qint32(0) << paletteSize << clrImportant;
}

void writePalette(Output& out, const QImage& image) {
    const QList<QRgb> palette = image.colorTable();
    for (const QRgb colour : palette)
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
}

// The row is cleared first; 8 / depth indices go into one byte, the leftmost high.
void packIndices(const uchar* line, int width, int depth, uchar* row) {
    const int perByte = 8 / depth;
    const int mask = (1 << depth) - 1;
    // Bits are ORed in, so the row must be cleared first; at depth 4, x = 0 goes in the high
    // nibble (shift 4) and x = 1 in the low one (shift 0).
    for (int x = 0; x < width; ++x)
        row[x / perByte] |= uchar((line[x] & mask) << (8 - depth * (x % perByte + 1)));
}

void packBgr(const QRgb* line, int width, uchar* row) {
    for (int x = 0; x < width; ++x) {
        row[3 * x] = uchar(qBlue(line[x]));
        row[3 * x + 1] = uchar(qGreen(line[x]));
        row[3 * x + 2] = uchar(qRed(line[x]));
    }
}

// Rows bottom-up, each padded to four bytes with zeros. 8-bit indices and BGR888 rows
// are what the file holds already.
void writePixels(uchar* pixels, const QImage& image, int depth) {
    const qint64 stride = strideOf(image, depth);
    const bool asStored = depth == 8 || image.format() == QImage::Format_BGR888;
    for (int y = 0; y < image.height(); ++y) {
        // Top image row y = 0 lands in the last file row, as the positive height in the header
        // declares.
        uchar* row = pixels + (image.height() - 1 - y) * stride;
        const uchar* line = image.constScanLine(y);
        if (asStored) {
            // Width 3 at 24 bits uses 9 of a 12-byte stride; the 3 padding bytes are zeroed.
            const qint64 used = qint64(image.width()) * depth / 8;
            std::memcpy(row, line, size_t(used));
            std::fill(row + used, row + stride, uchar(0));
            continue;
        }
        // Cleared in full because packIndices ORs into it and neither packer touches the padding.
        std::fill(row, row + stride, uchar(0));
        if (depth == 24)
            packBgr(reinterpret_cast<const QRgb*>(line), image.width(), row);
        else
            packIndices(line, image.width(), depth, row);
    }
}

// Colours of a true-colour picture as they are, alpha dropped (not blended).
QImage sourceFor(const QImage& image, int depth) {
    if (depth <= 8)
        return image.convertToFormat(QImage::Format_Indexed8);
    return image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace BmpWriter {

int depthFor(const QImage& image, int requested) {
    if (image.isNull())
        return 0;
    if (!isPalettized(image))
        return 24;
    // A 16-colour palette asked for at 1 bit falls back to 8 and at 4 bits is kept; any other
    // request, such as 2, gives 8.
    const bool fits =
        (requested == 1 || requested == 4 || requested == 8) && image.colorCount() <= 1 << requested;
    return fits ? requested : 8;
}

QByteArray encode(const QImage& image, int bitsPerPixel, quint32 clrImportant) {
    const int depth = depthFor(image, bitsPerPixel);
    if (depth == 0)
        return {};
    const QImage source = sourceFor(image, depth);
    const qint64 paletteBytes = depth <= 8 ? 4 * qint64(source.colorCount()) : 0;
    const qint64 pixelOffset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    QByteArray data(pixelOffset + strideOf(source, depth) * source.height(), Qt::Uninitialized);
    auto* bytes = reinterpret_cast<uchar*>(data.data());
    Output out(bytes);
    writeHeaders(out, source, depth, clrImportant);
    if (depth <= 8)
        writePalette(out, source);
    writePixels(bytes + pixelOffset, source, depth);
    return data;
}

} // namespace BmpWriter
