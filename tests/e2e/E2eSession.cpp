/*
 * Runs the real program on an Xvfb display of its own, drives it with xdotool and inspects it
 * through screenshots and window geometry. PrivateDisplay owns the Xvfb process and an xcb
 * connection; the connection serves screen grabs, window rectangles and window-manager detection,
 * while each input or window search runs a short xdotool child process. Session owns a temporary
 * folder that serves as HOME, as the XDG folders and as drive C:. It starts the display, then the
 * optional window manager, then the program, and keeps the reason for the last failure in
 * m_failure. The order of calls is prepareHome, then start (or startDisplay then startProgram),
 * then the waits and input, and finish last. The input and window methods dereference m_display,
 * so they need a started display.
 */
#include "E2eSession.h"

#include "TestEnvironment.h"
#include "app/SettingsStore.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace E2e {

// A pixel counts as text when it is dark in every channel: black (0,0,0) counts, while WindowGrey
// (192,192,192) does not.
bool isText(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Only an exact match counts. QColor::rgb() carries an opaque alpha, which matches the pixels of
// the Format_RGB32 image that grab() returns.
bool isWindowGrey(QRgb pixel) {
    return pixel == WindowGrey.rgb();
}

// For example, navy (0,0,128) counts: its blue is at least 96, and its red and green are below 64.
bool isSelection(QRgb pixel) {
    return qBlue(pixel) >= 96 && qRed(pixel) < 64 && qGreen(pixel) < 64;
}

int countPixels(const QImage& screen, const QRect& area, const std::function<bool(QRgb)>& matches) {
    int count = 0;
    // The area is clipped to the screen, so any part outside it counts nothing, and a null screen
    // gives 0.
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += matches(screen.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

double shareChanged(const QImage& before, const QImage& after, const QRect& area) {
    // Screens of different sizes, or an empty area, give 0, which reads as no change. Otherwise,
    // if 25 of 100 pixels differ, the result is 0.25.
    if (before.size() != after.size() || area.isEmpty())
        return 0;
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    return static_cast<double>(differing) / (area.width() * area.height());
}

QString findInFolder(const QString& folder, const QString& name) {
    // Only files are considered, hidden and system ones included. The first case-insensitive match
    // in entryList order wins, and an empty string means there is none.
    const QStringList matches = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : matches) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return {};
}

int countInFolder(const QString& folder, const QString& name) {
    int count = 0;
    // All entries count, folders included. Names that differ only in case are each counted, so
    // LOGO.SYS next to logo.sys gives 2.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        count += entry.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    // The process first gets terminate() and up to 3 s to end. Only after that is it killed, with
    // another 3 s wait, so a call can take about 6 s.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// ---------------------------------------------------------------- PrivateDisplay

PrivateDisplay::~PrivateDisplay() {
    // stop() also copes with a display that never started: a null connection is skipped, and
    // stopProcess returns at once for a process that is not running.
    stop();
}

QString PrivateDisplay::start(const QString& xvfb, const QString& xdotool, const QString& logFile,
                              const QString& screenSize) {
    m_xdotool = xdotool;
    m_xvfb.setProgram(xvfb);
    // With -displayfd 1, Xvfb picks a free display number and writes it to its standard output,
    // which the loop below reads. With -nolisten tcp it takes local connections only.
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), screenSize, QStringLiteral("-dpi"), QStringLiteral("96"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Standard error goes to the log file that the error messages below point to.
    m_xvfb.setStandardErrorFile(logFile);
    m_xvfb.start();
    if (!m_xvfb.waitForStarted(ToolTimeoutMs))
        return QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString();
    // Xvfb writes the display number once it accepts connections.
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The loop ends at the first newline, when StartTimeoutMs has passed, or when Xvfb exits. Each
    // wait lasts at most 200 ms.
    while (!number.contains('\n') && timer.elapsed() < StartTimeoutMs &&
           m_xvfb.state() == QProcess::Running) {
        m_xvfb.waitForReadyRead(200);
        number += m_xvfb.readAllStandardOutput();
    }
    bool ok = false;
    // For example, output "3\n" gives display 3 and the name ":3". Anything that is not a number
    // fails here.
    const int display = number.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Xvfb gave no display number (see %1)").arg(logFile);
    m_name = u':' + QString::number(display);
    // xcb_connect returns a connection object even when it fails, so the error must be asked for
    // separately. A failed connection stays in m_connection, and stop() disconnects it.
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return QStringLiteral("cannot connect to ") + m_name;
    return {};
}

void PrivateDisplay::stop() {
    if (m_connection)
        xcb_disconnect(m_connection);
    // Nulling the pointer makes a second stop(), as from the destructor after finish(), leave the
    // connection alone.
    m_connection = nullptr;
    stopProcess(m_xvfb);
}

std::optional<QByteArray> PrivateDisplay::xdotool(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only DISPLAY is changed, so that xdotool talks to this server; the rest of the caller's
    // environment is passed on.
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(m_xdotool, arguments);
    // A hung xdotool is stopped and counts as a failure.
    if (!process.waitForFinished(ToolTimeoutMs)) {
        stopProcess(process);
        return std::nullopt;
    }
    // Any non-zero exit code fails, and so does a crash. The callers then get nothing rather than
    // empty output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QImage PrivateDisplay::grab() const {
    if (!m_connection)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // The copy below takes 32-bit pixels in the machine's byte order.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    // Only the first screen of the server is read.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
    // The check needs depth 24 at 4 bytes per pixel, and enough data for the whole screen:
    // 1024x768 needs 3,145,728 bytes.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) < static_cast<int>(width * height * 4))
        return {};
    const uint8_t* data = xcb_get_image_data(reply.get());
    QImage image(width, height, QImage::Format_RGB32);
    // The reply's rows are taken as width*4 bytes apart and copied into each scanLine(). Their
    // byte order is BGRX, which is the RGB32 layout on an LSB-first server.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + static_cast<qsizetype>(y) * width * 4, width * 4);
    return image;
}

std::optional<QRect> PrivateDisplay::windowGeometry(quint32 window) const {
    if (!m_connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Two requests are needed: get_geometry for the size, and translate_coordinates for the
    // position on the root. The result comes only when both replies arrive.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(m_connection,
                                        xcb_translate_coordinates(m_connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin)
        return std::nullopt;
    // The rectangle is the window's inside: its own border and any frame are left out.
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<QRect> PrivateDisplay::outerGeometry(quint32 window) const {
    if (!m_connection)
        return std::nullopt;
    xcb_window_t outer = window;
    // The walk climbs the parents until the parent is the root. Under a window manager the window
    // found is the frame; without one it is the window itself.
    for (;;) {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, outer), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        // A query on the root itself reports no parent, which also ends the walk.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, outer), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    // The geometry's x and y are relative to the parent, here the root, and mark the outer corner.
    // Its width and height exclude the border, so the border is added on both sides: 300 wide with
    // a 1-pixel border gives 302.
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

bool PrivateDisplay::hasWindowManager() const {
    if (!m_connection)
        return false;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // With only_if_exists set to 1, the atom is NONE until some client has interned it. The sizeof
    // - 1 leaves out the terminating zero.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // Exactly 4 bytes means one window id was set; whether that window still exists is not
    // checked.
    return property && property->type == XCB_ATOM_WINDOW &&
           xcb_get_property_value_length(property.get()) == 4;
}

// ---------------------------------------------------------------- Session

Session::Session()
    : m_xvfb(QStandardPaths::findExecutable(QStringLiteral("Xvfb"))),
      m_xdotool(QStandardPaths::findExecutable(QStringLiteral("xdotool"))),
      m_binaryDir(QStringLiteral(VLM_BINARY_DIR)) {}

Session::~Session() {
    // The destructor passes false. The folder is therefore removed, unless an earlier finish(true)
    // has already turned off autoRemove.
    finish(false);
}

QString Session::missingTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("Needs Xvfb and xdotool on PATH (Debian packages xvfb and xdotool; "
                              "scripts/test.sh installs them).");
    return {};
}

bool Session::prepareHome() {
    // QTemporaryDir is invalid when the folder could not be created.
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return false;
    }
    // With useCommand() set, the build folder's program is not needed. For this check to see it,
    // useCommand() must be called before prepareHome().
    if (m_command.isEmpty() && !QFile::exists(m_binaryDir + QStringLiteral("/vanu-logo-manager"))) {
        m_failure = QStringLiteral("no program at ") + m_binaryDir;
        return false;
    }
    QDir root(m_dir.path());
    for (const char* folder : {"home", "config", "data", "runtime", "drive_c"}) {
        if (!root.mkpath(QLatin1String(folder))) {
            m_failure = QStringLiteral("cannot make ") + QLatin1String(folder);
            return false;
        }
    }
    // The runtime folder is limited to its owner (0700), as an XDG runtime folder must be. The
    // result of setting this is not checked.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString dosDevices = path(QStringLiteral("config/vanu-logo-manager/dosdevices"));
    // The symbolic links map c: to drive_c and z: to the host's root. QFile::link fails when the
    // link already exists, so this runs once per session.
    if (!root.mkpath(dosDevices) || !QFile::link(driveC(), dosDevices + QStringLiteral("/c:")) ||
        !QFile::link(QStringLiteral("/"), dosDevices + QStringLiteral("/z:"))) {
        m_failure = QStringLiteral("cannot make the drive map");
        return false;
    }
    return true;
}

QProcessEnvironment Session::programEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the caller's desktop may steer the program elsewhere or change its look.
    for (const char* name :
         {"QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
          "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "WAYLAND_DISPLAY",
          "XDG_SESSION_TYPE", "XAUTHORITY", "SESSION_MANAGER"})
        environment.remove(QLatin1String(name));
    // No session bus: the program needs none, and none may be started for it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + path(QStringLiteral("runtime/bus")));
    // DISPLAY is set only once a display exists. startWindowManager() runs after startDisplay()
    // has created it, so the window manager gets it too.
    if (m_display)
        environment.insert(QStringLiteral("DISPLAY"), m_display->name());
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    return environment;
}

bool Session::start(const QList<QPair<QString, QString>>& extraEnvironment) {
    // Thanks to short-circuiting, the program is not started when the display fails.
    return startDisplay() && startProgram(extraEnvironment);
}

bool Session::startDisplay(const QString& screenSize) {
    // Each call makes a fresh display. Replacing the old one destroys it and stops its Xvfb.
    m_display = std::make_unique<PrivateDisplay>();
    const QString displayError =
        m_display->start(m_xvfb, m_xdotool, path(QStringLiteral("xvfb.log")), screenSize);
    if (!displayError.isEmpty()) {
        m_failure = displayError;
        return false;
    }
    // A null grab means the screen cannot be read, for example when the byte order is not
    // LSB-first or the depth is not 24.
    if (m_display->grab().isNull()) {
        m_failure = QStringLiteral("cannot read the screen of the private display (24-bit pixels expected)");
        return false;
    }
    // The window manager runs before the program, so the program's windows are framed from their
    // first appearance.
    if (!m_windowManager.isEmpty() && !startWindowManager())
        return false;
    return true;
}

bool Session::startProgram(const QList<QPair<QString, QString>>& extraEnvironment) {
    QProcessEnvironment environment = programEnvironment();
    // Entries are applied after programEnvironment(). For example, {"LANG", ""} removes LANG, and
    // a non-empty value replaces any earlier one.
    for (const auto& [name, value] : extraEnvironment) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    if (m_command.isEmpty()) {
        m_program.setProgram(m_binaryDir + QStringLiteral("/vanu-logo-manager"));
        m_program.setWorkingDirectory(m_binaryDir);
    } else {
        m_program.setProgram(m_command);
        m_program.setArguments(m_commandArguments);
        m_program.setWorkingDirectory(m_commandFolder);
    }
    m_program.setProcessEnvironment(environment);
    // Output and errors both go to program.log, which finish(true) prints.
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(path(QStringLiteral("program.log")));
    m_program.start();
    if (!m_program.waitForStarted(ToolTimeoutMs)) {
        m_failure = m_program.errorString();
        return false;
    }
    return true;
}

void Session::useCommand(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory) {
    m_command = program;
    m_commandArguments = arguments;
    m_commandFolder = workingDirectory;
}

void Session::useWindowManager(const QString& program, const QStringList& arguments) {
    m_windowManager = program;
    m_windowManagerArguments = arguments;
}

bool Session::startWindowManager() {
    // The name is looked up on PATH. When it is not found the program is empty, and waitForStarted
    // fails below.
    m_windowManagerProcess.setProgram(QStandardPaths::findExecutable(m_windowManager));
    m_windowManagerProcess.setArguments(m_windowManagerArguments);
    m_windowManagerProcess.setProcessEnvironment(programEnvironment());
    m_windowManagerProcess.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManagerProcess.setStandardOutputFile(path(QStringLiteral("windowmanager.log")));
    m_windowManagerProcess.start();
    if (!m_windowManagerProcess.waitForStarted(ToolTimeoutMs)) {
        m_failure =
            m_windowManager + QStringLiteral(" did not start: ") + m_windowManagerProcess.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms for _NET_SUPPORTING_WM_CHECK on the root. It fails early if the window
    // manager exits, or after StartTimeoutMs.
    while (!m_display->hasWindowManager()) {
        if (m_windowManagerProcess.state() == QProcess::NotRunning || timer.elapsed() > StartTimeoutMs) {
            m_failure = m_windowManager + QStringLiteral(" did not take the screen (see windowmanager.log)");
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

void Session::finish(bool failed) {
    // The program stops first, then the window manager, and only then the X server they both use.
    stopProcess(m_program);
    stopProcess(m_windowManagerProcess);
    if (m_display)
        m_display->stop();
    m_display.reset();
    // Only the first failing call keeps the folder and prints the log. After that autoRemove is
    // false, so later calls, such as the destructor's, skip this.
    if (failed && m_dir.autoRemove()) {
        m_dir.setAutoRemove(false);
        qInfo().noquote() << "Kept for a look (program.log, xvfb.log, screenshots):" << m_dir.path();
        const QByteArray log = TestEnvironment::readFile(path(QStringLiteral("program.log")));
        if (!log.isEmpty())
            qInfo().noquote() << "Program output:\n" << log;
    }
}

bool Session::waitForCleanExit(const QString& step) {
    // A running program gets up to StepTimeoutMs to end. A screenshot records what it still shows.
    if (m_program.state() != QProcess::NotRunning && !m_program.waitForFinished(StepTimeoutMs)) {
        saveScreenshot(QStringLiteral("still-running"));
        m_failure = QStringLiteral("the program did not end after ") + step;
        return false;
    }
    // A crash or any non-zero exit code counts as a failure.
    if (m_program.exitStatus() != QProcess::NormalExit || m_program.exitCode() != 0) {
        m_failure = QStringLiteral("the program ended with exit code %1 after %2")
                        .arg(m_program.exitCode())
                        .arg(step);
        return false;
    }
    return true;
}

void Session::saveScreenshot(const QString& name) {
    const QString file = path(name + QStringLiteral(".png"));
    // Without a display, or when the screen cannot be read, nothing is saved and nothing is
    // logged.
    if (m_display && m_display->grab().save(file))
        qInfo().noquote() << "Screenshot:" << file;
}

bool Session::waitUntil(const QString& what, int timeoutMs, const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before anything else, so one that already holds succeeds even if
    // the program has ended. qWait keeps events flowing between the 50 ms polls.
    while (!condition()) {
        if (m_program.state() == QProcess::NotRunning) {
            m_failure = QStringLiteral("the program ended (exit code %1) while waiting for %2")
                            .arg(m_program.exitCode())
                            .arg(what);
            saveScreenshot(QStringLiteral("ended"));
            return false;
        }
        if (timer.elapsed() > timeoutMs) {
            m_failure = QStringLiteral("timed out after %1 ms waiting for %2").arg(timeoutMs).arg(what);
            saveScreenshot(QStringLiteral("timeout"));
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

std::optional<QRect> Session::visibleWindow(const QString& title,
                                            const std::function<bool(QSize)>& sizeFits) {
    const std::optional<quint32> window = visibleWindowId(title, sizeFits);
    // The rectangle is the window's own, without a window manager's frame.
    return window ? m_display->windowGeometry(*window) : std::nullopt;
}

// The geometry comes from the X server itself: xdotool's position is off by the frame
// when a window manager has framed the window.
std::optional<quint32> Session::visibleWindowId(const QString& title,
                                                const std::function<bool(QSize)>& sizeFits) {
    // The title is passed to xdotool's --name as a regular expression. Only visible windows are
    // searched.
    const auto found = m_display->xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
    if (!found)
        return std::nullopt;
    // xdotool prints one id per line. The trailing empty line fails the number check and is
    // skipped.
    const QList<QByteArray> windows = found->split('\n');
    for (const QByteArray& window : windows) {
        bool isNumber = false;
        const quint32 id = window.trimmed().toUInt(&isNumber);
        if (!isNumber)
            continue;
        const std::optional<QRect> geometry = m_display->windowGeometry(id);
        // The first window in xdotool's order whose size fits wins.
        if (geometry && sizeFits(geometry->size()))
            return id;
    }
    return std::nullopt;
}

// The splash has the same title, so the main window is told by its size. Without a
// window manager the window's geometry is its client area plus the menu bar.
std::optional<QPoint> Session::waitForMainWindow() {
    std::optional<QRect> mainWindow;
    if (!waitUntil(QStringLiteral("the main window"), StartTimeoutMs, [&] {
            mainWindow = visibleWindow(QStringLiteral("^Vanu Logo Manager$"), [](QSize size) {
                return size.width() == MainClientSize.width() && size.height() > MainClientSize.height();
            });
            return mainWindow.has_value();
        }))
        return std::nullopt;
    // The client area sits at the window's bottom, below the menu bar. For example, a window
    // spanning y 50 to 599 with a client height of 530 gives a client top of 600 - 530 = 70.
    return QPoint(mainWindow->left(), mainWindow->bottom() + 1 - MainClientSize.height());
}

std::optional<QRect> Session::waitForWindow(const QString& title,
                                            const std::function<bool(QSize)>& sizeFits) {
    std::optional<QRect> found;
    if (!waitUntil(QStringLiteral("the window ") + title, StepTimeoutMs, [&] {
            found = visibleWindow(title, sizeFits);
            return found.has_value();
        }))
        return std::nullopt;
    return found;
}

bool Session::waitForWindowGone(const QString& title) {
    // The wait succeeds once no visible window of that title exists, whatever its size. It fails
    // if the program ends while waiting.
    return waitUntil(QStringLiteral("the window ") + title + QStringLiteral(" to close"), StepTimeoutMs,
                     [&] { return !visibleWindow(title, [](QSize) { return true; }); });
}

QList<QPair<QString, QString>> Session::storedSection(const QString& section) const {
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is pointed at the session's folder only while the settings are read. It is
    // then restored exactly: an earlier value is put back, and an unset variable stays unset.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
    const QList<QPair<QString, QString>> entries = SettingsStore().getAll(section);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    return entries;
}

// The selection bar of the double-clicked row shows how tall a row is.
std::optional<QRect> Session::expandStandardScreens(QPoint mainClient) {
    const QRect tree = TV1.on(mainClient);
    // More than 20 dark pixels in the tree mean its text has been drawn.
    if (!waitUntil(QStringLiteral("the library to be drawn"), StepTimeoutMs,
                   [&] { return countPixels(m_display->grab(), tree, isText) > 20; }))
        return std::nullopt;
    // The double click lands 8 pixels below the tree's top, in the middle, which is inside the
    // first row. Its two clicks are 120 ms apart.
    if (!click(tree.topLeft() + QPoint(tree.width() / 2, 8), 2)) {
        m_failure = QStringLiteral("xdotool could not double-click the library");
        return std::nullopt;
    }
    QRect firstRow;
    if (!waitUntil(QStringLiteral("the first library row to be selected"), StepTimeoutMs, [&] {
            const QImage screen = m_display->grab();
            int top = -1;
            int bottom = -1;
            // The scan finds the first and the last screen row with any selection colour. Together
            // they give the bar's top and height.
            for (int y = tree.top(); y <= tree.bottom(); ++y) {
                if (countPixels(screen, QRect(tree.left(), y, tree.width(), 1), isSelection) > 0) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
            firstRow = QRect(tree.left(), top, tree.width(), bottom - top + 1);
            // With no selection found, top stays -1 and firstRow is meaningless, but the false
            // result keeps the polling going.
            return top >= 0;
        }))
        return std::nullopt;
    // A bar outside 12 to 48 pixels is not taken for one selected row.
    if (firstRow.height() < 12 || firstRow.height() > 48) {
        m_failure = QStringLiteral("a library row %1 pixels high").arg(firstRow.height());
        return std::nullopt;
    }
    // Expanded: the third row (VanuWait.bmp) has text right of the root's branch lines.
    const QRect thirdRow = firstRow.translated(0, 2 * firstRow.height()).adjusted(30, 0, -4, 0);
    if (!waitUntil(QStringLiteral("\"Standard screens\" to expand"), StepTimeoutMs,
                   [&] { return countPixels(m_display->grab(), thirdRow, isText) > 10; }))
        return std::nullopt;
    // The callers reach row n by translating this rectangle by n times its height.
    return firstRow;
}

bool Session::click(QPoint at, int count, int button) {
    // --sync makes xdotool wait until the pointer has arrived before it clicks.
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click")};
    // A count above 1 repeats the click 120 ms apart, so 2 gives a double click.
    if (count > 1)
        arguments << QStringLiteral("--repeat") << QString::number(count) << QStringLiteral("--delay")
                  << QStringLiteral("120");
    arguments << QString::number(button);
    return m_display->xdotool(arguments).has_value();
}

bool Session::drag(QPoint from, QPoint to) {
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                          QString::number(from.y()),   QStringLiteral("sleep"),  QStringLiteral("0.05"),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        // The steps are evenly spaced. From (0,0) to (80,40), step 1 is (10,5), and step 8 reaches
        // the end point exactly.
        const QPoint at = from + (to - from) * step / Steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    // The pause before the release lets the last move arrive first.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
              << QStringLiteral("1");
    return m_display->xdotool(arguments).has_value();
}

bool Session::typeText(const QString& text) {
    // 20 ms pass between keystrokes.
    return m_display->xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
        .has_value();
}

bool Session::key(const QString& keys) {
    // The keys are written in xdotool's key syntax, for example "ctrl+o" or "Return".
    return m_display->xdotool({QStringLiteral("key"), keys}).has_value();
}

} // namespace E2e
