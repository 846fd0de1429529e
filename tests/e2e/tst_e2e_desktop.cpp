// End to end, what a desktop user expects around the window: a picture dragged from
// a file manager (a drop source of the test's own, through XDND) onto the preview and
// onto a slot, the whole job done with the keyboard alone, and a second start of the
// program, which brings the running window forward (out of the minimised state, from
// another desktop) and ends.

#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

const QString WindowManager = QStringLiteral("openbox");
// Left of the main window, which is centred on the 1024 x 768 screen.
const QPoint DropSourcePlace(10, 10);
const QSize DropSourceSize(160, 80);

bool isMainWindowSize(QSize size) {
    return size.width() == MainClientSize.width() && size.height() > MainClientSize.height();
}

QByteArray settingsFile(const QByteArray& recent) {
    return "[Main]\n1st time=True\nDon'tShowHintAgain=True\n\n[Recent]\n" + recent;
}

QStringList values(const QList<QPair<QString, QString>>& entries) {
    QStringList result;
    for (const auto& entry : entries)
        result << entry.second;
    return result;
}

} // namespace

class TestE2eDesktop : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void dropsFromAFileManager();
    void keyboardAlone();
    void secondStartBringsTheFirstForward();

private:
    QString missingTools() const override;
    // The drop source on the session's display, showing and ready; nothing (with the
    // test failed) when it does not come up.
    std::unique_ptr<QProcess> startDropSource(const QStringList& files);
    // Drags from the drop source onto a point of the main window and waits for the
    // source to tell how the drop ended.
    QByteArray dragFromSource(QProcess& source, QPoint to);
    QString settingsPath() const {
        return m_session->path(QStringLiteral("config/vanu-logo-manager/Vanu Bootlogo.ini"));
    }
};

QString TestE2eDesktop::missingTools() const {
    const QString missing = TestCase::missingTools();
    if (missing.isEmpty() && QStandardPaths::findExecutable(WindowManager).isEmpty())
        return QStringLiteral("Needs openbox on PATH (Debian package openbox; scripts/test.sh installs it).");
    return missing;
}

std::unique_ptr<QProcess> TestE2eDesktop::startDropSource(const QStringList& files) {
    Session& session = *m_session;
    auto source = std::make_unique<QProcess>();
    source->setProcessEnvironment(session.programEnvironment());
    source->start(QStringLiteral(VLM_DROPSOURCE),
                  QStringList{QString::number(DropSourcePlace.x()), QString::number(DropSourcePlace.y())} +
                      files);
    if (!source->waitForStarted(ToolTimeoutMs)) {
        QTest::qFail("the drop source did not start", __FILE__, __LINE__);
        return nullptr;
    }
    if (!session.waitUntil(QStringLiteral("the drop source"), StepTimeoutMs, [&] {
            return session
                .visibleWindow(QStringLiteral("^Drop source$"),
                               [](QSize size) { return size == DropSourceSize; })
                .has_value();
        })) {
        QTest::qFail(qPrintable(session.failure()), __FILE__, __LINE__);
        return nullptr;
    }
    return source;
}

QByteArray TestE2eDesktop::dragFromSource(QProcess& source, QPoint to) {
    Session& session = *m_session;
    const std::optional<QRect> window = session.visibleWindow(
        QStringLiteral("^Drop source$"), [](QSize size) { return size == DropSourceSize; });
    if (!window || !session.drag(window->center(), to))
        return {};
    QByteArray said;
    session.waitUntil(QStringLiteral("the drop source to finish its drag"), StepTimeoutMs, [&] {
        said += source.readAllStandardOutput();
        return said.endsWith('\n') || !source.waitForReadyRead(50);
    });
    return said.trimmed();
}

// A picture dropped onto the preview is imported; one dropped onto the startup slot
// is imported and put into the slot, and "Save and exit" then installs it. The file
// manager is told the files were copied, never moved.
void TestE2eDesktop::dropsFromAFileManager() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const QString preview = session.driveC() + QStringLiteral("/pics/preview.bmp");
    const QString startup = session.driveC() + QStringLiteral("/pics/startup.bmp");
    QVERIFY(TestEnvironment::writeFile(preview, Fixtures::screenBmp(7)));
    QVERIFY(TestEnvironment::writeFile(startup, Fixtures::screenBmp(8)));
    QVERIFY(QDir(session.driveC()).mkpath(QStringLiteral("WINDOWS")));
    QVERIFY(TestEnvironment::writeFile(settingsPath(), settingsFile({})));

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));

    const QRect previewArea = CurrentPicture.on(*client).adjusted(2, 2, -2, -2);
    std::unique_ptr<QProcess> source = startDropSource({preview});
    QVERIFY(source);
    QCOMPARE(dragFromSource(*source, CurrentPicture.centreOn(*client)), QByteArray("copy"));
    QVERIFY2(session.waitUntil(QStringLiteral("the preview to show the dropped picture"), StepTimeoutMs,
                               [&] {
                                   const QImage screen = session.display().grab();
                                   return countPixels(screen, previewArea, isWindowGrey) <
                                          previewArea.width() * previewArea.height() / 10;
                               }),
             qPrintable(session.failure()));
    stopProcess(*source);

    const QRect slotArea = Startlogo.on(*client).adjusted(2, 2, -2, -2);
    const QImage before = session.display().grab();
    source = startDropSource({startup});
    QVERIFY(source);
    QCOMPARE(dragFromSource(*source, Startlogo.centreOn(*client)), QByteArray("copy"));
    QVERIFY2(
        session.waitUntil(QStringLiteral("the startup slot to show the dropped picture"), StepTimeoutMs,
                          [&] { return shareChanged(before, session.display().grab(), slotArea) > 0.5; }),
        qPrintable(session.failure()));
    stopProcess(*source);

    // The drop onto the slot is a change: "Save and exit" installs it.
    QVERIFY(session.click(SaveAndExit.centreOn(*client)));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"Save and exit\"")), qPrintable(session.failure()));
    const PictureLoad installed =
        PictureFile::load(findInFolder(session.driveC(), QStringLiteral("logo.sys")));
    QVERIFY(installed.ok());
    QCOMPARE(installed.picture.image(), Fixtures::screenImage(8));
    QVERIFY(QFile::exists(preview) && QFile::exists(startup));
    QCOMPARE(values(session.storedSection(QStringLiteral("Recent"))),
             QStringList({QStringLiteral("C:\\pics\\preview.bmp"), QStringLiteral("C:\\pics\\startup.bmp")}));
}

// The library's arrow keys show VanuBoot.bmp, Tab goes on to the preview and the
// startup slot, Space puts the picture in, the Menu key opens the slot's popup and
// Escape closes it, and Tab and Space on "Save and exit" install it.
void TestE2eDesktop::keyboardAlone() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    QVERIFY(QDir(session.driveC()).mkpath(QStringLiteral("WINDOWS")));
    QVERIFY(TestEnvironment::writeFile(settingsPath(), settingsFile({})));
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    // The window takes the keys once it is active.
    QVERIFY(session.click(*client + QPoint(MainClientSize.width() - 6, 60)));
    QTest::qWait(200);

    const QRect previewArea = CurrentPicture.on(*client).adjusted(2, 2, -2, -2);
    for (const char* key : {"Home", "Right", "Down"})
        QVERIFY(session.key(QLatin1String(key)));
    QVERIFY2(session.waitUntil(QStringLiteral("the preview to show VanuBoot.bmp"), StepTimeoutMs,
                               [&] {
                                   return countPixels(session.display().grab(), previewArea, isWindowGrey) <
                                          previewArea.width() * previewArea.height() / 10;
                               }),
             qPrintable(session.failure()));

    const QRect slotArea = Startlogo.on(*client).adjusted(4, 4, -4, -4);
    QVERIFY(session.key(QStringLiteral("Tab")));
    QVERIFY(session.key(QStringLiteral("Tab")));
    QVERIFY(session.key(QStringLiteral("space")));
    QVERIFY2(session.waitUntil(QStringLiteral("the startup slot to show the preview's picture"),
                               StepTimeoutMs,
                               [&] {
                                   return countPixels(session.display().grab(), slotArea, isWindowGrey) <
                                          slotArea.width() * slotArea.height() / 10;
                               }),
             qPrintable(session.failure()));

    // The popup opens over the slot and the window below it.
    const QRect below = Startlogo.on(*client).adjusted(Startlogo.on(*client).width() / 2,
                                                       Startlogo.on(*client).height() / 2, 0, 0);
    const QImage beforeMenu = session.display().grab();
    QVERIFY(session.key(QStringLiteral("Menu")));
    QVERIFY2(
        session.waitUntil(QStringLiteral("the slot's popup"), StepTimeoutMs,
                          [&] { return shareChanged(beforeMenu, session.display().grab(), below) > 0.05; }),
        qPrintable(session.failure()));
    QVERIFY(session.key(QStringLiteral("Escape")));
    QVERIFY2(
        session.waitUntil(QStringLiteral("the popup to close"), StepTimeoutMs,
                          [&] { return shareChanged(beforeMenu, session.display().grab(), below) < 0.01; }),
        qPrintable(session.failure()));

    // Past the wait and shutdown slots to "Save and exit".
    for (int i = 0; i < 3; ++i)
        QVERIFY(session.key(QStringLiteral("Tab")));
    QVERIFY(session.key(QStringLiteral("space")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("Space on \"Save and exit\"")),
             qPrintable(session.failure()));
    const PictureLoad installed =
        PictureFile::load(findInFolder(session.driveC(), QStringLiteral("logo.sys")));
    QVERIFY(installed.ok());
    QCOMPARE(installed.picture.image(),
             PictureFile::load(session.binaryDir() + QStringLiteral("/VanuBoot.bmp")).picture.image());
}

// A second start finds the window minimised, and then on another desktop: each time
// it brings it forward, active, and ends at once without touching the settings. An
// import that another copy saved meanwhile is still there when the first one ends.
void TestE2eDesktop::secondStartBringsTheFirstForward() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    QVERIFY(QDir(session.driveC()).mkpath(QStringLiteral("WINDOWS")));
    QVERIFY(TestEnvironment::writeFile(settingsPath(), settingsFile("RecentFile7=C:\\first.bmp\n")));
    session.useWindowManager(WindowManager, {QStringLiteral("--sm-disable")});
    QVERIFY2(session.start(), qPrintable(session.failure()));
    QVERIFY2(session.waitForMainWindow(), qPrintable(session.failure()));
    const std::optional<quint32> window =
        session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"), isMainWindowSize);
    QVERIFY(window);
    const QString id = QString::number(*window);
    const auto isForward = [&] {
        const std::optional<QByteArray> active =
            session.display().xdotool({QStringLiteral("getactivewindow")});
        return session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"), isMainWindowSize) == window &&
               active && active->trimmed() == id.toLatin1();
    };
    QVERIFY2(session.waitUntil(QStringLiteral("the main window to be active"), StepTimeoutMs, isForward),
             qPrintable(session.failure()));
    // Another copy of the program saves an import while this one runs.
    QVERIFY(TestEnvironment::writeFile(settingsPath(), settingsFile("RecentFile7=C:\\first.bmp\n"
                                                                    "RecentFile8=C:\\other.bmp\n")));
    const QByteArray settings = TestEnvironment::readFile(settingsPath());

    const auto startSecond = [&](const QString& how) {
        QProcess second;
        second.setProcessEnvironment(session.programEnvironment());
        second.setWorkingDirectory(session.binaryDir());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(session.binaryDir() + QStringLiteral("/vanu-logo-manager"), {});
        QVERIFY2(second.waitForFinished(StepTimeoutMs), qPrintable(how + QStringLiteral(": it did not end")));
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
                 qPrintable(how + QStringLiteral(": ") + QString::fromLocal8Bit(second.readAll())));
        QVERIFY2(session.waitUntil(how, StepTimeoutMs, isForward), qPrintable(session.failure()));
    };

    QVERIFY(session.display().xdotool({QStringLiteral("windowminimize"), id}));
    QVERIFY2(session.waitUntil(QStringLiteral("the window to be minimised"), StepTimeoutMs,
                               [&] {
                                   return !session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"),
                                                                   isMainWindowSize);
                               }),
             qPrintable(session.failure()));
    startSecond(QStringLiteral("the minimised window to come forward"));
    if (QTest::currentTestFailed())
        return;

    QVERIFY(session.display().xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("2")}));
    QVERIFY(session.display().xdotool({QStringLiteral("set_desktop_for_window"), id, QStringLiteral("1")}));
    QVERIFY(session.display().xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
    QVERIFY2(session.waitUntil(QStringLiteral("the window to be on the other desktop"), StepTimeoutMs,
                               [&] {
                                   return !session.visibleWindowId(QStringLiteral("^Vanu Logo Manager$"),
                                                                   isMainWindowSize);
                               }),
             qPrintable(session.failure()));
    startSecond(QStringLiteral("the window on another desktop to come forward"));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(TestEnvironment::readFile(settingsPath()), settings);
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    QVERIFY(session.click(Exit.centreOn(*client)));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"Exit\"")), qPrintable(session.failure()));
    QCOMPARE(values(session.storedSection(QStringLiteral("Recent"))),
             QStringList({QStringLiteral("C:\\first.bmp"), QStringLiteral("C:\\other.bmp")}));
}

QTEST_GUILESS_MAIN(TestE2eDesktop)
#include "tst_e2e_desktop.moc"
