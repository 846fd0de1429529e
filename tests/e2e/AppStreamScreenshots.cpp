// Makes the screenshots that the AppStream data shows (packaging/screenshots/): the
// real program on a private display under openbox, as a user sees it.
//
//   vlm_appstream_screenshots FOLDER    writes main-window.png and resize-offer.png

#include "E2eSession.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/PictureFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

using namespace E2e;

namespace {

// The system's screens are the program's own standard screens.
bool prepareDrive(Session& session) {
    // This folder is made before the two .SYS files are copied into it, and the && chain stops at
    // the first step that fails.
    const QString windows = session.driveC() + QStringLiteral("/WINDOWS");
    // This 640x480 picture is the one opened later through ctrl+o.
    const QString photo = session.driveC() + QStringLiteral("/Bilder/sunset.bmp");
    return QDir().mkpath(windows) &&
           QFile::copy(session.binaryDir() + QStringLiteral("/VanuBoot.bmp"),
                       session.driveC() + QStringLiteral("/LOGO.SYS")) &&
           QFile::copy(session.binaryDir() + QStringLiteral("/VanuWait.bmp"),
                       windows + QStringLiteral("/LOGOW.SYS")) &&
           QFile::copy(session.binaryDir() + QStringLiteral("/VanuShut.bmp"),
                       windows + QStringLiteral("/LOGOS.SYS")) &&
           TestEnvironment::writeFile(photo,
                                      PictureFile::encodeBmp(Picture(Fixtures::photoImage(QSize(640, 480)))));
}

// The window's rectangle with the frame the window manager drew around it.
bool saveWindow(Session& session, const QString& title, const std::function<bool(QSize)>& sizeFits,
                const QString& file) {
    const std::optional<quint32> window = session.visibleWindowId(title, sizeFits);
    // The rectangle includes the frame openbox drew; without a window id there is none.
    const std::optional<QRect> outer = window ? session.display().outerGeometry(*window) : std::nullopt;
    // The whole screen is grabbed and cut to the framed rectangle, and the .png suffix sets the
    // format. A null grab gives a null copy, which fails to save.
    return outer && session.display().grab().copy(*outer).save(file);
}

// Returns an empty string on success, else the reason; main() prints that reason.
QString make(Session& session, const QString& folder) {
    // prepareHome() makes drive_c before prepareDrive() writes into it.
    if (!session.prepareHome() || !prepareDrive(session))
        return QStringLiteral("cannot prepare the drive: ") + session.failure();
    // This must come before start(), which starts the window manager only when one has been set.
    session.useWindowManager(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!session.start())
        return session.failure();
    const std::optional<QPoint> client = session.waitForMainWindow();
    const std::optional<QRect> firstRow = client ? session.expandStandardScreens(*client) : std::nullopt;
    if (!firstRow)
        return session.failure();
    // Roreror.bmp, the fifth row, in the preview.
    session.click(firstRow->translated(0, 4 * firstRow->height()).center());
    // A fixed pause lets the preview be drawn before the screenshot; nothing here checks that it
    // has been.
    QTest::qWait(500);
    // The splash has the same title.
    const auto isMainWindow = [](QSize size) {
        // The geometry is unframed: the client area plus the menu bar. Its width therefore equals
        // the client width, and its height exceeds the client height.
        return size.width() == MainClientSize.width() && size.height() > MainClientSize.height();
    };
    if (!saveWindow(session, QStringLiteral("^Vanu Logo Manager$"), isMainWindow,
                    folder + QStringLiteral("/main-window.png")))
        return QStringLiteral("cannot save the main window");

    // ctrl+o opens the window that is awaited next.
    session.key(QStringLiteral("ctrl+o"));
    if (!session.waitForWindow(QStringLiteral("^Neues Bild laden$")))
        return session.failure();
    QTest::qWait(300);
    session.typeText(session.driveC() + QStringLiteral("/Bilder/sunset.bmp"));
    session.key(QStringLiteral("Return"));
    // Importing the 640x480 picture ends in this message; the Return below dismisses it, and the
    // resize offer follows.
    if (!session.waitForWindow(QStringLiteral("^Unable to import image$")))
        return session.failure();
    QTest::qWait(200);
    session.key(QStringLiteral("Return"));
    const QString offer = QStringLiteral("^put the image into the right size\\?$");
    if (!session.waitForWindow(offer))
        return session.failure();
    QTest::qWait(500);
    // Any size is accepted, since only the title picks out the offer.
    if (!saveWindow(
            session, offer, [](QSize) { return true; }, folder + QStringLiteral("/resize-offer.png")))
        return QStringLiteral("cannot save the resize offer");
    // Escape closes the offer; its effect is not checked.
    session.key(QStringLiteral("Escape"));
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output folder, is expected; a usage error exits with 2.
    if (argc != 2) {
        std::fputs("usage: vlm_appstream_screenshots FOLDER\n", stderr);
        return 2;
    }
    if (const QString missing = Session::missingTools(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    Session session;
    // A relative folder is resolved against this process's current folder.
    const QString failed = make(session, QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    // A failure keeps the session folder, with its logs, for a look.
    session.finish(!failed.isEmpty());
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    return 0;
}
