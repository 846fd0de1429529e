#include "ColourError.h"
#include "Fixtures.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/ScreenBitmap.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

const QSize ScreenSize(320, 400);

quint32 field32(const QByteArray& bmp, int offset) {
    return qFromLittleEndian<quint32>(bmp.constData() + offset);
}

quint16 field16(const QByteArray& bmp, int offset) {
    return qFromLittleEndian<quint16>(bmp.constData() + offset);
}

QImage palettized(int colours) {
    QImage image(ScreenSize, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette << qRgb(255 - i * 7 % 256, i * 40 % 256, i * 13 % 256);
    image.setColorTable(palette);
    for (int y = 0; y < ScreenSize.height(); ++y)
        for (int x = 0; x < ScreenSize.width(); ++x)
            image.setPixel(x, y, uint((x / 3 + y) % colours));
    return image;
}

// A picture as loaded from a bitmap file of the given depth.
Picture fromFile(const QImage& image, int bitsPerPixel, quint32 clrImportant = 0) {
    return PictureFile::decode(BmpWriter::encode(image, bitsPerPixel, clrImportant)).picture;
}

QImage gradient() {
    QImage image(ScreenSize, QImage::Format_RGB32);
    for (int y = 0; y < ScreenSize.height(); ++y)
        for (int x = 0; x < ScreenSize.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 399, (x + y) % 256));
    return image;
}

// A picture of the BMP Suite stretched smoothly to a screen's size; null when the
// suite is not there.
QImage suitePictureAsScreen(const QString& name) {
    const QImage picture(QStringLiteral(VLM_BMPSUITE_DIR "/g/") + name);
    if (picture.isNull())
        return {};
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(ScreenSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The most a quantised screen may differ from its true-colour source (see
// ColourError): Qt's own dithered conversion to its fixed palette gives 14 to 15
// on these pictures, a remap without dithering over 20.
constexpr double MaxBlurredError = 11;

} // namespace

class TestScreenBitmap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPictureTakesTheScreenForm_data();
    void everyPictureTakesTheScreenForm();
    void systemScreenIsWrittenAsItWasRead_data();
    void systemScreenIsWrittenAsItWasRead();
    void trueColourIsQuantisedWithDithering_data();
    void trueColourIsQuantisedWithDithering();
    void emptyPictureWritesNothing();
};

// Whatever the picture's depth, the file is the one form every Windows 95 boot
// reads; palettized pictures keep their indices and colours, a picture with few
// colours keeps them exactly.
void TestScreenBitmap::everyPictureTakesTheScreenForm_data() {
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<bool>("keepsIndices");
    QTest::addColumn<quint32>("clrImportant");
    QTest::newRow("8-bit, 256 colours") << fromFile(Fixtures::screenImage(4), 8, 236) << true << 236u;
    QTest::newRow("8-bit, 20 colours") << Picture(palettized(20), 17) << true << 17u;
    QTest::newRow("4-bit file") << fromFile(palettized(16), 4) << true << 0u;
    QTest::newRow("1-bit file") << fromFile(palettized(2), 1) << true << 0u;
    QTest::newRow("24-bit file, few colours")
        << fromFile(palettized(30).convertToFormat(QImage::Format_RGB32), 24) << false << 0u;
    QTest::newRow("translucent, few colours")
        << Picture(palettized(5).convertToFormat(QImage::Format_ARGB32)) << false << 0u;
}

void TestScreenBitmap::everyPictureTakesTheScreenForm() {
    QFETCH(Picture, picture);
    QFETCH(bool, keepsIndices);
    QFETCH(quint32, clrImportant);
    QVERIFY(!picture.isEmpty());
    const QByteArray bmp = ScreenBitmap::encode(picture);

    QCOMPARE(bmp.size(), 129078);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(field32(bmp, 2), 129078u);
    QCOMPARE(field32(bmp, 10), 1078u);                         // pixels right after the palette
    QCOMPARE(field32(bmp, 14), 40u);                           // BITMAPINFOHEADER
    QCOMPARE(field32(bmp, 18), 320u);                          // width
    QCOMPARE(field32(bmp, 22), 400u);                          // height, bottom-up
    QCOMPARE(field16(bmp, 28), quint16(8));                    // bits per pixel
    QCOMPARE(field32(bmp, 30), 0u);                            // uncompressed
    QVERIFY(field32(bmp, 46) == 0 || field32(bmp, 46) == 256); // a full palette
    QCOMPARE(field32(bmp, 50), clrImportant);

    const QImage source = picture.image();
    const QImage written = PictureFile::decode(bmp).picture.image();
    QCOMPARE(written.format(), QImage::Format_Indexed8);
    QCOMPARE(written.colorCount(), 256);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (keepsIndices)
                QCOMPARE(written.pixelIndex(x, y), source.pixelIndex(x, y));
            QCOMPARE(qRgb(qRed(written.pixel(x, y)), qGreen(written.pixel(x, y)), qBlue(written.pixel(x, y))),
                     qRgb(qRed(source.pixel(x, y)), qGreen(source.pixel(x, y)), qBlue(source.pixel(x, y))));
        }
    }
}

// An 8-bit startup screen, read and written again, comes out byte for byte: pixels,
// palette and the biClrImportant that starts its animation. Only the resolution
// (offsets 38 to 45), which no boot reads, is written as zero.
void TestScreenBitmap::systemScreenIsWrittenAsItWasRead_data() {
    QTest::addColumn<QByteArray>("screen");
    QTest::newRow("made in code") << Fixtures::screenBmp(7, ScreenSize, 236);
    QFile shipped(QStringLiteral(VLM_SOURCE_DIR "/assets/VanuBoot.bmp"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QTest::newRow("shipped VanuBoot.bmp") << shipped.readAll();
}

void TestScreenBitmap::systemScreenIsWrittenAsItWasRead() {
    QFETCH(QByteArray, screen);
    const QByteArray written = ScreenBitmap::encode(PictureFile::decode(screen).picture);
    QCOMPARE(written.size(), screen.size());
    QCOMPARE(written.left(38), screen.left(38));
    QCOMPARE(written.mid(46), screen.mid(46));
}

// A picture of more than 256 colours gets a palette of its own and is dithered onto
// it: blurred as the eye blurs it, it stays close to the source, closer than Qt's
// dithered conversion comes.
void TestScreenBitmap::trueColourIsQuantisedWithDithering_data() {
    QTest::addColumn<QImage>("source");
    QTest::newRow("photo-like") << Fixtures::photoImage(ScreenSize);
    QTest::newRow("hard-edged gradient") << gradient();
    QTest::newRow("BMP Suite rgb24.bmp") << suitePictureAsScreen(QStringLiteral("rgb24.bmp"));
    QTest::newRow("BMP Suite rgb16-565.bmp") << suitePictureAsScreen(QStringLiteral("rgb16-565.bmp"));
}

void TestScreenBitmap::trueColourIsQuantisedWithDithering() {
    QFETCH(QImage, source);
    if (source.isNull())
        QSKIP("BMP Suite not found at " VLM_BMPSUITE_DIR);
    const QByteArray bmp = ScreenBitmap::encode(Picture(source));
    QCOMPARE(bmp.size(), 129078);
    const QImage written = PictureFile::decode(bmp).picture.image();
    QCOMPARE(written.size(), source.size());

    const double error = ColourError::blurredMeanSquared(source, written);
    const double qtError = ColourError::blurredMeanSquared(
        source, source.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::AutoDither));
    qInfo("blurred mean squared error %.2f, Qt's dithered conversion %.2f", error, qtError);
    QVERIFY2(error <= MaxBlurredError, qPrintable(QString::number(error)));
    QVERIFY(error < qtError);
}

void TestScreenBitmap::emptyPictureWritesNothing() {
    QVERIFY(ScreenBitmap::encode(Picture()).isEmpty());
}

QTEST_MAIN(TestScreenBitmap)
#include "tst_screenbitmap.moc"
