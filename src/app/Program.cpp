#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/LOGO.h"
#include "app/ScreenFiles.h"
#include "app/SettingsStore.h"
#include "installation/frmInstallation.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/DriveOperation.h"
#include "platform/drives/Drives.h"
#include "platform/drives/WindowsDir.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The Windows 95 system colours: grey 3D faces, navy selection, white fields.
QPalette windows95Palette() {
    QPalette palette;
    const QColor face(192, 192, 192);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return palette;
}

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The command line's options need no display.
int runWithoutWindow(int argc, char* argv[], const CommandLine& command) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return command.run(out, err);
}

// What the window system's options leave is no argument of the program's.
bool onlyWindowSystemArguments() {
    const QStringList rest = QCoreApplication::arguments().mid(1);
    if (rest.isEmpty())
        return true;
    QTextStream(stderr) << CommandLine::ProgramName << ": unknown argument '" << rest.constFirst()
                        << "'\nTry '" << CommandLine::ProgramName << " --help' for more information.\n";
    return false;
}

// A box of the start's own, with no window of the program's as its parent.
void tell(const QString& text, MsgIcon icon) {
    Dialogs::current().messageBox(nullptr, {QStringLiteral("Vanu Logo Manager"), text, icon, MsgButtons::Ok});
}

} // namespace

namespace Program {

bool checkStart() {
    if (const FileResult names = ConfigPaths::check(); !names) {
        tell(names.reason() +
                 QStringLiteral("\n\nThe program keeps its settings and drives there and cannot use "
                                "such a name. Set the variable to a folder whose name is UTF-8."),
             MsgIcon::Critical);
        return false;
    }
    if (const FileResult drives = DriveMap::ensureExists(); !drives)
        tell(drives.reason(), MsgIcon::Exclamation);
    Drives::cleanUpAfterCrash();
    // On a disk image, the screens are read while the folders are listed, and both
    // while the splash is shown: nothing looks at them before the main window loads.
    ScreenFiles::startReadingLive();
    if (const FileResult settings = SettingsStore().check(); !settings)
        tell(QStringLiteral("The settings cannot be used: ") + settings.reason() +
                 QStringLiteral(".\n\nThe program runs without them and leaves that file as it is."),
             MsgIcon::Exclamation);
    return true;
}

void checkWindowsDir() {
    if (const QString refused = WindowsDirRefusal(); !refused.isEmpty())
        tell(refused, MsgIcon::Exclamation);
}

void applyLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setPalette(windows95Palette());
    Fonts::registerFamilies();
    QApplication::setFont(Fonts::msSansSerif());
}

QByteArray platformToUse() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

int run(int argc, char* argv[]) {
    if (const CommandLine command = CommandLine::parse(argumentsOf(argc, argv));
        command.action() != CommandLine::Action::OpenWindow)
        return runWithoutWindow(argc, argv, command);
    if (!hasDisplay()) {
        std::fputs("vanu-logo-manager needs a graphical display, and none was found (DISPLAY and "
                   "WAYLAND_DISPLAY are empty).\nStart it from a desktop session, or under a virtual X "
                   "server: xvfb-run ./vanu-logo-manager\n",
                   stderr);
        return 1;
    }
    if (const QByteArray platform = platformToUse(); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    Fonts::prepareInBackground();
    const QByteArray launchToken = WindowActivation::launchToken();
    QApplication app(argc, argv);
    if (!onlyWindowSystemArguments())
        return CommandLine::Misused;
    // A later start brings this copy's window forward and ends before it loads anything.
    SingleInstance instance;
    switch (instance.claim(launchToken)) {
    case SingleInstance::Claim::AnotherRuns:
        return 0;
    case SingleInstance::Claim::NoAnswer:
        QTextStream(stderr) << "Vanu Logo Manager runs already, but its window did not answer.\n";
        return 1;
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::Unavailable:
        break;
    }
    QApplication::setApplicationName(QStringLiteral("Vanu Logo Manager"));
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VLM_APP_ID));
    applyLook();
    // The program ends only through the main window's unload.
    QApplication::setQuitOnLastWindowClosed(false);
    Drives::closeAllOnTermination();
    // The start's checks and the main window's load step are one operation on the
    // drives, so that each reads MSDOS.SYS, the folders and the screens once.
    std::optional<DriveOperation> loadStep(std::in_place);
    if (!checkStart())
        return 1;

    auto* splash = new LOGO;
    std::unique_ptr<frmMain> main;
    splash->handOver = [&main, &loadStep, splash] {
        checkWindowsDir();
        main = std::make_unique<frmMain>();
        main->load();
        loadStep.reset();
        splash->close();
        main->show();
        frmInstallation::offerAtStart(*main);
    };
    QObject::connect(&instance, &SingleInstance::requestReceived, &app,
                     [&main](const QByteArray& token) { WindowActivation::bringForward(main.get(), token); });
    splash->show();
    const int exitCode = QApplication::exec();
    loadStep.reset();
    // Every change is written out to the disk images before the program ends.
    Drives::closeAll();
    return exitCode;
}

} // namespace Program
