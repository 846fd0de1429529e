// The bitmap reader on any bytes, and the writer's round trip on what it reads: a
// decoded picture is within its bounds, saves, reads back as the same picture, and
// saves again to the same bytes.
#include "Require.h"
#include "platform/pictures/BmpReader.h"
#include "platform/pictures/BmpWriter.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 kAllocationLimit = qint64(128) * 1024 * 1024;
// Larger pictures are only decoded: copying them would slow the search down and
// test nothing that a smaller one does not.
constexpr qint64 kRoundTripPixels = 1 << 20;

bool indicesWithinPalette(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] >= image.colorCount())
                return false;
        }
    }
    return true;
}

bool sameIndices(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width())) != 0)
            return false;
    }
    return true;
}

// The colours a 24-bit file keeps: alpha is not saved.
QImage opaque(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = BmpReader::decode(file);
    if (!decoded)
        return 0;
    const QImage& image = decoded->image;
    require(!image.isNull(), "a decoded picture is not empty");
    require(image.sizeInBytes() <= kAllocationLimit, "a decoded picture takes at most 128 MiB");
    if (qint64(image.width()) * image.height() > kRoundTripPixels)
        return 0;
    const bool palettized = image.format() == QImage::Format_Indexed8;
    require(!palettized || indicesWithinPalette(image), "every index has a colour");

    const QByteArray saved = BmpWriter::encode(image, decoded->bitsPerPixel, decoded->clrImportant);
    const auto reread = BmpReader::decode(saved);
    require(reread.has_value(), "a saved picture reads back");
    require(reread->clrImportant == decoded->clrImportant, "biClrImportant is kept");
    require(reread->image.size() == image.size(), "the size is kept");
    if (palettized) {
        require(reread->image.format() == QImage::Format_Indexed8, "a palettized picture stays palettized");
        require(reread->image.colorTable() == image.colorTable(), "the palette is kept");
        require(sameIndices(reread->image, image), "the indices are kept");
    } else {
        require(opaque(reread->image) == opaque(image), "the colours are kept");
    }
    const QByteArray savedAgain =
        BmpWriter::encode(reread->image, reread->bitsPerPixel, reread->clrImportant);
    require(savedAgain == saved, "saving what was read back gives the same bytes");
    return 0;
}
