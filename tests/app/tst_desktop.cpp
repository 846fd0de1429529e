// How the program meets today's desktops: the window system it runs on, fixed-size
// windows that stay so, and text that keeps its shape at any scale factor.

#include "MainWindowRun.h"
#include "TestEnvironment.h"
#include "app/LOGO.h"
#include "app/Program.h"
#include "background/frmHinter.h"
#include "find/frmSuchen.h"
#include "help/info.h"
#include "images/formAnpassen.h"
#include "images/frmFullSize.h"
#include "install/Form2.h"
#include "install/Form3.h"
#include "main_window/frmMain.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ScalableFace.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

// The child run that renders the main window at a scale factor: it writes the area of
// Label1's caption, in device pixels, to the file this variable names.
const char* const RenderCaptionTo = "VLM_RENDER_CAPTION_TO";

// Used only when this binary is started as a child with RenderCaptionTo set. It builds the main
// window in its own TestEnvironment, saves Label1's area as an image, and exits with 1 if saving
// fails.
int renderCaption(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Program::applyLook();
    TestEnvironment environment;
    MainWindowRun run(environment);
    frmMain& window = run.window();
    // The label's origin is mapped into window coordinates, because grab() takes a rectangle in
    // the coordinates of the widget being grabbed.
    const QRect caption(window.Label1->mapTo(&window, QPoint(0, 0)), window.Label1->size());
    // grab() returns device pixels, so the saved image grows with QT_SCALE_FACTOR.
    return window.grab(caption).save(qEnvironmentVariable(RenderCaptionTo)) ? 0 : 1;
}

// The box around the dark pixels of a picture.
QRect inkOf(const QImage& image) {
    // The union of single-pixel rectangles for every pixel with gray below 80. It stays empty when
    // nothing dark is found.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 80)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QImage draw(const QFont& font, const QString& text, qreal ratio) {
    // The image is 240 x 24 logical pixels times the ratio. Setting the device pixel ratio keeps
    // the painter's coordinates logical, so the baseline stays at (4, 17) for any ratio.
    QImage image(QSize(240, 24) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, 17), text);
    return image;
}

// The same flags and sizes the window system is told.
void verifyFixedSize(QWidget& window) {
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::CustomizeWindowHint);
    // winId() forces a native window, so windowHandle() exists and carries the size limits the
    // window system receives.
    window.winId();
    const QWindow* handle = window.windowHandle();
    QVERIFY(handle);
    QVERIFY(!handle->minimumSize().isEmpty());
    // A window counts as fixed only when its minimum and maximum sizes are equal and not empty.
    QCOMPARE(handle->minimumSize(), handle->maximumSize());
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void platformChoice_data();
    void platformChoice();

    void everyWindowIsFixed();
    void maximizeIsUndone();

    void scalableFaceMatchesTheBitmaps_data();
    void scalableFaceMatchesTheBitmaps();
    void captionGrowsWithTheScale_data();
    void captionGrowsWithTheScale();

private:
    QImage renderedCaption(const QString& factor);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestDesktop::init() {
    m_env = std::make_unique<TestEnvironment>();
}

void TestDesktop::cleanup() {
    QDir::setCurrent(QDir::tempPath());
    m_env.reset();
}

// ---------------------------------------------------------------- window system

void TestDesktop::platformChoice_data() {
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("expected");
    // Only when the user chose nothing and both a Wayland and an X11 display exist is
    // "xcb;wayland" expected. Every other row expects an empty result.
    QTest::newRow("both offered") << QByteArray() << QByteArray("wayland-0") << QByteArray(":0")
                                  << QByteArray("xcb;wayland");
    QTest::newRow("user chose Wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
    QTest::newRow("user chose X11") << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray(":0")
                                    << QByteArray();
    QTest::newRow("Wayland only") << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
    QTest::newRow("X11 only") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
}

void TestDesktop::platformChoice() {
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, expected);
    const char* const names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
    const QByteArray values[] = {chosen, wayland, x11};
    QByteArray saved[3];
    // The three variables are saved and set, then restored before QCOMPARE. A failing QCOMPARE
    // returns at once and would otherwise leave the environment changed for later tests.
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        qputenv(names[i], values[i]);
    }
    const QByteArray platform = Program::platformToUse();
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], saved[i]);
    QCOMPARE(platform, expected);
}

// ---------------------------------------------------------------- fixed-size windows

void TestDesktop::everyWindowIsFixed() {
    MainWindowRun run(*m_env);
    verifyFixedSize(run.window());
    Form2 install(run.window());
    verifyFixedSize(install);
    // Besides being fixed, the install window has no close button, the viewer has close but no
    // minimize, and find has close.
    QVERIFY(!(install.windowFlags() & Qt::WindowCloseButtonHint));
    Form3 hint(nullptr);
    verifyFixedSize(hint);
    LOGO splash;
    verifyFixedSize(splash);
    // load() hands back a reference, and the unique_ptr deletes that window when the test ends.
    std::unique_ptr<frmFullSize> viewer(&frmFullSize::load(nullptr));
    verifyFixedSize(*viewer);
    QVERIFY(viewer->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(viewer->windowFlags() & Qt::WindowMinimizeButtonHint));
    formAnpassen offer(&run.window());
    verifyFixedSize(offer);
    info about(&run.window());
    verifyFixedSize(about);
    {
        frmHinter chooser(run.window());
        verifyFixedSize(chooser);
    }
    std::unique_ptr<frmSuchen> find(&frmSuchen::open(run.window()));
    verifyFixedSize(*find);
    QVERIFY(find->windowFlags() & Qt::WindowCloseButtonHint);
}

// A window system may maximize a window whatever its hints say; the window goes back
// to its own size.
void TestDesktop::maximizeIsUndone() {
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    const QSize fixed = window.size();
    window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    // QTRY_COMPARE keeps running the event loop until the window has undone the maximize, or the
    // wait times out.
    QTRY_COMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);
    QTRY_COMPARE(window.size(), fixed);
    QVERIFY(window.isVisible());
}

// ---------------------------------------------------------------- scale factors

void TestDesktop::scalableFaceMatchesTheBitmaps_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("8 pt") << 8 << false;
    QTest::newRow("8 pt bold") << 8 << true;
    QTest::newRow("10 pt") << 10 << false;
}

// At factor 1 the copy draws what the bitmaps draw; at 2 it draws each of their
// pixels as two by two.
void TestDesktop::scalableFaceMatchesTheBitmaps() {
    QFETCH(int, points);
    QFETCH(bool, bold);
    // Only when the bitmap face is really installed can the copy be compared, so the test skips
    // otherwise.
    Fonts::registerFamilies();
    const QFont original = Fonts::msSansSerif(points, bold);
    if (!QFontInfo(original).family().contains(QLatin1String("MS Sans Serif")))
        QSKIP("Wine's MS Sans Serif is not installed (Debian package fonts-wine).");
    // The family name differs for each row, so the copies added by different rows do not clash in
    // the font database.
    const QString family = QStringLiteral("Copy %1 %2").arg(points).arg(bold);
    const int id = QFontDatabase::addApplicationFontFromData(ScalableFace::build(original, family));
    QVERIFY(id >= 0);
    QFont copy(QFontDatabase::applicationFontFamilies(id).value(0));
    // Same pixel size, no antialiasing and no hinting, so the copy's pixels can match the bitmap
    // font's exactly.
    copy.setPixelSize(original.pixelSize());
    copy.setStyleStrategy(QFont::NoAntialias);
    copy.setHintingPreference(QFont::PreferNoHinting);

    // The text mixes capitals, umlauts, ß, brackets and descenders, to cover glyph shapes and the
    // extent below the baseline.
    const QString text = QStringLiteral("Action Screen#1[starting] ÄÖÜ äöü ß Ql_gj|");
    const QImage bitmap = draw(original, text, 1);
    QCOMPARE(draw(copy, text, 1), bitmap);
    // Fast transformation scales without smoothing, which turns each pixel into a 2 x 2 block. The
    // ratio of 2 then matches what draw() produces at factor 2.
    QImage doubled = bitmap.scaled(bitmap.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    doubled.setDevicePixelRatio(2);
    QCOMPARE(draw(copy, text, 2), doubled);
}

QImage TestDesktop::renderedCaption(const QString& factor) {
    // Starts this same test binary offscreen at the given scale factor, so the child runs
    // renderCaption() and writes the caption to a PNG under the root.
    const QString file = m_env->root() + QStringLiteral("/caption-") + factor + QStringLiteral(".png");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    environment.insert(QLatin1String(RenderCaptionTo), file);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    // A timeout or a non-zero exit gives a null image, which the caller's isNull() checks catch.
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return {};
    return QImage(file);
}

void TestDesktop::captionGrowsWithTheScale_data() {
    QTest::addColumn<QString>("factor");
    QTest::newRow("1.5") << QStringLiteral("1.5");
    QTest::newRow("2") << QStringLiteral("2");
}

// "Action Screen#1[starting]" as the main window draws it: as many times as high and
// as wide as at factor 1 as the factor says, within a pixel or two.
void TestDesktop::captionGrowsWithTheScale() {
    QFETCH(QString, factor);
    const QImage base = renderedCaption(QStringLiteral("1"));
    const QImage scaled = renderedCaption(factor);
    QVERIFY(!base.isNull());
    QVERIFY(!scaled.isNull());
    const QRect baseInk = inkOf(base);
    const QRect scaledInk = inkOf(scaled);
    // A width over 50 makes sure real text was found, not an empty or tiny box.
    QVERIFY(baseInk.width() > 50);
    const qreal f = factor.toDouble();
    // The allowed error is 2 pixels either way. For example, at factor 1.5 with a base height of
    // 10, a height from 13 to 17 passes.
    const auto near = [f](int got, int at1) { return std::abs(got - f * at1) <= 2.0; };
    QVERIFY2(
        near(scaledInk.height(), baseInk.height()),
        qPrintable(
            QStringLiteral("%1 pixels high, %2 at factor 1").arg(scaledInk.height()).arg(baseInk.height())));
    QVERIFY2(
        near(scaledInk.width(), baseInk.width()),
        qPrintable(
            QStringLiteral("%1 pixels wide, %2 at factor 1").arg(scaledInk.width()).arg(baseInk.width())));
}

int main(int argc, char* argv[]) {
    // The environment variable decides the role before any application exists: child renderer or
    // test runner.
    if (qEnvironmentVariableIsSet(RenderCaptionTo))
        return renderCaption(argc, argv);
    QApplication app(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
