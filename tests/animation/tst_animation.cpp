#include "ColourError.h"
#include "Fixtures.h"
#include "animation/AnimationBuilder.h"
#include "animation/BandGenerator.h"
#include "animation/StaticQuantiser.h"
#include "images/PaletteAnimation.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/ScreenBitmap.h"

#include <QTest>
#include <QtEndian>

namespace {

using Part = AnimationRecipe::Part;

AnimationRecipe bandRecipe(int first, BandKind kind, int top = 380, int height = 20) {
    AnimationRecipe recipe;
    recipe.firstEntry = first;
    recipe.part = Part::Band;
    recipe.band = kind;
    recipe.bandTop = top;
    recipe.bandHeight = height;
    return recipe;
}

AnimationRecipe layerRecipe(int first, const QImage& layer,
                            AnimationRecipe::LayerColours colours = AnimationRecipe::LayerColours::Own) {
    AnimationRecipe recipe;
    recipe.firstEntry = first;
    recipe.part = Part::Layer;
    recipe.layer = Picture(layer);
    recipe.layerColours = colours;
    return recipe;
}

// The screen as the boot shows it after `steps` steps of its rotation.
QImage shownAfter(const Picture& screen, int steps) {
    QImage frame = screen.image();
    QList<QRgb> palette = frame.colorTable();
    for (int i = 0; i < steps; ++i)
        palette = PaletteAnimation::step(palette, int(*screen.clrImportant()));
    frame.setColorTable(palette);
    return frame.convertToFormat(QImage::Format_RGB32);
}

// A palettized picture of few colours, drawn only with entries from 200 on: the
// entries a band would take.
QImage fewColoursHigh() {
    QImage image(320, 400, QImage::Format_Indexed8);
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    for (int i = 0; i < 5; ++i)
        palette[200 + i] = qRgb(40 * i, 255 - 40 * i, 100);
    image.setColorTable(palette);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, uint(200 + (x / 64)));
    return image;
}

// A layer: a square of `colours` colours (a palettized picture with its colours at
// entries 10 on, in that order) on black.
QImage squareLayer(int colours) {
    QImage layer(320, 400, QImage::Format_Indexed8);
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    for (int i = 0; i < colours; ++i)
        palette[10 + i] = qRgb(255 - 10 * i, 20 * i % 256, 128);
    layer.setColorTable(palette);
    layer.fill(0);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            layer.setPixel(x, y, uint(10 + (x - 100) * colours / 100));
    return layer;
}

bool inSquare(int x, int y) {
    return x >= 100 && x < 200 && y >= 100 && y < 200;
}

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandRunsRightAndComesRound_data();
    void bandRunsRightAndComesRound();
    void pulseTakesOneEntry();
    void stillPartKeepsBelowTheAnimatedEntries_data();
    void stillPartKeepsBelowTheAnimatedEntries();
    void mergedLayer_data();
    void mergedLayer();
    void biClrImportantIsWritten_data();
    void biClrImportantIsWritten();
};

// The boot's rotation moves a moving bar and a rainbow to the right by width / count
// pixels a step, and after `count` steps the band is as it was; the rest of the
// screen never changes.
void TestAnimation::bandRunsRightAndComesRound_data() {
    QTest::addColumn<BandKind>("kind");
    QTest::addColumn<int>("first");
    QTest::newRow("moving bar, 20 entries as the boot's own") << BandKind::MovingBar << 236;
    QTest::newRow("rainbow, 64 entries") << BandKind::Rainbow << 192;
    QTest::newRow("moving bar, 160 entries") << BandKind::MovingBar << 96;
}

void TestAnimation::bandRunsRightAndComesRound() {
    QFETCH(BandKind, kind);
    QFETCH(int, first);
    const int count = 256 - first;
    const int stepPixels = 320 / count;
    const Picture screen = AnimationBuilder::build(Picture(Fixtures::photoImage()), bandRecipe(first, kind));
    const QImage start = shownAfter(screen, 0);
    const QImage next = shownAfter(screen, 1);
    for (int y : {0, 200, 379})
        QCOMPARE(QImage(next.copy(0, y, 320, 1)), QImage(start.copy(0, y, 320, 1)));
    for (int y : {380, 399})
        for (int x = stepPixels; x < 320; ++x)
            QCOMPARE(next.pixel(x, y), start.pixel(x - stepPixels, y));
    QVERIFY(next != start);
    QCOMPARE(shownAfter(screen, count), start);
}

// A pulse uses one entry for the whole band, so the band changes colour as a whole
// and passes through every colour of the cycle.
void TestAnimation::pulseTakesOneEntry() {
    const Picture screen =
        AnimationBuilder::build(Picture(Fixtures::photoImage()), bandRecipe(246, BandKind::Pulse, 0, 50));
    const QList<QRgb> colours = BandGenerator::colours(BandKind::Pulse, 10);
    for (int step = 0; step < 10; ++step) {
        const QImage shown = shownAfter(screen, step);
        for (int y : {0, 49})
            for (int x : {0, 160, 319})
                QCOMPARE(shown.pixel(x, y), colours[step]);
    }
}

// Every pixel outside the band takes an entry below the first animated one, every
// band pixel one from it on; the still part keeps its look (its colours exactly
// where they fit).
void TestAnimation::stillPartKeepsBelowTheAnimatedEntries_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("first");
    QTest::addColumn<double>("maxError"); // 0: the still part keeps its colours exactly
    QTest::newRow("24-bit photo, 236") << Fixtures::photoImage() << 236 << 11.0;
    QTest::newRow("24-bit photo, 16") << Fixtures::photoImage() << 16 << 25.0;
    QTest::newRow("8-bit, all 256 entries used, 236") << Fixtures::screenImage(4) << 236 << 11.0;
    QTest::newRow("8-bit, few colours above the range, 200") << fewColoursHigh() << 200 << 0.0;
    QTest::newRow("8-bit, few colours, just enough entries below") << fewColoursHigh() << 5 << 0.0;
    // One colour: no other does better than the average, whose error is about the
    // picture's own variance.
    QTest::newRow("24-bit photo, one entry below: its average") << Fixtures::photoImage() << 1 << 2200.0;
}

void TestAnimation::stillPartKeepsBelowTheAnimatedEntries() {
    QFETCH(QImage, picture);
    QFETCH(int, first);
    QFETCH(double, maxError);
    const Picture screen =
        AnimationBuilder::build(Picture(picture), bandRecipe(first, BandKind::Rainbow, 100, 40));
    const QImage indices = screen.image();
    QCOMPARE(indices.format(), QImage::Format_Indexed8);
    QCOMPARE(indices.colorCount(), 256);
    for (int y = 0; y < 400; ++y) {
        const bool inBand = y >= 100 && y < 140;
        for (int x = 0; x < 320; ++x) {
            const int index = indices.pixelIndex(x, y);
            if (inBand != (index >= first))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 has entry %3").arg(x).arg(y).arg(index)));
        }
    }
    QImage still = shownAfter(screen, 0);
    QImage source = picture.convertToFormat(QImage::Format_RGB32);
    for (QImage* image : {&still, &source})
        for (int y = 100; y < 140; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image->scanLine(y)), 320, qRgb(0, 0, 0));
    if (maxError == 0) {
        QCOMPARE(still, source);
    } else {
        const double error = ColourError::blurredMeanSquared(source, still);
        qInfo("blurred mean squared error %.2f", error);
        QVERIFY2(error <= maxError, qPrintable(QString::number(error)));
    }
}

// The layer's pixels take the animated entries and the rest stays below; a
// palettized layer keeps the order of its own colours, fewer colours than entries
// repeat; a layer painted with the band's colours runs as a band does.
void TestAnimation::mergedLayer_data() {
    QTest::addColumn<QImage>("layer");
    QTest::addColumn<AnimationRecipe::LayerColours>("colours");
    QTest::addColumn<QList<QRgb>>("cycle"); // the colours of entries 236 to 255
    const QImage five = squareLayer(5);
    QList<QRgb> fiveRepeated;
    for (int i = 0; i < 20; ++i)
        fiveRepeated << five.color(10 + i % 5);
    QTest::newRow("palettized, 5 colours in its own order")
        << five << AnimationRecipe::LayerColours::Own << fiveRepeated;
    QTest::newRow("painted with the moving bar")
        << five << AnimationRecipe::LayerColours::Band << BandGenerator::colours(BandKind::MovingBar, 20);
    QImage transparent(320, 400, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            transparent.setPixel(x, y,
                                 x < 150 ? qRgb(0, 0, 0) : qRgb(255, 255, 0)); // opaque black counts too
    QTest::newRow("true colour with alpha, 2 colours")
        << transparent << AnimationRecipe::LayerColours::Own << QList<QRgb>();
}

void TestAnimation::mergedLayer() {
    QFETCH(QImage, layer);
    QFETCH(AnimationRecipe::LayerColours, colours);
    QFETCH(QList<QRgb>, cycle);
    const Picture screen =
        AnimationBuilder::build(Picture(Fixtures::photoImage()), layerRecipe(236, layer, colours));
    QCOMPARE(screen.clrImportant(), std::optional<quint32>(236));
    const QImage indices = screen.image();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            if (inSquare(x, y) != (indices.pixelIndex(x, y) >= 236))
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1,%2 has entry %3").arg(x).arg(y).arg(indices.pixelIndex(x, y))));
    if (!cycle.isEmpty())
        QCOMPARE(indices.colorTable().mid(236), cycle);
    // At the start, the layer shows as drawn.
    const QImage shown = shownAfter(screen, 0);
    if (colours == AnimationRecipe::LayerColours::Own) {
        const QImage drawn = layer.convertToFormat(QImage::Format_RGB32);
        for (const QPoint point : {QPoint(100, 100), QPoint(149, 150), QPoint(150, 150), QPoint(199, 199)})
            QCOMPARE(shown.pixel(point), drawn.pixel(point));
    }
    QVERIFY(shownAfter(screen, 1) != shown);
}

// The first animated entry goes into biClrImportant of the screen file, which has
// the boot's one form; a still screen says 0.
void TestAnimation::biClrImportantIsWritten_data() {
    QTest::addColumn<AnimationRecipe>("recipe");
    QTest::addColumn<quint32>("written");
    AnimationRecipe still;
    QTest::newRow("still") << still << 0u;
    AnimationRecipe palette;
    palette.firstEntry = 100;
    QTest::newRow("palette only, from 100") << palette << 100u;
    QTest::newRow("band from 236") << bandRecipe(236, BandKind::MovingBar) << 236u;
    QTest::newRow("band from 1") << bandRecipe(1, BandKind::Rainbow) << 1u;
    QTest::newRow("layer from 255") << layerRecipe(255, squareLayer(3)) << 255u;
}

void TestAnimation::biClrImportantIsWritten() {
    QFETCH(AnimationRecipe, recipe);
    QFETCH(quint32, written);
    const QByteArray file =
        ScreenBitmap::encode(AnimationBuilder::build(Picture(Fixtures::photoImage()), recipe));
    QCOMPARE(file.size(), 129078);
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 10), 1078u);
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 28), quint16(8));
    QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 50), written);
    const Picture read = PictureFile::decode(file).picture;
    QCOMPARE(PaletteAnimation::firstCycledEntry(read),
             written ? std::optional<int>(int(written)) : std::nullopt);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
