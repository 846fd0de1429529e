/*
 * Exercises the background picture chooser and the built-in tiles it offers. Each test function
 * gets a fresh TestEnvironment and ScriptedDialogs from init. Most of them start a MainWindowRun
 * on that environment, open the chooser through the main window's menu action with openChooser,
 * and drive it with choose. They then inspect the main window's picture holder, the caption
 * colours and the painted pixels. The texture tests load the tiles straight from the Qt resources
 * and check their size, depth, palette and that they repeat without a visible seam.
 */
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "background/frmHinter.h"
#include "help/HelpWindow.h"
#include "images/frmFullSize.h"
#include "main_window/PictureHolder.h"
#include "platform/pictures/PictureFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

namespace {

// Loads the named tile from the resource folder, so "granite" becomes ":/textures/granite.bmp",
// and keeps only the picture of the load result.
Picture texture(const QString& name) {
    return PictureFile::load(QStringLiteral(":/textures/") + name + QStringLiteral(".bmp")).picture;
}

// Mean colour distance between two columns (or rows) of an image.
double meanDistance(const QImage& image, int a, int b, bool columns) {
    // Columns are compared down the image's height, rows across its width.
    const int length = columns ? image.height() : image.width();
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb p = columns ? image.pixel(a, i) : image.pixel(i, a);
        const QRgb q = columns ? image.pixel(b, i) : image.pixel(i, b);
        // Sums the absolute red, green and blue differences of each pixel pair before dividing by
        // the pixel count; a black pixel against a white one adds 255 × 3 = 765.
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    return sum / length;
}

// A tile repeats without a seam when its last column meets its first (and its last
// row its first) no more abruptly than neighbouring columns (rows) inside it do.
void verifySeamless(const QImage& tile, bool columns) {
    // Finds the largest distance between neighbours inside the tile, then compares the wrap-around
    // pair, last against first, with it. A tile one pixel across has no neighbours, so both values
    // are zero and it passes.
    const int count = columns ? tile.width() : tile.height();
    double roughestInside = 0;
    for (int i = 0; i + 1 < count; ++i)
        roughestInside = std::max(roughestInside, meanDistance(tile, i, i + 1, columns));
    const double seam = meanDistance(tile, count - 1, 0, columns);
    QVERIFY2(seam <= roughestInside,
             qPrintable(QStringLiteral("seam %1, roughest inside %2").arg(seam).arg(roughestInside)));
}

// Triggering the action must return while the chooser is still open, since the search among the
// top-level widgets runs only afterwards; null means no visible chooser was found.
frmHinter* openChooser(frmMain& window) {
    window.umHintergrundbild->trigger();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* chooser = qobject_cast<frmHinter*>(widget); chooser && chooser->isVisible())
            return chooser;
    }
    return nullptr;
}

// The caption colour is the WindowText role of the label's palette.
QColor captionColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void builtInTextures_data();
    void builtInTextures();
    void chooserLayout();
    void choices_data();
    void choices();
    void changeRepaintsTheWholeClientArea();
    void freshStartHasNoBackground();
    void mainWindowTakesNoInputWhileOpen();
    void otherWindowsStayUsable();

private:
    // Opens the chooser, checks that it opens on "<none>" with the main window
    // disabled, picks the entry and leaves by "OK", "Cancel" or a close from the
    // window manager.
    void choose(frmMain& window, const QString& entry, const QString& way);

    // Both are rebuilt by init before each test function and dropped by cleanup after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestBackground::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestBackground::cleanup() {
    // The working directory is moved to the temporary folder first; then the dialogs are destroyed
    // and, last, the environment.
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

void TestBackground::choose(frmMain& window, const QString& entry, const QString& way) {
    frmHinter* chooser = openChooser(window);
    QVERIFY(chooser);
    // Guards the chooser so that its destruction can be seen once it has been left; the raw
    // pointer is not used after the click or close.
    QPointer<frmHinter> alive = chooser;
    QCOMPARE(chooser->Combo1->currentText(), QStringLiteral("<none>"));
    QVERIFY(!window.isEnabled());
    chooser->Combo1->setCurrentText(entry);
    if (way == QLatin1String("OK"))
        QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    else if (way == QLatin1String("Cancel"))
        QTest::mouseClick(chooser->Command2, Qt::LeftButton);
    else
        chooser->close();
    // Checked at once, before the chooser is gone; QTRY_VERIFY then keeps the event loop running
    // until the guarded pointer reads null.
    QVERIFY(window.isEnabled());
    QTRY_VERIFY(alive.isNull());
}

// ---------------------------------------------------------------- textures

void TestBackground::builtInTextures_data() {
    // Each row gives a tile's expected size and bits per pixel. The palette must then hold exactly
    // 2^bits colours: 16 for the 4 bits of leaves, 256 for the 8 bits of the others.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::newRow("leaves") << QStringLiteral("leaves") << QSize(200, 150) << 4;
    QTest::newRow("granite") << QStringLiteral("granite") << QSize(101, 101) << 8;
    QTest::newRow("marble") << QStringLiteral("marble") << QSize(64, 64) << 8;
    QTest::newRow("bricks") << QStringLiteral("bricks") << QSize(61, 61) << 8;
}

void TestBackground::builtInTextures() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, bitsPerPixel);
    const Picture picture = texture(name);
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.bitsPerPixel(), bitsPerPixel);
    QCOMPARE(picture.image().colorCount(), 1 << bitsPerPixel);
    // The tile is converted to a 32-bit format before the seam checks, which run once across
    // columns and once across rows.
    const QImage tile = picture.image().convertToFormat(QImage::Format_RGB32);
    verifySeamless(tile, true);
    verifySeamless(tile, false);
}

// ---------------------------------------------------------------- the chooser

void TestBackground::chooserLayout() {
    MainWindowRun run(*m_env);
    frmHinter* chooser = openChooser(run.window());
    QVERIFY(chooser);
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Background picture"));
    // The chooser has no close box in its title bar and its list is not editable, so only the five
    // listed entries can be chosen.
    QVERIFY(!(chooser->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!chooser->Combo1->isEditable());
    QStringList entries;
    for (int i = 0; i < chooser->Combo1->count(); ++i)
        entries << chooser->Combo1->itemText(i);
    QCOMPARE(entries,
             QStringList({QStringLiteral("<none>"), QStringLiteral("leaves"), QStringLiteral("granite"),
                          QStringLiteral("marble"), QStringLiteral("bricks")}));
    // Closes the chooser through Command2's handler, the button that choose clicks for Cancel.
    chooser->Command2_Click();
}

void TestBackground::choices_data() {
    QTest::addColumn<QStringList>("steps"); // "entry/way"
    // An empty background means the main window must end with no picture; captions is the colour
    // that all four labels must show after the last step.
    QTest::addColumn<QString>("background");
    QTest::addColumn<QColor>("captions");
    // Only an OK changes the background; Cancel and a window-manager close keep the earlier choice
    // and its caption colour. In these rows, leaves is the one tile that turns the captions white.
    QTest::newRow("granite, then Cancel keeps it")
        << QStringList({QStringLiteral("granite/OK"), QStringLiteral("marble/Cancel")})
        << QStringLiteral("granite") << QColor(Qt::black);
    QTest::newRow("granite, then OK on <none> removes it")
        << QStringList({QStringLiteral("granite/OK"), QStringLiteral("<none>/OK")}) << QString()
        << QColor(Qt::black);
    QTest::newRow("leaves turns the captions white")
        << QStringList({QStringLiteral("leaves/OK")}) << QStringLiteral("leaves") << QColor(Qt::white);
    QTest::newRow("bricks after leaves turns them black again")
        << QStringList({QStringLiteral("leaves/OK"), QStringLiteral("bricks/OK")}) << QStringLiteral("bricks")
        << QColor(Qt::black);
    QTest::newRow("<none> after leaves empties the background")
        << QStringList({QStringLiteral("leaves/OK"), QStringLiteral("<none>/OK")}) << QString()
        << QColor(Qt::black);
    QTest::newRow("closed by the window manager, as Cancel")
        << QStringList({QStringLiteral("leaves/OK"), QStringLiteral("bricks/close")})
        << QStringLiteral("leaves") << QColor(Qt::white);
}

void TestBackground::choices() {
    QFETCH(QStringList, steps);
    QFETCH(QString, background);
    QFETCH(QColor, captions);
    MainWindowRun run(*m_env);
    frmMain& window = run.window();
    for (const QString& step : steps) {
        choose(window, step.section(u'/', 0, 0), step.section(u'/', 1));
        if (QTest::currentTestFailed())
            return;
    }
    if (background.isEmpty())
        QVERIFY(window.Bild->picture().isEmpty());
    else
        QCOMPARE(window.Bild->picture().image(), texture(background).image());
    for (const QLabel* label : {window.Label1, window.Label2, window.Label3, window.Label4})
        QCOMPARE(captionColour(label), captions);
    // No scripted dialog may have been recorded along the way.
    QVERIFY(m_dialogs->events.isEmpty());
}

// A new tile repaints the whole area at once, not only where the window is next
// repainted for another reason.
void TestBackground::changeRepaintsTheWholeClientArea() {
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    QWidget* client = window.centralWidget();
    struct PaintRecorder : QObject {
        QRegion repainted;
        // Adds up the region of every paint event the client area receives, and returns false so
        // that each paint still goes through.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                repainted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } recorder;
    // Lets earlier paints finish before recording starts, so the recorded region comes from the
    // new picture.
    QTest::qWait(50);
    client->installEventFilter(&recorder);
    window.Bild->setPicture(texture(QStringLiteral("granite")));
    // Polls until the painted regions together cover the client's whole rectangle.
    QTRY_VERIFY(recorder.repainted.contains(client->rect()));
    // The filter is removed before the chooser steps, so their paints are not recorded.
    client->removeEventFilter(&recorder);

    // Through the chooser: the texture on the bare window, then the grey again.
    const QPoint bare(client->width() - 4, 60);
    const QImage marble = texture(QStringLiteral("marble")).image();
    choose(window, QStringLiteral("marble"), QStringLiteral("OK"));
    QCOMPARE(client->grab().toImage().pixel(bare),
             marble.pixel(bare.x() % marble.width(), bare.y() % marble.height()));
    choose(window, QStringLiteral("<none>"), QStringLiteral("OK"));
    // With no picture, the bare area is the light grey 192, 192, 192.
    QCOMPARE(client->grab().toImage().pixel(bare), qRgb(192, 192, 192));
}

void TestBackground::freshStartHasNoBackground() {
    {
        // The first run lives only in this block, so it has ended before the second starts on the
        // same environment; the leaves chosen there must not carry over.
        MainWindowRun first(*m_env);
        choose(first.window(), QStringLiteral("leaves"), QStringLiteral("OK"));
        QVERIFY(!first.window().Bild->picture().isEmpty());
    }
    MainWindowRun second(*m_env);
    QVERIFY(second.window().Bild->picture().isEmpty());
    for (const QLabel* label :
         {second.window().Label1, second.window().Label2, second.window().Label3, second.window().Label4})
        QCOMPARE(captionColour(label), QColor(Qt::black));
}

// Clicks, keys (F1 would open the help or report it missing) and the close box.
void TestBackground::mainWindowTakesNoInputWhileOpen() {
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    frmHinter* chooser = openChooser(window);
    QVERIFY(chooser);

    // Once the chooser is gone, a click on Command2 ends the run. The right click targets the
    // client area, where the MP menu is checked below, and F1 is checked against the help window.
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    QWidget* client = window.centralWidget();
    QTest::mouseClick(client, Qt::RightButton, {}, QPoint(client->width() - 5, 60));
    QTest::keyClick(&window, Qt::Key_F1);
    QCloseEvent closeBox;
    // Marked spontaneous so the close event passes as one from the window system, like a click on
    // the close box, and delivered straight through notify.
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    QApplication::instance()->notify(&window, &closeBox);
    // A short wait lets any queued reaction to these inputs run before the checks.
    QTest::qWait(20);
    QCOMPARE(run.ends(), 0);
    QVERIFY(!window.MP->isVisible());
    QVERIFY(!HelpWindow::instance());
    QVERIFY(m_dialogs->events.isEmpty());

    // After Cancel, the same click on Command2 ends the run exactly once.
    chooser->Command2_Click();
    QTest::mouseClick(window.Command2, Qt::LeftButton);
    QCOMPARE(run.ends(), 1);
}

// The full-size viewer belongs to the main window, yet it is not disabled with it.
void TestBackground::otherWindowsStayUsable() {
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    // The viewer is loaded for the main window and shown before the chooser opens.
    frmFullSize& viewer = frmFullSize::load(&window);
    viewer.showViewer();
    frmHinter* chooser = openChooser(window);
    QVERIFY(chooser);
    QVERIFY(!window.isEnabled());
    QVERIFY(viewer.isEnabled());
    QVERIFY(viewer.Command1->isEnabled());
    // Leaves by the OK handler with the entry the chooser opened on; both windows must be enabled
    // afterwards.
    chooser->Command1_Click();
    QVERIFY(window.isEnabled());
    QVERIFY(viewer.isEnabled());
    viewer.close();
}

// Generates main for the test class; the moc include is needed because a Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestBackground)
#include "tst_background.moc"
