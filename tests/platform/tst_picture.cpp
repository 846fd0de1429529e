/*
 * Tests the picture loader, the BMP encoder and the Picture value type against hand-built BMP
 * files and, when its folder exists, the BMP Suite images and their reference map. Fixture bitmaps
 * are built byte by byte by bitmapFile, patched by withField and read back with field, so each
 * test controls every header value the decoder sees. Results are checked against expected index
 * rows, reference images through firstDifference, exact re-encoded bytes, error codes, and the
 * resident memory a decode adds. Suite-driven tests skip their whole table when hasSuite finds no
 * folder; the memory and named-pipe tests read /proc and call mkfifo.
 */
#include "Fixtures.h"
#include "platform/pictures/PictureFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Root folder of the BMP Suite copy, taken from the VLM_BMPSUITE_DIR macro; every suite path is
// built as this, a slash and a relative name such as "g/pal8.bmp".
const QString kSuiteDir = QStringLiteral(VLM_BMPSUITE_DIR);

// A BITMAPINFOHEADER file built byte by byte, independent of the program's writer.
struct FixtureBitmap {
    // Width and height go into the header as signed 32-bit values, so a negative height can be
    // written; the defaults describe a 4 x 3 picture at 8 bits per pixel.
    int width = 4;
    int height = 3;
    int bitsPerPixel = 8;
    // Written both as the colour table and as the colours-used count, so the pixel offset always
    // lands right after it.
    QList<QRgb> palette;
    QByteArray pixels; // as stored: rows bottom-up, padded, or run-length data
    // Header compression code: these tests use 0 for uncompressed, 1 for RLE8 and 2 for RLE4.
    quint32 compression = 0;
    // Written unchanged into the colours-important field at byte 50.
    quint32 clrImportant = 0;
};

// Lays out a 14-byte file header, a 40-byte info header, four bytes per palette entry and then the
// pixel bytes as given, all little-endian. The size fields always describe the bytes actually
// present, so a truncated fixture is detectable only from its width, height and depth.
QByteArray bitmapFile(const FixtureBitmap& bitmap) {
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Pixels start after both headers and the table: a 4-entry palette puts them at 54 + 16 = 70.
    const auto offset = quint32(54 + 4 * bitmap.palette.size());
    out.writeRawData("BM", 2);
    // File size, four reserved zero bytes, then the pixel offset at byte 10.
    out << quint32(offset + bitmap.pixels.size()) << quint32(0) << offset;
    // Info header size 40 at byte 14, width at 18, height at 22, one plane at 26 and the depth at
    // 28.
    out << quint32(40) << qint32(bitmap.width) << qint32(bitmap.height) << quint16(1)
        << quint16(bitmap.bitsPerPixel);
    // Compression at 30, image size at 34 equal to the pixel bytes given, zero resolution at 38
    // and 42, colours used at 46 from the palette length, colours important at 50.
    out << bitmap.compression << quint32(bitmap.pixels.size()) << qint32(0) << qint32(0)
        << quint32(bitmap.palette.size()) << bitmap.clrImportant;
    // Each entry is stored blue, green, red, then a zero byte; the QRgb alpha is dropped.
    for (const QRgb colour : bitmap.palette)
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
    out.writeRawData(bitmap.pixels.constData(), int(bitmap.pixels.size()));
    return data;
}

// Red rises evenly from 0 to 255, green is the index and blue is 255 minus it, so a 4-entry
// palette has reds 0, 85, 170 and 255 and all entries differ. The max keeps a count of 1 from
// dividing by zero.
QList<QRgb> samplePalette(int count) {
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i)
        palette.append(qRgb(i * 255 / std::max(count - 1, 1), i, 255 - i));
    return palette;
}

// The 320 x 400 256-colour screen every action screen is.
QByteArray screenFile(quint32 clrImportant) {
    // Uncompressed, so each 320-byte row needs no padding and the pixel data is exactly 128,000
    // bytes after a 1,024-byte palette.
    FixtureBitmap bitmap{320, 400, 8, samplePalette(256), {}, 0, clrImportant};
    for (int i = 0; i < 320 * 400; ++i)
        bitmap.pixels.append(char((i % 320 + 3 * (i / 320)) % 256));
    return bitmapFile(bitmap);
}

QByteArray smallBitmap() {
    // A valid 82-byte, 4 x 3 file whose 12 pixels all use index 1; the header tests patch its
    // fields at known offsets.
    return bitmapFile({4, 3, 8, samplePalette(4), QByteArray(12, '\1'), 0, 0});
}

// Overwrites size bytes at offset with value, lowest byte first; a negative value goes in as two's
// complement, so -4 becomes fc ff ff ff. The bytes must already exist in data.
QByteArray withField(QByteArray data, int offset, qint64 value, int size = 4) {
    for (int i = 0; i < size; ++i)
        data[offset + i] = char(value >> (8 * i));
    return data;
}

// Reads size bytes at offset as an unsigned little-endian number, the inverse of withField; a
// negative height comes back as its unsigned bit pattern.
quint32 field(const QByteArray& data, int offset, int size = 4) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(data[offset + i]);
    return value;
}

// Makes an 8-bit indexed image from index bytes, top row first; rows must be non-empty and each as
// long as the first, which sets the width.
QImage indexedImage(const QByteArrayList& rows, const QList<QRgb>& palette) {
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_Indexed8);
    image.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y)
        std::copy(rows[y].begin(), rows[y].end(), image.scanLine(y));
    return image;
}

// Returns each scan line's first width bytes, dropping Qt's line padding; meaningful only for an
// 8-bit indexed format.
QByteArrayList indexRows(const QImage& image) {
    QByteArrayList rows;
    for (int y = 0; y < image.height(); ++y)
        rows.append(QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), image.width()));
    return rows;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unopenable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Where two images differ by more than `tolerance` in a channel of their visible
// (premultiplied) colour; empty when they do not.
QString firstDifference(const QImage& actual, const QImage& expected, int tolerance = 0) {
    // A size mismatch is reported before any pixel is read.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // Premultiplying folds alpha into each channel, so fully transparent pixels compare equal
    // whatever their stored colour.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = e.pixel(x, y);
            // The largest of the three channel gaps decides: with tolerance 1, red 16 against 17
            // passes but 16 against 18 is reported.
            const int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q))});
            // Stops at the first failing pixel in row order and prints both values as eight hex
            // digits.
            if (difference > tolerance)
                return QStringLiteral("pixel (%1,%2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(q, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

bool hasSuite() {
    // When false, each suite data function skips its whole test with a message naming the folder.
    return QFileInfo(kSuiteDir).isDir();
}

// Pairs of "g/pal8.bmp" and its reference image path from the suite's map. Missing
// run-length pixels decode as index 0, so a "-0" reference is preferred where there is one.
QList<std::pair<QString, QString>> suiteReferences(const QString& folder) {
    QList<std::pair<QString, QString>> pairs;
    const auto lines =
        QString::fromUtf8(readFile(kSuiteDir + QStringLiteral("/reference-map.txt"))).split(u'\n');
    // Each map line holds a file and its reference separated by spaces; lines with any other
    // number of parts, and files outside the folder, are skipped.
    for (const QString& line : lines) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() != 2 || !parts[0].startsWith(folder + u'/'))
            continue;
        QString reference = parts[1];
        // A copy is edited so reference stays as it was when no "-0" file exists; "a.png" would
        // become "a-0.png".
        const QString indexZero =
            QString(reference).replace(QStringLiteral(".png"), QStringLiteral("-0.png"));
        if (QFile::exists(kSuiteDir + u'/' + indexZero))
            reference = indexZero;
        pairs.append({parts[0], reference});
    }
    return pairs;
}

// The memory this process holds in RAM, as the kernel counts it.
qint64 residentBytes() {
    // The second field of /proc/self/statm is the resident page count, multiplied here by the page
    // size. When the file cannot be read the result is 0, so two readings then show no growth.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Fills freed heap memory with a pattern, so that a decoder that leaves pixels
// unwritten shows it on the next decode.
void scribbleFreedMemory(qsizetype bytes) {
    // The array is allocated and filled on construction and released on return; nothing reads it.
    const QByteArray junk(bytes, '\x5a');
}

} // namespace

// Each private slot is a test that QTest runs in declaration order; a slot ending in _data fills
// the row table its namesake reads with QFETCH.
class TestPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodSuiteFilesMatchReferences_data();
    void goodSuiteFilesMatchReferences();
    void questionableSuiteFilesMatchReferencesOrAreRefused_data();
    void questionableSuiteFilesMatchReferencesOrAreRefused();
    void damagedSuiteFilesDecodeTheSameTwiceOrAreRefused_data();
    void damagedSuiteFilesDecodeTheSameTwiceOrAreRefused();
    void truncatedPixelDataIsRefused_data();
    void truncatedPixelDataIsRefused();
    void missingPixelsBecomeIndexZero_data();
    void missingPixelsBecomeIndexZero();
    void hostileHeadersAreRefused_data();
    void hostileHeadersAreRefused();
    void pixelsTheFileLacksCostNoMemory_data();
    void pixelsTheFileLacksCostNoMemory();

    // Tests of writing pictures back to BMP bytes.
    void bitmapsRoundTripByteForByte_data();
    void bitmapsRoundTripByteForByte();
    void paletteAndPixelsFollowTheOffsets_data();
    void paletteAndPixelsFollowTheOffsets();
    void savingKeepsDepthPaletteAndIndices_data();
    void savingKeepsDepthPaletteAndIndices();
    void trueColourSavesAs24BitExactly();
    void clrImportantIsWrittenBack_data();
    void clrImportantIsWrittenBack();
    void emptyPictureSavesNothing();

    // Tests of resizing and of sharing between Picture values.
    void stretchKeepsPaletteAndIndices_data();
    void stretchKeepsPaletteAndIndices();
    void stretchTrueColourIsSmooth();
    void picturesShareByValue();

    // Tests of the file-level load path and of non-BMP input.
    void loadReportsWhatWentWrong_data();
    void loadReportsWhatWentWrong();
    void otherFormatsLoadByContent_data();
    void otherFormatsLoadByContent();
};

void TestPicture::goodSuiteFilesMatchReferences_data() {
    if (!hasSuite())
        QSKIP(qPrintable(QStringLiteral("BMP Suite not found at ") + kSuiteDir));
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    // Rows are the map's entries under g, files the decoder must accept and reproduce exactly.
    const auto pairs = suiteReferences(QStringLiteral("g"));
    for (const auto& [file, reference] : pairs)
        QTest::newRow(qPrintable(file)) << file << reference;
}

void TestPicture::goodSuiteFilesMatchReferences() {
    QFETCH(QString, file);
    QFETCH(QString, reference);
    // Loads from a path, so the file-reading route is exercised as well as decoding.
    const PictureLoad load = PictureFile::load(kSuiteDir + u'/' + file);
    QVERIFY(load.ok());
    const QImage expected(kSuiteDir + u'/' + reference);
    QVERIFY(!expected.isNull());
    // Tolerance 0: every pixel must match the reference in visible colour.
    QCOMPARE(firstDifference(load.picture.image(), expected), QString());
}

void TestPicture::questionableSuiteFilesMatchReferencesOrAreRefused_data() {
    if (!hasSuite())
        QSKIP(qPrintable(QStringLiteral("BMP Suite not found at ") + kSuiteDir));
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<int>("tolerance");
    // Encodings this program does not read: Huffman, embedded JPEG and PNG, 64-bit.
    const QStringList refused{QStringLiteral("q/pal1huffmsb.bmp"), QStringLiteral("q/rgb24jpeg.bmp"),
                              QStringLiteral("q/rgb24png.bmp"), QStringLiteral("q/rgba64.bmp")};
    const auto pairs = suiteReferences(QStringLiteral("q"));
    for (const auto& [file, reference] : pairs) {
        // Its colours are only right through its ICC profile, which is not applied.
        if (file == QStringLiteral("q/rgb24prof2.bmp"))
            continue;
        // Channels wider than 8 bits: the reference rounds one level differently.
        const int tolerance = file == QStringLiteral("q/rgb32-111110.bmp") ? 1 : 0;
        // decodes is false for the four refused encodings, whose rows expect NotAPicture instead
        // of an image.
        QTest::newRow(qPrintable(file)) << file << reference << !refused.contains(file) << tolerance;
    }
}

void TestPicture::questionableSuiteFilesMatchReferencesOrAreRefused() {
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(bool, decodes);
    QFETCH(int, tolerance);
    const PictureLoad load = PictureFile::load(kSuiteDir + u'/' + file);
    // A refused file needs no reference comparison.
    if (!decodes) {
        QCOMPARE(load.error, PictureError::NotAPicture);
        return;
    }
    QVERIFY(load.ok());
    QCOMPARE(firstDifference(load.picture.image(), QImage(kSuiteDir + u'/' + reference), tolerance),
             QString());
}

void TestPicture::damagedSuiteFilesDecodeTheSameTwiceOrAreRefused_data() {
    if (!hasSuite())
        QSKIP(qPrintable(QStringLiteral("BMP Suite not found at ") + kSuiteDir));
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mustRefuse");
    // Headers that describe no possible image, one of them 3000000 x 2000000 pixels.
    const QStringList impossible{QStringLiteral("b/badbitcount.bmp"), QStringLiteral("b/badheadersize.bmp"),
                                 QStringLiteral("b/badplanes.bmp"),   QStringLiteral("b/badwidth.bmp"),
                                 QStringLiteral("b/reallybig.bmp"),   QStringLiteral("x/ba-bm.bmp")};
    // Every file in b, q and x becomes a row, sorted by name, whether or not the map lists it;
    // only the six named files must be refused, and the rest may decode or fail.
    for (const QString& folder : {QStringLiteral("b"), QStringLiteral("q"), QStringLiteral("x")}) {
        const QStringList names = QDir(kSuiteDir + u'/' + folder).entryList(QDir::Files, QDir::Name);
        for (const QString& name : names) {
            const QString file = folder + u'/' + name;
            QTest::newRow(qPrintable(file)) << file << impossible.contains(file);
        }
    }
}

void TestPicture::damagedSuiteFilesDecodeTheSameTwiceOrAreRefused() {
    QFETCH(QString, file);
    QFETCH(bool, mustRefuse);
    const QByteArray data = readFile(kSuiteDir + u'/' + file);
    QVERIFY(!data.isEmpty());
    // Decoding the same bytes twice must give the same error and equal images, so the output never
    // depends on memory left over between the calls.
    const PictureLoad first = PictureFile::decode(data);
    // Sized one byte past the first image's pixel data.
    scribbleFreedMemory(first.picture.image().sizeInBytes() + 1);
    const PictureLoad second = PictureFile::decode(data);
    QCOMPARE(first.error, second.error);
    if (mustRefuse)
        QCOMPARE(first.error, PictureError::NotAPicture);
    QVERIFY(first.picture.image() == second.picture.image());
    const QImage& image = first.picture.image();
    // In an indexed result every pixel must name an existing colour-table entry.
    if (image.format() == QImage::Format_Indexed8) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixelIndex(x, y) < image.colorCount());
    }
}

// Pixel data shorter than the header says is a file cut short: no picture, however
// much of one it would show.
void TestPicture::truncatedPixelDataIsRefused_data() {
    QTest::addColumn<QByteArray>("file");
    // Both builders make a 4 x 3, 8-bit file with a 4-entry palette and differ only in compression
    // code, 1 for RLE8 and 0 for none.
    const auto rle8 = [](const char* hex) {
        return bitmapFile({4, 3, 8, samplePalette(4), QByteArray::fromHex(hex), 1, 0});
    };
    const auto uncompressed = [](const char* hex) {
        return bitmapFile({4, 3, 8, samplePalette(4), QByteArray::fromHex(hex), 0, 0});
    };
    // After 1,078 header and palette bytes, 5,000 bytes hold about 12 of the 400 rows.
    QTest::newRow("a screen's first 5,000 bytes") << screenFile(236).left(5000);
    // One byte short: every pixel is present except the last one in file order, the top row's
    // rightmost.
    QTest::newRow("a screen less its last byte") << screenFile(236).chopped(1);
    QTest::newRow("last row missing") << uncompressed("0101010102020202");
    QTest::newRow("file ends inside a row") << uncompressed("010101010202");
    QTest::newRow("no pixel data after the palette byte") << uncompressed("01");
    // A full picture needs 8192 x 3 x 4096 = 100,663,296 bytes; one 24,576-byte row is given, and
    // the header's size fields match it.
    QTest::newRow("24 bits, 8192 x 4096 pixels, one row")
        << bitmapFile({8192, 4096, 24, {}, QByteArray(3 * 8192, '\x40'), 0, 0});
    // RLE streams that stop without an end code or inside a command are refused, while
    // missingPixelsBecomeIndexZero accepts streams that end with the code early.
    QTest::newRow("RLE8 data just stops") << rle8("0403");
    QTest::newRow("RLE8 literal cut by the end of the file") << rle8("00040102");
    QTest::newRow("RLE8 delta cut by the end of the file") << rle8("0403000201");
    // RLE4 is compression code 2, with 4 bits per pixel and a 16-entry palette.
    QTest::newRow("RLE4 run and cut literal")
        << bitmapFile({4, 3, 4, samplePalette(16), QByteArray::fromHex("04120000000434"), 2, 0});
}

void TestPicture::truncatedPixelDataIsRefused() {
    QFETCH(QByteArray, file);
    QCOMPARE(PictureFile::decode(file).error, PictureError::NotAPicture);
}

void TestPicture::missingPixelsBecomeIndexZero_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("expected"); // indices, top row first

    // Turns hex strings into index rows in display order.
    const auto rows = [](std::initializer_list<const char*> list) {
        QByteArrayList result;
        for (const char* row : list)
            result.append(QByteArray::fromHex(row));
        return result;
    };
    const auto rle8 = [](const char* hex) {
        return bitmapFile({4, 3, 8, samplePalette(4), QByteArray::fromHex(hex), 1, 0});
    };
    const auto rle4 = [](const char* hex) {
        return bitmapFile({4, 3, 4, samplePalette(16), QByteArray::fromHex(hex), 2, 0});
    };
    const auto uncompressed = [](const char* hex) {
        return bitmapFile({4, 3, 8, samplePalette(4), QByteArray::fromHex(hex), 0, 0});
    };

    // Uncompressed rows are stored bottom-up, so the file's first four bytes become the last
    // expected row.
    QTest::newRow("complete") << uncompressed("010101010202020203030303")
                              << rows({"03030303", "02020202", "01010101"});
    // A 3-pixel 8-bit row pads to 4 bytes, so two rows need 8; seven are given, and a missing
    // final padding byte does not count as truncation.
    QTest::newRow("last row without its padding")
        << bitmapFile({3, 2, 8, samplePalette(4), QByteArray::fromHex("01020300030201"), 0, 0})
        << rows({"030201", "010203"});
    // Wherever an RLE stream ends early, skips ahead or is clipped, the pixels it does not write
    // read as index 0.
    QTest::newRow("RLE8 ends the bitmap early")
        << rle8("040300000001") << rows({"00000000", "00000000", "03030303"});
    QTest::newRow("RLE8 delta skips pixels")
        << rle8("02010002010101020001") << rows({"00000000", "00000002", "01010000"});
    QTest::newRow("RLE8 run past the row end is clipped")
        << rle8("0602000002030001") << rows({"00000000", "03030000", "02020202"});
    QTest::newRow("RLE8 delta past the bottom ends it")
        << rle8("01010002000901020001") << rows({"00000000", "00000000", "01000000"});
    QTest::newRow("RLE8 ends at the last row without its end code")
        << rle8("040100000402000004030000") << rows({"03030303", "02020202", "01010101"});
    QTest::newRow("RLE4 run, then the end")
        << rle4("04120000024400000001") << rows({"00000000", "04040000", "01020102"});
    // The index lies beyond the 4-entry palette; the test body requires the colour table to reach
    // it with black entries.
    QTest::newRow("index past the palette reads as black")
        << uncompressed("090000000000000000000000") << rows({"00000000", "00000000", "09000000"});
}

void TestPicture::missingPixelsBecomeIndexZero() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, expected);
    const PictureLoad load = PictureFile::decode(file);
    QVERIFY(load.ok());
    const QImage& image = load.picture.image();
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(indexRows(image), expected);
    // Byte 46, colours used, is the file's own palette size; every entry from there up to the
    // decoded colour count must be opaque black.
    const int paletteSize = int(field(file, 46));
    for (int index = paletteSize; index < image.colorCount(); ++index)
        QCOMPARE(image.color(index), qRgb(0, 0, 0));
    // Each expected index must have an entry, so the decoder's table has to reach the largest
    // index used.
    for (const QByteArray& row : expected)
        for (const char index : row)
            QVERIFY(quint8(index) < image.colorCount());
}

void TestPicture::hostileHeadersAreRefused_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray valid = smallBitmap();
    // The unpatched file must decode, so each refusal below comes from its one changed field.
    QVERIFY(PictureFile::decode(valid).ok());

    // 20 bytes hold the 14-byte file header and only the start of the info header.
    QTest::newRow("only the file header") << valid.left(20);
    // Byte 14 is the info header size; 0 and 66 must be refused, and 124 reaches past the 82-byte
    // file.
    QTest::newRow("header size 0") << withField(valid, 14, 0);
    QTest::newRow("header size 66") << withField(valid, 14, 66);
    QTest::newRow("header larger than the file") << withField(valid, 14, 124);
    // Byte 18 is the width, 22 the height, 26 the planes and 28 the depth; the last two are 16-bit
    // fields.
    QTest::newRow("zero width") << withField(valid, 18, 0);
    QTest::newRow("negative width") << withField(valid, 18, -4);
    QTest::newRow("zero height") << withField(valid, 22, 0);
    QTest::newRow("two planes") << withField(valid, 26, 2, 2);
    QTest::newRow("3 bits per pixel") << withField(valid, 28, 3, 2);
    // Byte 30 is compression: 9 is undefined, and 2, 3 and 4 name RLE4, bit fields and JPEG, none
    // of which is accepted on this 8-bit file.
    QTest::newRow("unknown compression") << withField(valid, 30, 9);
    QTest::newRow("RLE4 on 8 bits") << withField(valid, 30, 2);
    QTest::newRow("bit fields on 8 bits") << withField(valid, 30, 3);
    QTest::newRow("embedded JPEG") << withField(valid, 30, 4);
    // A negative height marks rows stored top-down, which must be refused together with RLE8.
    QTest::newRow("top-down RLE8") << withField(withField(valid, 30, 1), 22, -3);
    // Byte 10 is the pixel offset; pointing past the end or at byte 20, inside the headers, must
    // be refused.
    QTest::newRow("pixels past the end of the file") << withField(valid, 10, valid.size() + 100);
    QTest::newRow("pixels inside the header") << withField(valid, 10, 20);
    // 60000 x 60000 at 8 bits is 3.6 billion bytes; the next two use the largest width and the
    // most negative height a 32-bit field holds, a height with no positive counterpart.
    QTest::newRow("60000 x 60000 pixels") << withField(withField(valid, 18, 60000), 22, 60000);
    QTest::newRow("2^31-1 x 1 pixels") << withField(withField(valid, 18, 0x7fffffff), 22, 1);
    QTest::newRow("1 x -2^31 pixels") << withField(withField(valid, 18, 1), 22, -0x80000000LL);
    // 134,217,728 one-pixel rows of 8 bits: each row padded to 4 bytes makes 512 MiB.
    QTest::newRow("1 x 2^27 pixels in a 64-byte file") << QByteArray::fromHex(
        "424d4200000000000000 3e000000 28000000 01000000 00000008 0100 0800 00000000 00000000 00000000 "
        "00000000 02000000 00000000 0000000000000000 0000");
    // A 3-byte row pads to 4, so 2^25 + 1 rows need 134,217,732 bytes, four more than 128 MiB,
    // while pixelsTheFileLacksCostNoMemory loads an RLE8 picture of exactly 128 MiB padded.
    QTest::newRow("24 bits, 1 x 2^25+1 pixels (over 128 MiB padded)")
        << withField(withField(withField(valid, 28, 24, 2), 18, 1), 22, (1 << 25) + 1);
}

void TestPicture::hostileHeadersAreRefused() {
    QFETCH(QByteArray, file);
    QCOMPARE(PictureFile::decode(file).error, PictureError::NotAPicture);
}

void TestPicture::pixelsTheFileLacksCostNoMemory_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("firstPixel"); // top left; the bottom left is the file's first
    const QList<QRgb> palette = samplePalette(4);
    // 16384 x 8192 at 8 bits is 128 MiB of pixels described by a 4-byte stream.
    QTest::newRow("RLE8, 16384 x 8192 pixels, a run, then the end")
        << bitmapFile({16384, 8192, 8, palette, QByteArray::fromHex("0302 0001"), 1, 0}) << QSize(16384, 8192)
        << palette.at(0);
    QTest::newRow("RLE8, 1 x 2^25 pixels (128 MiB padded), a run, then the end")
        << bitmapFile({1, 1 << 25, 8, palette, QByteArray::fromHex("0102 0001"), 1, 0}) << QSize(1, 1 << 25)
        << palette.at(0);
}

// What a header declares is paid for only where the file holds data: rows it lacks
// are never touched, so that a few bytes cannot cost seconds and hundreds of MiB.
void TestPicture::pixelsTheFileLacksCostNoMemory() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QRgb, firstPixel);
    // Resident size is read just before and just after the decode, so pages the decoder touches
    // while building the image count as growth.
    const qint64 before = residentBytes();
    const PictureLoad load = PictureFile::decode(file);
    const qint64 grown = residentBytes() - before;
    QVERIFY(load.ok());
    const QImage& image = load.picture.image();
    QCOMPARE(image.size(), size);
    // Growth must stay under 16 MiB, an eighth of the 128 MiB either image would take if every row
    // were written.
    QVERIFY2(grown < 16 << 20, qPrintable(QStringLiteral("%1 MiB").arg(grown >> 20)));
    QCOMPARE(image.pixel(0, 0), firstPixel);
    // The bottom left is the file's first pixel and must show colour 2 of the table, alpha masked
    // off; a true-colour result is compared with grey 0x404040 instead.
    QCOMPARE(image.pixel(0, size.height() - 1) & 0xffffff, image.format() == QImage::Format_Indexed8
                                                               ? image.color(2) & 0xffffff
                                                               : qRgb(0x40, 0x40, 0x40) & 0xffffff);
}

void TestPicture::bitmapsRoundTripByteForByte_data() {
    QTest::addColumn<QByteArray>("file");
    const QList<QRgb> whiteFirst{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    // The screen carries clrImportant 236, which must come back unchanged at byte 50.
    QTest::newRow("320 x 400 screen, 256 colours") << screenFile(236);
    // Three 8-bit pixels pad to a 4-byte row; clrImportant is 1 here.
    QTest::newRow("8-bit, 2 colours")
        << bitmapFile({3, 1, 8, whiteFirst, QByteArray::fromHex("01000100"), 0, 1});
    // Five 4-bit pixels take 3 bytes, padded to 4 per row.
    QTest::newRow("4-bit, 16 colours")
        << bitmapFile({5, 2, 4, samplePalette(16), QByteArray::fromHex("01234000fedcb000"), 0, 0});
    // Nine 1-bit pixels take 2 bytes, padded to 4; white sits at index 0, and that order must
    // survive.
    QTest::newRow("1-bit, white before black")
        << bitmapFile({9, 2, 1, whiteFirst, QByteArray::fromHex("a58000007f800000"), 0, 0});
    // Three 24-bit pixels take 9 bytes, padded to 12, so these 24 bytes are two rows.
    const QByteArray bgrRows = QByteArray::fromHex("010203040506070809000000a0b0c0d0e0f0102030000000");
    QTest::newRow("24-bit, rows padded") << bitmapFile({3, 2, 24, {}, bgrRows, 0, 0});
}

void TestPicture::bitmapsRoundTripByteForByte() {
    QFETCH(QByteArray, file);
    const QTemporaryDir dir;
    // The name has no .bmp suffix, and the load must still succeed.
    const QString path = dir.filePath(QStringLiteral("LOGO.SYS"));
    QVERIFY(writeFile(path, file));
    const PictureLoad load = PictureFile::load(path);
    QVERIFY(load.ok());
    // The table must have exactly the colours-used count from byte 46, so a 2-colour 8-bit file
    // decodes to 2 entries.
    QCOMPARE(load.picture.image().colorCount(), int(field(file, 46)));
    // Re-encoding must reproduce every byte, header fields included.
    QCOMPARE(PictureFile::encodeBmp(load.picture), file);
}

void TestPicture::paletteAndPixelsFollowTheOffsets_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray twoEntries =
        bitmapFile({4, 1, 8, samplePalette(2), QByteArray::fromHex("00010100"), 0, 0});
    // The pixel offset, 54 + 8 = 62, leaves room for two entries, so a claimed count of four must
    // not pull pixel bytes into the palette.
    QTest::newRow("header claims more entries than fit") << withField(twoEntries, 46, 4);
    // Moves the pixel offset 8 bytes on and inserts 8 filler bytes at the old offset; the filler
    // must be read neither as palette nor as pixels.
    QByteArray gap = withField(twoEntries, 10, field(twoEntries, 10) + 8);
    gap.insert(field(twoEntries, 10), QByteArray::fromHex("0203040506070809"));
    QTest::newRow("gap between palette and pixels") << gap;
}

void TestPicture::paletteAndPixelsFollowTheOffsets() {
    QFETCH(QByteArray, file);
    const PictureLoad load = PictureFile::decode(file);
    QVERIFY(load.ok());
    // Both files must give the two-entry palette and the row as stored.
    QCOMPARE(load.picture.image().colorTable(), samplePalette(2));
    QCOMPARE(indexRows(load.picture.image()), QByteArrayList{QByteArray::fromHex("00010100")});
}

void TestPicture::savingKeepsDepthPaletteAndIndices_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("requestedDepth"); // 0: from the image
    QTest::addColumn<int>("savedDepth");

    // Five rows whose index at column x, row y is (7x + 3y) mod colours, drawn with
    // samplePalette(colours); with 17 colours, x = 2 and y = 1 give 17 mod 17 = 0.
    const auto pattern = [](int colours, int width = 9) {
        QByteArrayList rows;
        for (int y = 0; y < 5; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x)
                row.append(char((x * 7 + y * 3) % colours));
            rows.append(row);
        }
        return indexedImage(rows, samplePalette(colours));
    };
    const QList<QRgb> whiteFirst{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    // Two 9-pixel rows with white at index 0 and black at 1.
    const QImage whiteBlack =
        indexedImage({QByteArray::fromHex("000101000100010001"), QByteArray(9, '\1')}, whiteFirst);

    // A requested depth of 0 takes the depth from the image; 2 and 16 colours are expected to save
    // at 8 bits.
    QTest::newRow("8-bit, 2 colours") << pattern(2) << 0 << 8;
    QTest::newRow("8-bit, 16 colours") << pattern(16) << 0 << 8;
    QTest::newRow("8-bit, 17 colours") << pattern(17) << 8 << 8;
    QTest::newRow("8-bit, 256 colours") << pattern(256, 37) << 8 << 8;
    QTest::newRow("4-bit, 16 colours") << pattern(16, 11) << 4 << 4;
    // 4 bits hold at most 16 entries, so 17 colours save at 8 bits despite the request.
    QTest::newRow("4-bit asked, 17 colours") << pattern(17) << 4 << 8;
    QTest::newRow("1-bit, white before black") << whiteBlack << 1 << 1;
    // An image already in Format_Mono with the same two-colour table must also save as 1-bit.
    QTest::newRow("1-bit image of Qt's own format")
        << whiteBlack.convertToFormat(QImage::Format_Mono, whiteFirst) << 0 << 1;
}

void TestPicture::savingKeepsDepthPaletteAndIndices() {
    QFETCH(QImage, image);
    QFETCH(int, requestedDepth);
    QFETCH(int, savedDepth);
    // The second argument is the clrImportant value, here absent.
    const QByteArray file = PictureFile::encodeBmp(Picture(image, std::nullopt, requestedDepth));
    // Byte 28 is the depth, 30 the compression, 46 the colours used and 10 the pixel offset, right
    // after the table.
    QCOMPARE(int(field(file, 28, 2)), savedDepth);
    QCOMPARE(field(file, 30), 0u); // uncompressed
    QCOMPARE(int(field(file, 46)), image.colorCount());
    QCOMPARE(int(field(file, 10)), 54 + 4 * image.colorCount());
    for (int i = 0; i < image.colorCount(); ++i)
        QCOMPARE(field(file, 54 + 4 * i), image.color(i) & 0xffffffu);

    // Decoding the result must report the saved depth and return the same table and indices.
    const PictureLoad load = PictureFile::decode(file);
    QVERIFY(load.ok());
    QCOMPARE(load.picture.bitsPerPixel(), savedDepth);
    QCOMPARE(load.picture.image().colorTable(), image.colorTable());
    QCOMPARE(indexRows(load.picture.image()), indexRows(image.convertToFormat(QImage::Format_Indexed8)));
}

void TestPicture::trueColourSavesAs24BitExactly() {
    QImage image(5, 3, QImage::Format_RGB32); // 15 bytes a row: one byte of padding
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 50 + 1, y * 100 + 2, (x * y * 37 + 3) % 256));
    // A true-colour image makes a 24-bit picture.
    const Picture picture(image);
    QCOMPARE(picture.bitsPerPixel(), 24);
    const QByteArray file = PictureFile::encodeBmp(picture);
    QCOMPARE(int(field(file, 28, 2)), 24);
    QCOMPARE(field(file, 46), 0u);
    // Three rows of 15 bytes padded to 16 follow the 54 header bytes with no table: 102 bytes.
    QCOMPARE(file.size(), 54 + 3 * 16);
    const PictureLoad load = PictureFile::decode(file);
    QVERIFY(load.ok());
    // Compared after conversion, so the test does not depend on which format the decoder returns.
    QCOMPARE(load.picture.image().convertToFormat(QImage::Format_RGB32), image);
}

void TestPicture::clrImportantIsWrittenBack_data() {
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<quint32>("written");
    // Decoded screens carry their byte-50 value; the 236 picture is reused for the stretched row.
    const Picture animated = PictureFile::decode(screenFile(236)).picture;
    QTest::newRow("loaded with 236") << animated << 236u;
    QTest::newRow("loaded with 0") << PictureFile::decode(screenFile(0)).picture << 0u;
    // A value larger than any palette is kept exactly as written.
    QTest::newRow("loaded with 0x12345678")
        << PictureFile::decode(screenFile(0x12345678)).picture << 0x12345678u;
    // Stretching must keep clrImportant.
    QTest::newRow("stretched") << animated.stretched(QSize(64, 80)) << 236u;
    // A picture built from the image alone has no value, and 0 is written.
    QTest::newRow("not from a bitmap") << Picture(animated.image()) << 0u;
}

void TestPicture::clrImportantIsWrittenBack() {
    QFETCH(Picture, picture);
    QFETCH(quint32, written);
    QVERIFY(!picture.isEmpty());
    // 0x32 is byte 50, the colours-important field.
    QCOMPARE(field(PictureFile::encodeBmp(picture), 0x32), written);
}

void TestPicture::emptyPictureSavesNothing() {
    const Picture empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(PictureFile::encodeBmp(empty).isEmpty());
    QVERIFY(empty.stretched(QSize(320, 400)).isEmpty());
    // An empty image stays empty even when given a clrImportant value.
    QVERIFY(Picture(QImage(), 236u).isEmpty());
    const Picture screen = PictureFile::decode(screenFile(0)).picture;
    // Stretching to zero width gives an empty picture.
    QVERIFY(screen.stretched(QSize(0, 400)).isEmpty());
}

void TestPicture::stretchKeepsPaletteAndIndices_data() {
    QTest::addColumn<QByteArrayList>("source");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArrayList>("expected");
    const auto hex = [](std::initializer_list<const char*> list) {
        QByteArrayList rows;
        for (const char* row : list)
            rows.append(QByteArray::fromHex(row));
        return rows;
    };
    // Each source pixel becomes a 2 x 2 block: source (1,0), index 1, fills columns 2 and 3 of the
    // top two rows.
    QTest::newRow("doubled") << hex({"0001", "0200"}) << 8 << QSize(4, 4)
                             << hex({"00000101", "00000101", "02020000", "02020000"});
    QTest::newRow("stretched one way")
        << hex({"0102"}) << 8 << QSize(6, 2) << hex({"010101020202", "010101020202"});
    // Each output pixel takes the source pixel under its centre: output column 0 has centre 0.5,
    // which is 1.0 in the 4-wide source, so column 1, and column 1 maps to 3; rows go the same
    // way, giving 5, 7, 13 and 15.
    QTest::newRow("halved, centres sampled")
        << hex({"00010203", "04050607", "08090a0b", "0c0d0e0f"}) << 8 << QSize(2, 2) << hex({"0507", "0d0f"});
    // A 2-entry palette at depth 1 must still give an indexed result of depth 1.
    QTest::newRow("1-bit stays 1-bit") << hex({"0001"}) << 1 << QSize(4, 1) << hex({"00000101"});
}

void TestPicture::stretchKeepsPaletteAndIndices() {
    QFETCH(QByteArrayList, source);
    QFETCH(int, depth);
    QFETCH(QSize, size);
    QFETCH(QByteArrayList, expected);
    // 17 entries while at most 16 indices are used, so the table must be carried whole rather than
    // rebuilt from the colours in use.
    const QList<QRgb> palette = samplePalette(depth == 1 ? 2 : 17); // more entries than used
    const Picture stretched = Picture(indexedImage(source, palette), 20u, depth).stretched(size);
    QCOMPARE(stretched.size(), size);
    QCOMPARE(stretched.image().format(), QImage::Format_Indexed8);
    QCOMPARE(stretched.image().colorTable(), palette);
    QCOMPARE(indexRows(stretched.image()), expected);
    QCOMPARE(stretched.bitsPerPixel(), depth);
    // clrImportant 20 passes through the stretch.
    QCOMPARE(stretched.clrImportant(), std::optional<quint32>(20));
}

void TestPicture::stretchTrueColourIsSmooth() {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(200, 200, 200));
    // Stretches 2 x 1 to 8 x 3.
    const Picture stretched = Picture(image).stretched(QSize(8, 3));
    QCOMPARE(stretched.size(), QSize(8, 3));
    QCOMPARE(stretched.bitsPerPixel(), 24);
    const int middle = qRed(stretched.image().pixel(4, 1));
    // Copying the nearest source pixel would give only 0 or 200; the middle pixel must fall
    // strictly between them.
    QVERIFY2(middle > 0 && middle < 200, qPrintable(QString::number(middle)));
}

void TestPicture::picturesShareByValue() {
    const QByteArray file = screenFile(236);
    const Picture first = PictureFile::decode(file).picture;
    const Picture copy = first;
    // Sameness follows the shared image rather than the pixels: a copy, or a picture built on
    // first.image() with a different clrImportant, matches, while a second decode or a same-size
    // stretch, equal in pixels, does not.
    QVERIFY(Fixtures::isSamePicture(copy, first));
    QVERIFY(Fixtures::isSamePicture(Picture(first.image(), 5u), first));
    QVERIFY(!Fixtures::isSamePicture(PictureFile::decode(file).picture, first));
    QVERIFY(!Fixtures::isSamePicture(first.stretched(first.size()), first));

    // QImage shares its data until written, so setPixel gives changed its own copy and first keeps
    // its pixels.
    QImage changed = copy.image();
    changed.setPixel(0, 0, 1);
    QVERIFY(!Fixtures::isSamePicture(Picture(changed), first));
    QCOMPARE(first.image().pixelIndex(0, 0), 3 * 399 % 256); // the first file row is the bottom one
    // Two empty pictures count as the same.
    QVERIFY(Fixtures::isSamePicture(Picture(), Picture()));
}

void TestPicture::loadReportsWhatWentWrong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("a bitmap") << QStringLiteral("screen.bmp") << int(PictureError::None);
    QTest::newRow("no such file") << QStringLiteral("missing.bmp") << int(PictureError::NotFound);
    QTest::newRow("no such folder") << QStringLiteral("nowhere/screen.bmp") << int(PictureError::NotFound);
    QTest::newRow("empty path") << QString() << int(PictureError::NotFound);
    // A folder and a named pipe exist yet must give Unreadable, which differs from NotFound.
    QTest::newRow("a folder") << QStringLiteral("folder") << int(PictureError::Unreadable);
    // Opening a FIFO for reading waits for a writer, so this error has to come without opening it.
    QTest::newRow("a named pipe, never opened") << QStringLiteral("pipe") << int(PictureError::Unreadable);
    QTest::newRow("text") << QStringLiteral("readme.txt") << int(PictureError::NotAPicture);
    QTest::newRow("empty file") << QStringLiteral("empty.bmp") << int(PictureError::NotAPicture);
    QTest::newRow("only a bitmap's headers")
        << QStringLiteral("headers.bmp") << int(PictureError::NotAPicture);
    // A 300 MiB file that begins with a valid screen.
    QTest::newRow("larger than any picture") << QStringLiteral("huge.bmp") << int(PictureError::NotAPicture);
}

void TestPicture::loadReportsWhatWentWrong() {
    QFETCH(QString, name);
    QFETCH(int, error);
    // Each row rebuilds every fixture in a fresh temporary folder, removed when dir goes out of
    // scope.
    const QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("screen.bmp")), screenFile(0)));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // mkfifo returns 0 on success; mode 0600 gives the pipe to its owner only.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("readme.txt")), "BMP files are pictures.\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("empty.bmp")), {}));
    // 54 bytes are exactly the two headers, with no palette or pixels.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("headers.bmp")), screenFile(0).left(54)));
    QFile huge(dir.filePath(QStringLiteral("huge.bmp")));
    // resize extends the file to 300 MiB with zero bytes after the screen.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write(screenFile(0)) > 0 &&
            huge.resize(qint64(300) << 20));
    huge.close();

    // An empty name is passed on as it is instead of being joined to the folder path.
    const PictureLoad load = PictureFile::load(name.isEmpty() ? name : dir.filePath(name));
    QCOMPARE(int(load.error), error);
    // The picture is empty exactly when the load fails.
    QCOMPARE(load.picture.isEmpty(), !load.ok());
}

void TestPicture::otherFormatsLoadByContent_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("depth");
    QImage palettized(7, 3, QImage::Format_Indexed8);
    palettized.setColorTable(samplePalette(5));
    for (int i = 0; i < 21; ++i)
        palettized.setPixel(i % 7, i / 7, uint(i % 5));
    QImage trueColour(4, 4, QImage::Format_RGB32);
    for (int i = 0; i < 16; ++i)
        trueColour.setPixel(i % 4, i / 4, qRgb(i * 16, 255 - i, i * 3));
    // A 1-bit version of the same pattern, with a blue and yellow table.
    const QImage mono = palettized.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 255), qRgb(255, 255, 0)});

    // Expected depths: 8 for the indexed PNG, 24 for true colour and 1 for the mono image.
    QTest::newRow("palettized PNG") << palettized << QByteArray("PNG") << 8;
    QTest::newRow("true-colour PNG") << trueColour << QByteArray("PNG") << 24;
    QTest::newRow("1-bit PNG") << mono << QByteArray("PNG") << 1;
    QTest::newRow("PPM") << trueColour << QByteArray("PPM") << 24;
}

void TestPicture::otherFormatsLoadByContent() {
    QFETCH(QImage, image);
    QFETCH(QByteArray, format);
    QFETCH(int, depth);
    QByteArray data;
    // The image is encoded in memory, then written under a .bmp name, so the load must go by the
    // file's bytes, not its suffix.
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format.constData()));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("named-like-a.bmp"));
    QVERIFY(writeFile(path, data));

    const PictureLoad load = PictureFile::load(path);
    QVERIFY(load.ok());
    QCOMPARE(load.picture.bitsPerPixel(), depth);
    // Pictures loaded from these formats carry no clrImportant value.
    QVERIFY(!load.picture.clrImportant().has_value());
    // For indexed results the table and indices must match the source exactly; every format must
    // then match in visible colour.
    if (depth <= 8) {
        QCOMPARE(load.picture.image().format(), QImage::Format_Indexed8);
        QCOMPARE(load.picture.image().colorTable(), image.colorTable());
        QCOMPARE(indexRows(load.picture.image()), indexRows(image.convertToFormat(QImage::Format_Indexed8)));
    }
    QCOMPARE(firstDifference(load.picture.image(), image), QString());
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
