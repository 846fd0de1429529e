/*
 * Tests PaletteAnimation::step, which rotates palette entries, and the full-size viewer
 * frmFullSize that plays the rotation. Pictures come from 8-bit bitmaps encoded with a chosen
 * biClrImportant and decoded again. They are handed to the single viewer from frmFullSize::load,
 * and what the viewer shows is compared with the indexed image recoloured by the expected palette.
 * cleanup deletes the viewer, so each test starts without one.
 */
#include "Fixtures.h"
#include "images/PaletteAnimation.h"
#include "images/frmFullSize.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/PictureFile.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A picture as loaded from an 8-bit bitmap file with the given biClrImportant.
Picture screenWith(quint32 clrImportant, const QImage& image = Fixtures::screenImage(5)) {
    // The round trip through encoder and decoder gives the picture the header value as a file read
    // would.
    return PictureFile::decode(BmpWriter::encode(image, 8, clrImportant)).picture;
}

// What the viewer shows, in true colour.
QImage shown(const frmFullSize& viewer) {
    // Converted to RGB32 so the comparison does not depend on the pixmap's pixel format.
    return viewer.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage withPalette(QImage indexed, const QList<QRgb>& palette) {
    // Works on its own copy of the image, so the caller's colour table stays as it was.
    indexed.setColorTable(palette);
    return indexed.convertToFormat(QImage::Format_RGB32);
}

QList<QRgb> stepped(QList<QRgb> palette, int first, int steps) {
    for (int i = 0; i < steps; ++i)
        palette = PaletteAnimation::step(palette, first);
    return palette;
}

} // namespace

class TestPaletteAnimation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void step_data();
    void step();
    void viewerPlaysTheAnimation_data();
    void viewerPlaysTheAnimation();
    void viewerShowsStillPictures_data();
    void viewerShowsStillPictures();
    void animationRunsOnlyWhileTheViewerIsOpen();
};

void TestPaletteAnimation::cleanup() {
    // Deleting the single instance, null when none is loaded, ends any running animation with it.
    delete frmFullSize::instance();
}

// Entries from `first` on move down by one; the old entry `first` goes last.
void TestPaletteAnimation::step_data() {
    QTest::addColumn<QList<QRgb>>("palette");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<QRgb>>("expected");
    const QList<QRgb> six{10, 11, 12, 13, 14, 15};
    QTest::newRow("one step from 2") << six << 2 << 1 << QList<QRgb>{10, 11, 13, 14, 15, 12};
    // Each step moves one place, so from entry 2 of six a full turn takes four steps; from 5 or 6
    // there is at most one entry and nothing changes.
    QTest::newRow("two steps from 2") << six << 2 << 2 << QList<QRgb>{10, 11, 14, 15, 12, 13};
    QTest::newRow("three steps from 2") << six << 2 << 3 << QList<QRgb>{10, 11, 15, 12, 13, 14};
    QTest::newRow("a full turn from 2") << six << 2 << 4 << six;
    QTest::newRow("one step from 1") << six << 1 << 1 << QList<QRgb>{10, 12, 13, 14, 15, 11};
    QTest::newRow("only the last entry") << six << 5 << 1 << six;
    QTest::newRow("beyond the palette") << six << 6 << 1 << six;
}

void TestPaletteAnimation::step() {
    QFETCH(QList<QRgb>, palette);
    QFETCH(int, first);
    QFETCH(int, steps);
    QFETCH(QList<QRgb>, expected);
    QCOMPARE(stepped(palette, first, steps), expected);
}

// An 8-bit picture whose biClrImportant lies between 1 and 255 cycles its entries
// from there up to 255; the entries below keep their colours. A short palette
// takes part padded to 256 entries with black, as the screen file has it.
void TestPaletteAnimation::viewerPlaysTheAnimation_data() {
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<QRgb>>("palette"); // all 256 entries before the first step
    const QImage full = Fixtures::screenImage(5);
    QTest::newRow("startup screen, from 236") << screenWith(236) << 236 << full.colorTable();
    QTest::newRow("from 1") << screenWith(1) << 1 << full.colorTable();
    QImage short20 = full.copy();
    QList<QRgb> twenty = full.colorTable().mid(0, 20);
    short20.setColorTable(twenty);
    // Pixels cycle through all 20 indices, so each of the short palette's entries is used; the
    // padding to 256 is black.
    for (int y = 0; y < short20.height(); ++y)
        for (int x = 0; x < short20.width(); ++x)
            short20.setPixel(x, y, uint((x / 16) % 20));
    QList<QRgb> padded = twenty;
    padded.resize(256, qRgb(0, 0, 0));
    QTest::newRow("20 colours, from 10") << screenWith(10, short20) << 10 << padded;
}

void TestPaletteAnimation::viewerPlaysTheAnimation() {
    QFETCH(Picture, picture);
    QFETCH(int, first);
    QFETCH(QList<QRgb>, palette);
    // The first cycled entry is the picture's biClrImportant.
    QCOMPARE(PaletteAnimation::firstCycledEntry(picture), std::optional<int>(first));
    frmFullSize& viewer = frmFullSize::load(nullptr);
    viewer.setPicture(picture);
    const QImage indexed = picture.image();
    QCOMPARE(shown(viewer), withPalette(indexed, palette));

    auto* animation = viewer.findChild<PaletteAnimation*>();
    QVERIFY(animation);
    QSignalSpy steps(animation, &PaletteAnimation::frameChanged);
    viewer.showViewer();
    QTRY_VERIFY(steps.count() >= 2);
    // The frame shown equals the palette stepped once for each frameChanged signal received.
    QCOMPARE(shown(viewer), withPalette(indexed, stepped(palette, first, int(steps.count()))));
}

// Pictures that do not animate are shown as they are and stay so.
void TestPaletteAnimation::viewerShowsStillPictures_data() {
    QTest::addColumn<Picture>("picture");
    QTest::newRow("8-bit, biClrImportant 0") << screenWith(0);
    // 256 covers the whole palette, so nothing is left to cycle.
    QTest::newRow("8-bit, biClrImportant 256") << screenWith(256);
    QTest::newRow("8-bit, not from a file") << Picture(Fixtures::screenImage(5));
    QTest::newRow("24-bit, biClrImportant 236")
        << PictureFile::decode(BmpWriter::encode(Fixtures::photoImage(), 24, 236)).picture;
}

void TestPaletteAnimation::viewerShowsStillPictures() {
    QFETCH(Picture, picture);
    QVERIFY(!picture.isEmpty());
    frmFullSize& viewer = frmFullSize::load(nullptr);
    // The viewer is first shown playing an animated picture; switching to a still picture must
    // stop it, and four step intervals later it is still unchanged.
    viewer.setPicture(screenWith(236));
    viewer.showViewer();
    viewer.setPicture(picture);
    const QImage expected = picture.image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown(viewer), expected);
    QTest::qWait(4 * PaletteAnimation::StepMilliseconds);
    QCOMPARE(shown(viewer), expected);
    QVERIFY(!viewer.findChild<PaletteAnimation*>()->isRunning());
}

// No step is taken while the viewer is loaded but hidden, and closing it ends the
// animation with the window.
void TestPaletteAnimation::animationRunsOnlyWhileTheViewerIsOpen() {
    frmFullSize& viewer = frmFullSize::load(nullptr);
    viewer.setPicture(screenWith(236));
    QPointer<PaletteAnimation> animation = viewer.findChild<PaletteAnimation*>();
    QSignalSpy steps(animation.data(), &PaletteAnimation::frameChanged);
    // Loaded and given an animated picture but not shown: four intervals pass with no step.
    QTest::qWait(4 * PaletteAnimation::StepMilliseconds);
    QCOMPARE(steps.count(), 0);
    QVERIFY(!animation->isRunning());

    viewer.showViewer();
    QVERIFY(animation->isRunning());
    // Closing through Command1 deletes the viewer, and with it the animation, which is its child.
    viewer.Command1->click();
    QTRY_VERIFY(animation.isNull());
    QCOMPARE(frmFullSize::instance(), nullptr);
}

QTEST_MAIN(TestPaletteAnimation)
#include "tst_paletteanimation.moc"
