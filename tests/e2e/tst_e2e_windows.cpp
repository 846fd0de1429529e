// End to end, how the program's windows meet on a real X display: under a window
// manager (openbox) they are centred by their outer size, frame included; and a drag
// never drops onto a slot through another window that covers it.

#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

const QString WindowManager = QStringLiteral("openbox");
const QSize InstallClientSize = Twips::size(3132, 1104);
const QSize AboutClientSize = Twips::size(6396, 4116);
// The full-size viewer's OK button: 1212 x 372 twips, 120 twips above its bottom edge.
const QSize ViewerButtonSize = Twips::size(1212, 372);
const int ViewerMargin = Twips::toPixels(120);
// A window is placed again within milliseconds of being framed.
constexpr int SettleTimeoutMs = 3000;

bool isMainWindowSize(QSize size) {
    return size.width() == MainClientSize.width() && size.height() > MainClientSize.height();
}

// How far the centre of a rectangle lies from that of a reference, in pixels.
QPointF offCentre(const QRect& outer, const QRect& reference) {
    const auto centre = [](const QRect& rect) {
        return QPointF(rect.left() + rect.width() / 2.0, rect.top() + rect.height() / 2.0);
    };
    return centre(outer) - centre(reference);
}

// Whole pixels cannot centre an odd difference of sizes exactly.
bool isCentredOn(const QRect& outer, const QRect& reference) {
    const QPointF off = offCentre(outer, reference);
    return !outer.isEmpty() && qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
}

QString describe(const QString& what, const QRect& outer, const QRect& reference) {
    const QPointF off = offCentre(outer, reference);
    return QStringLiteral("%1: outer %2,%3 %4x%5 on %6,%7 %8x%9 is off centre by %10,%11")
        .arg(what)
        .arg(outer.left())
        .arg(outer.top())
        .arg(outer.width())
        .arg(outer.height())
        .arg(reference.left())
        .arg(reference.top())
        .arg(reference.width())
        .arg(reference.height())
        .arg(off.x())
        .arg(off.y());
}

} // namespace

class TestE2eWindows : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void windowsAreCentredByTheirFrames();
    void dropDoesNotGoThroughAWindowOnTop();
    void aboutBoxKeepsTheKeyboard_data();
    void aboutBoxKeepsTheKeyboard();
    void findWindowComesBackFromMinimised();

private:
    QString missingTools() const override;
    // Starts the program, under the window manager or without one; its main window's
    // client origin.
    std::optional<QPoint> startProgram(bool withWindowManager);
    // Waits until the window's frame is centred on the reference; fails the test if
    // the window has no frame or is not centred.
    void verifyCentred(const QString& what, quint32 window, const std::function<QRect()>& reference);
    // Waits for a visible window of that title; its X id.
    std::optional<quint32> waitForWindowId(const QString& title);
    bool waitForNoWindow(const QString& title);
};

QString TestE2eWindows::missingTools() const {
    const QString missing = TestCase::missingTools();
    if (missing.isEmpty() && QStandardPaths::findExecutable(WindowManager).isEmpty())
        return QStringLiteral("Needs openbox on PATH (Debian package openbox; scripts/test.sh installs it).");
    return missing;
}

std::optional<QPoint> TestE2eWindows::startProgram(bool withWindowManager) {
    Session& session = *m_session;
    if (!session.prepareHome() || !QDir(session.driveC()).mkpath(QStringLiteral("WINDOWS")))
        return std::nullopt;
    TestEnvironment::writeFile(session.driveC() + QStringLiteral("/LOGO.SYS"), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(session.driveC() + QStringLiteral("/WINDOWS/LOGOW.SYS"),
                               Fixtures::screenBmp(2));
    if (withWindowManager)
        session.useWindowManager(WindowManager, {QStringLiteral("--sm-disable")});
    if (!session.start())
        return std::nullopt;
    return session.waitForMainWindow();
}

void TestE2eWindows::verifyCentred(const QString& what, quint32 window,
                                   const std::function<QRect()>& reference) {
    Session& session = *m_session;
    QRect outer;
    const bool centred = session.waitUntil(what + QStringLiteral(" to be centred"), SettleTimeoutMs, [&] {
        outer = session.display().outerGeometry(window).value_or(QRect());
        return isCentredOn(outer, reference());
    });
    const std::optional<QRect> own = session.display().windowGeometry(window);
    QVERIFY(own);
    QVERIFY2(outer.height() > own->height() && outer.contains(*own),
             qPrintable(what + QStringLiteral(" has no frame of the window manager")));
    QVERIFY2(centred, qPrintable(describe(what, outer, reference())));
}

void TestE2eWindows::windowsAreCentredByTheirFrames() {
    Session& session = newSession();
    const std::optional<QPoint> client = startProgram(true);
    QVERIFY2(client, qPrintable(session.failure()));
    const std::optional<quint32> main =
        session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"), isMainWindowSize);
    QVERIFY(main);
    const QRect screen(QPoint(0, 0), session.display().grab().size());
    verifyCentred(QStringLiteral("the main window"), *main, [&] { return screen; });
    if (QTest::currentTestFailed())
        return;

    // The About box is centred on the screen, not on the main window.
    QVERIFY(session.key(QStringLiteral("alt+h")));
    QVERIFY(session.key(QStringLiteral("u")));
    std::optional<quint32> about;
    QVERIFY2(session.waitUntil(QStringLiteral("the window \"Info\""), StepTimeoutMs,
                               [&] {
                                   about = session.visibleWindowId(QStringLiteral("^Info$"), [](QSize size) {
                                       return size == AboutClientSize;
                                   });
                                   return about.has_value();
                               }),
             qPrintable(session.failure()));
    verifyCentred(QStringLiteral("the About box"), *about, [&] { return screen; });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(session.key(QStringLiteral("Return")));
    QVERIFY2(session.waitUntil(QStringLiteral("the About box to close"), StepTimeoutMs,
                               [&] {
                                   return !session.visibleWindowId(QStringLiteral("^Info$"),
                                                                   [](QSize) { return true; });
                               }),
             qPrintable(session.failure()));

    // A left press on a slot counts as a change, so "Save and exit" installs.
    QVERIFY(session.click(Startlogo.centreOn(*client)));
    QVERIFY(session.click(SaveAndExit.centreOn(*client)));
    std::optional<quint32> install;
    QVERIFY2(session.waitUntil(QStringLiteral("the window \"Installing...\""), StepTimeoutMs,
                               [&] {
                                   install = session.visibleWindowId(
                                       QStringLiteral("^Installing\\.\\.\\.$"),
                                       [](QSize size) { return size == InstallClientSize; });
                                   return install.has_value();
                               }),
             qPrintable(session.failure()));
    verifyCentred(QStringLiteral("the install window"), *install,
                  [&] { return session.display().outerGeometry(*main).value_or(QRect()); });
}

// The viewer opens over the startup slot; a drag released there drops nothing, and
// the same drag once the viewer is closed drops the picture. Without a window manager
// the press on the main window does not raise it over the viewer.
void TestE2eWindows::dropDoesNotGoThroughAWindowOnTop() {
    Session& session = newSession();
    const std::optional<QPoint> client = startProgram(false);
    QVERIFY2(client, qPrintable(session.failure()));
    const QRect startSlot = Startlogo.on(*client).adjusted(2, 2, -2, -2);
    QImage before;
    QVERIFY2(session.waitUntil(QStringLiteral("the startup slot to show its screen"), StepTimeoutMs,
                               [&] {
                                   before = session.display().grab();
                                   return countPixels(before, startSlot, [](QRgb pixel) {
                                              return pixel == WindowGrey.rgb();
                                          }) < startSlot.width() * startSlot.height() / 2;
                               }),
             qPrintable(session.failure()));

    const QPoint from = WaitForShutdown.centreOn(*client);
    const QPoint to = Startlogo.centreOn(*client);
    // Beside the drag's start: a move to where the pointer already is would wait.
    QVERIFY(session.click(from + QPoint(10, 10), 2));
    std::optional<quint32> viewer;
    QVERIFY2(session.waitUntil(QStringLiteral("the window \"Full size\""), StepTimeoutMs,
                               [&] {
                                   viewer = session.visibleWindowId(QStringLiteral("^Full size$"),
                                                                    [](QSize) { return true; });
                                   return viewer.has_value();
                               }),
             qPrintable(session.failure()));
    const QRect viewerOuter = session.display().outerGeometry(*viewer).value_or(QRect());
    QVERIFY2(viewerOuter.contains(to) && !viewerOuter.contains(from),
             "the viewer must cover the startup slot and leave the wait slot free");

    QVERIFY(session.drag(from, to));
    const QRect viewerClient = session.display().windowGeometry(*viewer).value_or(QRect());
    const QPoint ok(viewerClient.center().x(),
                    viewerClient.bottom() + 1 - ViewerMargin - ViewerButtonSize.height() / 2);
    QVERIFY(session.click(ok));
    QVERIFY2(session.waitUntil(QStringLiteral("the viewer to close"), StepTimeoutMs,
                               [&] {
                                   return !session.visibleWindowId(QStringLiteral("^Full size$"),
                                                                   [](QSize) { return true; });
                               }),
             qPrintable(session.failure()));
    QVERIFY2(
        session.waitUntil(QStringLiteral("the startup slot to show its own screen again"), SettleTimeoutMs,
                          [&] { return shareChanged(before, session.display().grab(), startSlot) < 0.01; }),
        "the drop went through the viewer onto the startup slot");

    QVERIFY(session.drag(from, to));
    QVERIFY2(
        session.waitUntil(QStringLiteral("the startup slot to show the dropped picture"), StepTimeoutMs,
                          [&] { return shareChanged(before, session.display().grab(), startSlot) > 0.5; }),
        qPrintable(session.failure()));
}

std::optional<quint32> TestE2eWindows::waitForWindowId(const QString& title) {
    Session& session = *m_session;
    std::optional<quint32> id;
    session.waitUntil(QStringLiteral("the window ") + title, StepTimeoutMs, [&] {
        id = session.visibleWindowId(title, [](QSize) { return true; });
        return id.has_value();
    });
    return id;
}

bool TestE2eWindows::waitForNoWindow(const QString& title) {
    Session& session = *m_session;
    return session.waitUntil(QStringLiteral("no window ") + title, StepTimeoutMs,
                             [&] { return !session.visibleWindowId(title, [](QSize) { return true; }); });
}

// A click into the main window while the About box is open: some window managers give
// it the focus although the box blocks it (xdotool windowfocus does what they do).
// The box keeps the keyboard all the same, also after a click on its own title, and
// its keys close it.
void TestE2eWindows::aboutBoxKeepsTheKeyboard_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("clickTitle");
    QTest::newRow("Escape") << "Escape" << false;
    QTest::newRow("Return") << "Return" << false;
    QTest::newRow("Tab, then Return, after a click on its title") << "Tab Return" << true;
}

void TestE2eWindows::aboutBoxKeepsTheKeyboard() {
    QFETCH(QString, keys);
    QFETCH(bool, clickTitle);
    Session& session = newSession();
    const std::optional<QPoint> client = startProgram(true);
    QVERIFY2(client, qPrintable(session.failure()));
    const std::optional<quint32> main =
        session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"), isMainWindowSize);
    QVERIFY(main);
    QVERIFY(session.key(QStringLiteral("alt+h")));
    QVERIFY(session.key(QStringLiteral("u")));
    const std::optional<quint32> about = waitForWindowId(QStringLiteral("^Info$"));
    QVERIFY2(about, qPrintable(session.failure()));

    QVERIFY(session.click(TV1.centreOn(*client)));
    QVERIFY(session.display().xdotool({QStringLiteral("windowfocus"), QString::number(*main)}));
    QTest::qWait(300);
    if (clickTitle) {
        const QRect own = session.display().windowGeometry(*about).value_or(QRect());
        const QRect outer = session.display().outerGeometry(*about).value_or(QRect());
        QVERIFY2(outer.top() < own.top(), "the About box has no title bar");
        QVERIFY(session.click(QPoint(own.center().x(), (outer.top() + own.top()) / 2)));
        QTest::qWait(300);
    }
    for (const QString& key : keys.split(u' ')) {
        QVERIFY(session.key(key));
        QTest::qWait(100);
    }
    QVERIFY2(waitForNoWindow(QStringLiteral("^Info$")), "the About box did not take the keys");
}

// Ctrl+F brings the find window forward, also when the user has minimised it.
void TestE2eWindows::findWindowComesBackFromMinimised() {
    Session& session = newSession();
    const std::optional<QPoint> client = startProgram(true);
    QVERIFY2(client, qPrintable(session.failure()));
    QVERIFY(session.key(QStringLiteral("ctrl+f")));
    const std::optional<quint32> find = waitForWindowId(QStringLiteral("^Find images$"));
    QVERIFY2(find, qPrintable(session.failure()));
    QVERIFY(session.display().xdotool({QStringLiteral("windowminimize"), QString::number(*find)}));
    QVERIFY2(waitForNoWindow(QStringLiteral("^Find images$")), qPrintable(session.failure()));

    QVERIFY(session.click(TV1.centreOn(*client)));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("ctrl+f")));
    QVERIFY2(waitForWindowId(QStringLiteral("^Find images$")), "the minimised find window stayed minimised");
}

QTEST_GUILESS_MAIN(TestE2eWindows)
#include "tst_e2e_windows.moc"
