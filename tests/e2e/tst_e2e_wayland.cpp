// End to end on a Wayland desktop: Weston nested in a private Xvfb, with XWayland.
// Offered both, the program runs as an X11 window of XWayland, centred and unable to
// be maximized; natively on Wayland it survives a maximize and still installs a screen.

#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

// Weston's output, placed at the top left of a larger Xvfb screen: the pointer can
// leave Weston's window, which lets it be put back at a known place (below).
const QSize Output(1024, 720);
const QString ScreenSize = QStringLiteral("1104x800x24");
const QPoint OutsideOutput(1090, 790);
const QString Socket = QStringLiteral("vlm-wayland");
// Weston's panel along the top of the output.
constexpr int PanelHeight = 32;
// The title bar and border Qt draws around a window natively on Wayland.
const QMargins WaylandFrame(3, 30, 3, 3);

// The main window with that frame: as wide as its client area, and higher by the
// menu bar.
bool isFramedMainWindow(QSize size) {
    const QSize client = size.shrunkBy(WaylandFrame);
    return client.width() == MainClientSize.width() && client.height() > MainClientSize.height() &&
           client.height() < MainClientSize.height() + 40;
}

QString missingWestonParts() {
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty() || !QFile::exists(plugin))
        return QStringLiteral("Needs Weston, XWayland and Qt's Wayland plugin (Debian packages weston, "
                              "xwayland and qt6-wayland; scripts/test.sh installs them).");
    return {};
}

// Runs an X11 tool on a display; its output, or nothing when it failed.
std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments, const QString& display) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(ToolTimeoutMs) || process.exitCode() != 0) {
        stopProcess(process);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

int numberAfter(const QByteArray& text, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The box around the pixels of the window grey below Weston's panel: a window of the
// program with the frame Qt draws for it.
QRect greyWindow(const QImage& screen) {
    QRect box;
    for (int y = PanelHeight; y < std::min(screen.height(), Output.height()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < std::min(screen.width(), Output.width()); ++x) {
            if ((line[x] & 0xffffff) == (WindowGrey.rgb() & 0xffffff))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Weston on the session's display, with its Wayland socket in the session's runtime
// folder and XWayland on a display of its own.
class Weston {
public:
    ~Weston() { stopProcess(m_process); }

    QString start(Session& session) {
        const QString log = session.path(QStringLiteral("weston.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), session.display().name());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path(QStringLiteral("runtime")));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(session.path(QStringLiteral("weston.out")));
        m_process.start(QStringLiteral("weston"),
                        {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--xwayland"),
                         QStringLiteral("--no-config"), QStringLiteral("--idle-time=0"),
                         QStringLiteral("--width=%1").arg(Output.width()),
                         QStringLiteral("--height=%1").arg(Output.height()),
                         QStringLiteral("--socket=") + Socket, QStringLiteral("--log=") + log});
        QElapsedTimer timer;
        timer.start();
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        while (timer.elapsed() < StartTimeoutMs && m_process.state() != QProcess::NotRunning) {
            const QRegularExpressionMatch match =
                listening.match(QString::fromUtf8(TestEnvironment::readFile(log)));
            if (match.hasMatch() && QFile::exists(session.path(QStringLiteral("runtime/")) + Socket)) {
                m_xwayland = match.captured(1);
                QTest::qWait(500); // the shell's panel
                return {};
            }
            QTest::qWait(100);
        }
        return QStringLiteral("Weston did not start (see %1)").arg(log);
    }

    QString xwayland() const { return m_xwayland; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QString m_xwayland;
};

} // namespace

class TestE2eWayland : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void bothOfferedRunsThroughXWayland();
    void nativelyOnWaylandSurvivesMaximize();

private:
    QString missingTools() const override;
    bool startWeston(const QList<QPair<QString, QString>>& programEnvironment);
    // Weston follows the X pointer only by its moves, so the pointer leaves Weston's
    // window and comes back in: Weston then takes its position as it stands. It stops
    // a pixel short, so that the click which follows moves it (xdotool waits for that).
    bool pointerTo(QPoint at);
    std::optional<QRect> waitForMainWindow(const QString& what);

    std::unique_ptr<Weston> m_weston;
};

QString TestE2eWayland::missingTools() const {
    const QString missing = TestCase::missingTools();
    return missing.isEmpty() ? missingWestonParts() : missing;
}

// Weston ends with the session's display; it is gone before the session's folder is.
void TestE2eWayland::cleanup() {
    if (m_session)
        m_session->finish(QTest::currentTestFailed());
    m_weston.reset();
    m_session.reset();
}

bool TestE2eWayland::startWeston(const QList<QPair<QString, QString>>& programEnvironment) {
    newSession();
    m_weston = std::make_unique<Weston>();
    if (!m_session->prepareHome() || !m_session->startDisplay(ScreenSize)) {
        qWarning().noquote() << m_session->failure();
        return false;
    }
    if (!TestEnvironment::writeFile(m_session->driveC() + QStringLiteral("/LOGO.SYS"),
                                    Fixtures::screenBmp(1)) ||
        !QDir(m_session->driveC()).mkpath(QStringLiteral("WINDOWS")))
        return false;
    const QString westonError = m_weston->start(*m_session);
    if (!westonError.isEmpty()) {
        qWarning().noquote() << westonError;
        return false;
    }
    QList<QPair<QString, QString>> environment{{QStringLiteral("WAYLAND_DISPLAY"), Socket},
                                               {QStringLiteral("DISPLAY"), m_weston->xwayland()}};
    environment << programEnvironment;
    if (!m_session->startProgram(environment)) {
        qWarning().noquote() << m_session->failure();
        return false;
    }
    return true;
}

bool TestE2eWayland::pointerTo(QPoint at) {
    return m_session->display()
        .xdotool({QStringLiteral("mousemove"), QString::number(OutsideOutput.x()),
                  QString::number(OutsideOutput.y()), QStringLiteral("sleep"), QStringLiteral("0.1"),
                  QStringLiteral("mousemove"), QString::number(at.x() - 1), QString::number(at.y() - 1),
                  QStringLiteral("sleep"), QStringLiteral("0.1")})
        .has_value();
}

std::optional<QRect> TestE2eWayland::waitForMainWindow(const QString& what) {
    std::optional<QRect> found;
    if (!m_session->waitUntil(what, StartTimeoutMs, [&] {
            const QRect box = greyWindow(m_session->display().grab());
            if (isFramedMainWindow(box.size()))
                found = box;
            return found.has_value();
        }))
        return std::nullopt;
    return found;
}

void TestE2eWayland::bothOfferedRunsThroughXWayland() {
    QVERIFY(startWeston({}));
    Session& session = *m_session;
    const QString xwayland = m_weston->xwayland();
    QByteArray info;
    QString windowId;
    if (!session.waitUntil(QStringLiteral("the main window on XWayland"), StartTimeoutMs, [&] {
            const auto found = runTool(QStringLiteral("xdotool"),
                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Vanu Logo Manager$")},
                                       xwayland);
            const QList<QByteArray> windows = found ? found->split('\n') : QList<QByteArray>();
            for (const QByteArray& window : windows) {
                const auto wininfo =
                    runTool(QStringLiteral("xwininfo"),
                            {QStringLiteral("-id"), QString::fromLatin1(window.trimmed())}, xwayland);
                if (wininfo && numberAfter(*wininfo, QStringLiteral("Width:")) == MainClientSize.width() &&
                    numberAfter(*wininfo, QStringLiteral("Height:")) > MainClientSize.height()) {
                    windowId = QString::fromLatin1(window.trimmed());
                    info = *wininfo + runTool(QStringLiteral("xprop"),
                                              {QStringLiteral("-id"), QString::fromLatin1(window.trimmed())},
                                              xwayland)
                                          .value_or(QByteArray());
                    return true;
                }
            }
            return false;
        }))
        QFAIL(qPrintable(session.failure()));

    // Centred on Weston's output, once the window system has framed it. The window was
    // centred before the frame was known, so its own area stands off by up to half the
    // frame.
    QRect window;
    const auto centred = [&] {
        const auto wininfo = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId}, xwayland);
        if (!wininfo)
            return false;
        window = QRect(numberAfter(*wininfo, QStringLiteral("Absolute upper-left X:")),
                       numberAfter(*wininfo, QStringLiteral("Absolute upper-left Y:")),
                       numberAfter(*wininfo, QStringLiteral("Width:")),
                       numberAfter(*wininfo, QStringLiteral("Height:")));
        const QPoint offCentre = window.center() - QRect(QPoint(0, 0), Output).center();
        return std::abs(offCentre.x()) <= 12 && std::abs(offCentre.y()) <= 32;
    };
    if (!session.waitUntil(QStringLiteral("the main window to be centred"), StepTimeoutMs, centred))
        QFAIL(qPrintable(QStringLiteral("the window stands at %1,%2, %3 x %4")
                             .arg(window.x())
                             .arg(window.y())
                             .arg(window.width())
                             .arg(window.height())));
    // Not resizable, not maximizable: minimum and maximum size alike, and no maximize
    // function or button in the Motif hints.
    QCOMPARE(numberAfter(info, QStringLiteral("program specified minimum size:")), MainClientSize.width());
    QCOMPARE(numberAfter(info, QStringLiteral("program specified maximum size:")), MainClientSize.width());
    const QRegularExpressionMatch motif =
        QRegularExpression(
            QStringLiteral(
                "_MOTIF_WM_HINTS\\(_MOTIF_WM_HINTS\\) = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(QString::fromLatin1(info));
    QVERIFY2(motif.hasMatch(), info.constData());
    QCOMPARE(motif.captured(2).toUInt(nullptr, 16) & 0x10, 0u); // MWM_FUNC_MAXIMIZE
    QCOMPARE(motif.captured(3).toUInt(nullptr, 16) & 0x40, 0u); // MWM_DECOR_MAXIMIZE
}

void TestE2eWayland::nativelyOnWaylandSurvivesMaximize() {
    QVERIFY(startWeston({{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")},
                         {QStringLiteral("DISPLAY"), QString()}}));
    Session& session = *m_session;
    std::optional<QRect> window = waitForMainWindow(QStringLiteral("the main window"));
    if (!window)
        QFAIL(qPrintable(session.failure()));
    const QRect placed = *window;

    // Weston's own maximize (Super+Shift+M), then the title bar's maximize button:
    // each time the window comes back where it was, at its own size.
    QVERIFY(pointerTo(placed.center()));
    QVERIFY(session.key(QStringLiteral("super+shift+m")));
    const QPoint maximizeButton(placed.right() - 39, placed.top() + 15);
    for (const QString& request : {QStringLiteral("Super+Shift+M"), QStringLiteral("the maximize button")}) {
        if (request != QLatin1String("Super+Shift+M")) {
            QVERIFY(pointerTo(maximizeButton));
            QVERIFY(session.click(maximizeButton));
        }
        QTest::qWait(1000);
        window = waitForMainWindow(QStringLiteral("the main window back after ") + request);
        if (!window)
            QFAIL(qPrintable(session.failure()));
        QCOMPARE(window->topLeft(), placed.topLeft());
    }

    // The typical run: VanuBoot.bmp into the preview, dragged onto the startup slot,
    // "Save and exit", and the hint closed with Return.
    const QPoint client(placed.left() + WaylandFrame.left(),
                        placed.bottom() + 1 - WaylandFrame.bottom() - MainClientSize.height());
    const QRect tree = TV1.on(client);
    const QPoint firstRow(tree.left() + tree.width() / 2, tree.top() + 8);
    QVERIFY(pointerTo(firstRow));
    QVERIFY(session.click(firstRow, 2));
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    const auto previewShowsAPicture = [&] {
        const int grey = countPixels(session.display().grab(), preview, [](QRgb pixel) {
            return (pixel & 0xffffff) == (WindowGrey.rgb() & 0xffffff);
        });
        return grey < preview.width() * preview.height() / 2;
    };
    // The rows below the expanded category: the first of them is VanuBoot.bmp.
    for (int y = firstRow.y() + 12; y < firstRow.y() + 40 && !previewShowsAPicture(); y += 4) {
        QVERIFY(session.click(QPoint(firstRow.x(), y)));
        QTest::qWait(300);
    }
    if (!session.waitUntil(QStringLiteral("the preview to show a standard screen"), StepTimeoutMs,
                           previewShowsAPicture))
        QFAIL(qPrintable(session.failure()));

    // The right button pops the preview's menu up at the pointer; Escape closes it.
    const QPoint onPreview = CurrentPicture.centreOn(client);
    const QRect besidePointer(onPreview + QPoint(4, 4), QSize(80, 60));
    const QImage beforePopup = session.display().grab();
    QVERIFY(session.click(onPreview, 1, 3));
    if (!session.waitUntil(QStringLiteral("the preview's popup at the pointer"), StepTimeoutMs, [&] {
            return shareChanged(beforePopup, session.display().grab(), besidePointer) > 0.3;
        }))
        QFAIL(qPrintable(session.failure()));
    QVERIFY(session.key(QStringLiteral("Escape")));
    QTest::qWait(500);

    const QRect startSlot = Startlogo.on(client).adjusted(2, 2, -2, -2);
    const QImage beforeDrop = session.display().grab();
    QVERIFY(pointerTo(onPreview));
    QVERIFY(session.drag(onPreview, Startlogo.centreOn(client)));
    if (!session.waitUntil(
            QStringLiteral("the startup slot to show the dropped picture"), StepTimeoutMs,
            [&] { return shareChanged(beforeDrop, session.display().grab(), startSlot) > 0.5; }))
        QFAIL(qPrintable(session.failure()));

    QVERIFY(session.click(SaveAndExit.centreOn(client)));
    // The hint is the one window left to close; its OK button is the default.
    QElapsedTimer timer;
    timer.start();
    while (session.program().state() == QProcess::Running && timer.elapsed() < StepTimeoutMs) {
        QTest::qWait(1000);
        session.key(QStringLiteral("Return"));
    }
    QVERIFY2(session.waitForCleanExit(QStringLiteral("the hint")), qPrintable(session.failure()));

    const PictureLoad installed =
        PictureFile::load(findInFolder(session.driveC(), QStringLiteral("logo.sys")));
    const PictureLoad vanuBoot = PictureFile::load(session.binaryDir() + QStringLiteral("/VanuBoot.bmp"));
    QVERIFY(installed.ok());
    QVERIFY(vanuBoot.ok());
    QCOMPARE(installed.picture.image(), vanuBoot.picture.image());
}

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
