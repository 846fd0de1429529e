/*
 * Checks a screen file's bytes against the one bitmap form the boot reads and puts each way it
 * differs into plain words. problems() first tests the "BM" signature and the length, then reads
 * the header fields little-endian at their fixed offsets, then checks the header itself. Only when
 * the header passes does it check the pixel offset and the file size, which a wrong header would
 * throw off anyway. firstAnimatedEntry() requires that problems() finds nothing before it reads
 * biClrImportant.
 */
#include "bootcheck/ScreenFileForm.h"

#include "images/SizeRule.h"

#include <QLocale>
#include <QtEndian>

namespace {

// The 14-byte file header and the 40-byte info header together take 54 bytes, which is the least a
// file may hold before headerOf reads its last field at offset 50.
constexpr qsizetype FileHeaderSize = 14;
constexpr quint32 InfoHeaderSize = 40;
constexpr int ScreenDepth = 8;
constexpr quint32 PaletteColours = 256;

// The fields of the file and info headers that the boot depends on.
struct Header {
    quint32 offBits;
    quint32 infoSize;
    qint32 width;
    qint32 height;
    quint16 planes;
    quint16 bitCount;
    quint32 compression;
    quint32 clrUsed;
    quint32 clrImportant;
};

// Reads a little-endian T at the byte offset with no bounds check; the caller must make sure the
// file holds offset + sizeof(T) bytes, as problems() does before it calls headerOf.
template <typename T> T at(const QByteArray& file, qsizetype offset) {
    return qFromLittleEndian<T>(file.constData() + offset);
}

// The offsets follow the file header (offBits at 10) and the info header that starts at 14: width
// at 18, height at 22, planes at 26, bit count at 28, compression at 30, colours used at 46,
// colours important at 50.
Header headerOf(const QByteArray& file) {
    return Header{at<quint32>(file, 10), at<quint32>(file, 14), at<qint32>(file, 18),
                  at<qint32>(file, 22),  at<quint16>(file, 26), at<quint16>(file, 28),
                  at<quint32>(file, 30), at<quint32>(file, 46), at<quint32>(file, 50)};
}

// Numbers in the messages are grouped the US English way, whatever the user's locale: 129078
// prints as "129,078".
QString number(qint64 value) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

// Only values 1 and 2 get the RLE wording; any other non-zero value gets the general message.
QString compressionProblem(quint32 compression) {
    if (compression == 1 || compression == 2)
        return QStringLiteral("it is compressed (RLE); the boot reads only uncompressed bitmaps");
    return QStringLiteral("it is compressed; the boot reads only uncompressed bitmaps");
}

QStringList headerProblems(const Header& header) {
    QStringList problems;
    const QSize screen = SizeRule::ScreenSize;
    // A negative height means rows stored top down, so the size is compared by its absolute value.
    // The top-down message comes only when the size is right, so a 320 x -480 file gets the size
    // message alone.
    if (header.width != screen.width() || std::abs(qint64(header.height)) != screen.height())
        problems << QStringLiteral("it is %1 x %2 pixels; the boot shows only %3 x %4")
                        .arg(header.width)
                        .arg(std::abs(qint64(header.height)))
                        .arg(screen.width())
                        .arg(screen.height());
    else if (header.height < 0)
        problems << QStringLiteral(
            "its rows are stored from the top down; the boot reads them from the bottom up");
    // The depth shown is bits times planes, with planes counted as at least 1: 8 bits on 2 planes
    // reads as 16, and 8 bits on 0 planes as 8.
    if (header.bitCount != ScreenDepth || header.planes != 1)
        problems << QStringLiteral("it has %1 bits per pixel; the boot reads only 8 (256 colours)")
                        .arg(header.bitCount * std::max<int>(header.planes, 1));
    if (header.compression != 0)
        problems << compressionProblem(header.compression);
    // Both 0 and 256 pass here, so only another count gets a message.
    if (header.clrUsed != 0 && header.clrUsed != PaletteColours)
        problems << QStringLiteral("its palette has %1 colours; the boot reads 256").arg(header.clrUsed);
    return problems;
}

// Only for a header that is right: where the pixels start and how long the file is.
QStringList layoutProblems(const Header& header, qint64 fileSize) {
    QStringList problems;
    if (header.offBits != ScreenFileForm::PixelOffset)
        problems << QStringLiteral("its pixels start at byte %1; the boot reads them at byte %2, right after "
                                   "the palette")
                        .arg(number(header.offBits), number(ScreenFileForm::PixelOffset));
    if (fileSize != ScreenFileForm::FileSize)
        problems << QStringLiteral("it is %1 bytes long; a screen file is %2 bytes")
                        .arg(number(fileSize), number(ScreenFileForm::FileSize));
    return problems;
}

} // namespace

namespace ScreenFileForm {

QStringList problems(const QByteArray& file) {
    if (!file.startsWith("BM"))
        return {QStringLiteral("it is not a Windows bitmap")};
    // Without both headers, headerOf would read past the end of the bytes.
    if (file.size() < FileHeaderSize + InfoHeaderSize)
        return {QStringLiteral("it is too short to be a bitmap")};
    const Header header = headerOf(file);
    // Only the 40-byte info header has its fields at the offsets headerOf reads, so a header of
    // any other size stops the checks here.
    if (header.infoSize != InfoHeaderSize)
        return {QStringLiteral("its bitmap header is of another kind than the boot reads")};
    const QStringList wrongHeader = headerProblems(header);
    return wrongHeader.isEmpty() ? layoutProblems(header, file.size()) : wrongHeader;
}

std::optional<int> firstAnimatedEntry(const QByteArray& file) {
    if (!problems(file).isEmpty())
        return std::nullopt;
    const quint32 first = headerOf(file).clrImportant;
    // Any value outside 1 to 255, 0 and 256 among them, counts as a still file.
    return first >= 1 && first <= 255 ? std::optional(int(first)) : std::nullopt;
}

} // namespace ScreenFileForm
