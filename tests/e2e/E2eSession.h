#pragma once

#include "platform/ui/Twips.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;

// Shared pieces of the end-to-end tests: the real program on an X display of its
// own, driven through the pointer and keyboard as a person would, and looked at
// through screenshots.
namespace E2e {

constexpr int StartTimeoutMs = 30000;
constexpr int StepTimeoutMs = 15000;
constexpr int ToolTimeoutMs = 10000;

// A control as laid out, in twips of its window's client area.
struct Control {
    int left;
    int top;
    int width;
    int height;

    QRect on(QPoint clientOrigin) const {
        return Twips::rect(left, top, width, height).translated(clientOrigin);
    }
    QPoint centreOn(QPoint clientOrigin) const {
        return clientOrigin + Twips::point(left + width / 2, top + height / 2);
    }
};

// The main window's layout.
inline const QSize MainClientSize = Twips::size(7944, 6384);
constexpr Control TV1{120, 1200, 2532, 1692};
constexpr Control CurrentPicture{2760, 1200, 2412, 1692};
constexpr Control Startlogo{120, 3480, 2532, 1692};
constexpr Control WaitForShutdown{2760, 3480, 2412, 1692};
constexpr Control Shutdown{5280, 3480, 2412, 1692};
constexpr Control SaveAndExit{120, 5400, 2892, 492};
constexpr Control Exit{5880, 5400, 1932, 492};

inline const QColor WindowGrey(192, 192, 192);

bool isText(QRgb pixel);
bool isWindowGrey(QRgb pixel);
// The selection colour of the item views (navy).
bool isSelection(QRgb pixel);
int countPixels(const QImage& screen, const QRect& area, const std::function<bool(QRgb)>& matches);
// Share of the pixels of an area that differ between two screenshots.
double shareChanged(const QImage& before, const QImage& after, const QRect& area);

// The host path of the entry of a folder whose name matches without regard to case.
QString findInFolder(const QString& folder, const QString& name);
int countInFolder(const QString& folder, const QString& name);
void stopProcess(QProcess& process);

// A private X server: Xvfb on a display it picks itself, driven with xdotool and
// looked at through a connection of our own.
class PrivateDisplay {
public:
    ~PrivateDisplay();

    // Empty on success, else what went wrong.
    QString start(const QString& xvfb, const QString& xdotool, const QString& logFile,
                  const QString& screenSize = QStringLiteral("1024x768x24"));
    void stop();
    QString name() const { return m_name; }

    // Runs xdotool on this display; its output, or nothing when it failed.
    std::optional<QByteArray> xdotool(const QStringList& arguments) const;
    // The whole screen; a null image when it cannot be read.
    QImage grab() const;
    // A window's own rectangle on the screen (without a window manager's frame).
    std::optional<QRect> windowGeometry(quint32 window) const;
    // The rectangle of a window with the frame a window manager put around it: that of
    // its ancestor that is a child of the root window (the window itself without one).
    std::optional<QRect> outerGeometry(quint32 window) const;
    // True once a window manager has announced itself on the root window.
    bool hasWindowManager() const;

private:
    QProcess m_xvfb;
    QString m_xdotool;
    QString m_name;
    xcb_connection_t* m_connection = nullptr;
};

// One run of the real program: a temporary home with its own configuration and
// data folders and drive C:, a private display, and the program started from its
// build folder. On a failed test the folder is kept with the program's output,
// the display's log and the screenshots.
class Session {
public:
    Session();
    ~Session();

    // Skips the test (empty result) unless Xvfb, xdotool and the program are there;
    // else the reason to skip.
    static QString missingTools();

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString driveC() const { return path(QStringLiteral("drive_c")); }
    QString binaryDir() const { return m_binaryDir; }

    // Makes the home, configuration, data and runtime folders and the drive map (c:
    // at drive_c, z: at "/"). False (with failure() saying why) when something fails.
    bool prepareHome();
    // Starts the display and the program. Extra environment entries are added (or,
    // with an empty value, removed) after the test's own.
    bool start(const QList<QPair<QString, QString>>& extraEnvironment = {});
    // Makes startProgram() run this command in this folder, instead of the build
    // folder's program in the build folder (an installed program, say).
    void useCommand(const QString& program, const QStringList& arguments, const QString& workingDirectory);
    // Makes start() run a window manager (for example "openbox") on the display before
    // the program, and wait until it has taken the screen. Without it the program's
    // windows have no frames.
    void useWindowManager(const QString& program, const QStringList& arguments = {});
    // The two halves of start(), for a test that runs more on the display (a
    // compositor, say) before the program.
    bool startDisplay(const QString& screenSize = QStringLiteral("1024x768x24"));
    bool startProgram(const QList<QPair<QString, QString>>& extraEnvironment = {});
    // Ends the program and the display; on a failed test keeps the folder.
    void finish(bool failed);

    QProcess& program() { return m_program; }
    PrivateDisplay& display() { return *m_display; }
    QProcessEnvironment programEnvironment() const;

    // Polls until the condition holds. On a timeout, or when the program has ended
    // meanwhile, saves a screenshot for the log and says why (failure()).
    bool waitUntil(const QString& what, int timeoutMs, const std::function<bool()>& condition);
    void saveScreenshot(const QString& name);
    // A visible window of that title (a regular expression) whose size fits, as its
    // top-left corner and size.
    std::optional<QRect> visibleWindow(const QString& title, const std::function<bool(QSize)>& sizeFits);
    // The same window's X id.
    std::optional<quint32> visibleWindowId(const QString& title, const std::function<bool(QSize)>& sizeFits);
    // Waits for the main window; its client area's top-left corner on the screen.
    std::optional<QPoint> waitForMainWindow();
    // Waits for a visible window of that title (a regular expression) whose size
    // fits; as visibleWindow().
    std::optional<QRect> waitForWindow(
        const QString& title, const std::function<bool(QSize)>& sizeFits = [](QSize) { return true; });
    // Waits until no window of that title is visible.
    bool waitForWindowGone(const QString& title);
    // Waits for the program to end by itself with exit code 0; else failure() says
    // what it did after that step ("the program did not end after <step>").
    bool waitForCleanExit(const QString& step);

    // Expands "Standard screens" in the library of the main window with a double
    // click on its row, which also selects it. The rectangle of that first row; the
    // rows below it are as high (row n is translated by n times its height).
    std::optional<QRect> expandStandardScreens(QPoint mainClient);

    bool click(QPoint at, int count = 1, int button = 1);
    // Press, move in a few steps with short pauses, release: as a hand drags.
    bool drag(QPoint from, QPoint to);
    bool typeText(const QString& text);
    bool key(const QString& keys);

    const QString& failure() const { return m_failure; }

    // The entries of a section of the program's settings store in this session.
    QList<QPair<QString, QString>> storedSection(const QString& section) const;

private:
    bool startWindowManager();

    QString m_xvfb;
    QString m_xdotool;
    QString m_binaryDir;
    QTemporaryDir m_dir;
    std::unique_ptr<PrivateDisplay> m_display;
    QString m_command;
    QStringList m_commandArguments;
    QString m_commandFolder;
    QString m_windowManager;
    QStringList m_windowManagerArguments;
    QProcess m_windowManagerProcess;
    QProcess m_program;
    QString m_failure;
};

} // namespace E2e
