// End to end: the real program on an X display of its own, driven through the
// pointer as a person would, then the drive, the backups and the settings checked.

#include "E2eSession.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "app/SettingsStore.h"
#include "platform/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

const QSize HintSize = Twips::size(6432, 3324);
constexpr Control HintCheck1{120, 2760, 3612, 372};
constexpr Control HintOk{4920, 2760, 1452, 372};

} // namespace

class TestE2eInstall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void saveStartupScreenAndTurnHintOff();

private:
    void prepareDrive();

    std::unique_ptr<Session> m_session;
};

void TestE2eInstall::initTestCase() {
    const QString missing = Session::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestE2eInstall::cleanup() {
    if (m_session)
        m_session->finish(QTest::currentTestFailed());
    m_session.reset();
}

// Drive C: as Windows 95 leaves it: MSDOS.SYS naming the Windows folder (in another
// letter case than on disk) and the three screens in place.
void TestE2eInstall::prepareDrive() {
    QVERIFY2(m_session->prepareHome(), qPrintable(m_session->failure()));
    const QString driveC = m_session->driveC();
    QVERIFY(QDir(driveC).mkpath(QStringLiteral("WIN95")));
    QVERIFY(TestEnvironment::writeFile(driveC + QStringLiteral("/MSDOS.SYS"),
                                       "[Paths]\r\nWinDir=C:\\Win95\r\nWinBootDir=C:\\Win95\r\n"
                                       "HostWinBootDrv=C\r\n\r\n[Options]\r\nBootGUI=1\r\n"));
    QVERIFY(TestEnvironment::writeFile(driveC + QStringLiteral("/LOGO.SYS"), Fixtures::screenBmp(1)));
    QVERIFY(TestEnvironment::writeFile(driveC + QStringLiteral("/WIN95/LOGOW.SYS"), Fixtures::screenBmp(2)));
    // A nonzero biClrImportant that only a faithful load and save keeps.
    QVERIFY(TestEnvironment::writeFile(driveC + QStringLiteral("/WIN95/LOGOS.SYS"),
                                       Fixtures::screenBmp(3, QSize(320, 400), 20)));
}

void TestE2eInstall::saveStartupScreenAndTurnHintOff() {
    m_session = std::make_unique<Session>();
    Session& session = *m_session;
    prepareDrive();
    const QString driveC = session.driveC();
    const QString windows = driveC + QStringLiteral("/WIN95");
    const QMap<QString, QByteArray> driveBefore = TestEnvironment::snapshot(driveC);

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    QVERIFY2(mainClient, qPrintable(session.failure()));
    const QPoint client = *mainClient;
    const std::optional<QRect> firstRow = session.expandStandardScreens(client);
    QVERIFY2(firstRow, qPrintable(session.failure()));
    const auto row = [&](int index) { return firstRow->translated(0, index * firstRow->height()); };
    QImage screen;

    // The second row is VanuBoot.bmp: the preview, empty so far, shows it.
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    QVERIFY(session.click(row(1).center()));
    if (!session.waitUntil(QStringLiteral("the preview to show VanuBoot.bmp"), StepTimeoutMs, [&] {
            screen = session.display().grab();
            const int grey =
                countPixels(screen, preview, [](QRgb pixel) { return pixel == WindowGrey.rgb(); });
            return grey < preview.width() * preview.height() / 2;
        }))
        QFAIL(qPrintable(session.failure()));

    const QRect startSlot = Startlogo.on(client).adjusted(2, 2, -2, -2);
    const QImage beforeDrop = session.display().grab();
    QVERIFY(session.drag(CurrentPicture.centreOn(client), Startlogo.centreOn(client)));
    if (!session.waitUntil(
            QStringLiteral("the startup slot to show the dropped picture"), StepTimeoutMs,
            [&] { return shareChanged(beforeDrop, session.display().grab(), startSlot) > 0.5; }))
        QFAIL(qPrintable(session.failure()));

    QVERIFY(session.click(SaveAndExit.centreOn(client)));
    std::optional<QRect> hint;
    if (!session.waitUntil(QStringLiteral("the window \"Important information\""), StepTimeoutMs, [&] {
            hint = session.visibleWindow(QStringLiteral("^Important information$"),
                                         [](QSize size) { return size == HintSize; });
            return hint.has_value();
        }))
        QFAIL(qPrintable(session.failure()));
    // The box sits at the left edge of the check box control.
    const QRect check = HintCheck1.on(hint->topLeft());
    const QPoint box(check.left() + 6, check.center().y());
    const QRect boxArea(box - QPoint(5, 5), QSize(11, 11));
    const QImage beforeTick = session.display().grab();
    QVERIFY(session.click(box));
    if (!session.waitUntil(QStringLiteral("\"Don't show this again\" to be ticked"), StepTimeoutMs, [&] {
            return shareChanged(beforeTick, session.display().grab(), boxArea) > 0.05;
        }))
        QFAIL(qPrintable(session.failure()));
    QVERIFY(session.click(HintOk.centreOn(hint->topLeft())));

    // The install ends the program by itself.
    if (!session.program().waitForFinished(StepTimeoutMs)) {
        session.saveScreenshot(QStringLiteral("still-running"));
        QFAIL("the program did not end after the hint was closed");
    }
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);

    // The startup screen is written into the existing file, as VanuBoot.bmp with its
    // colour-cycling start kept.
    QCOMPARE(countInFolder(driveC, QStringLiteral("logo.sys")), 1);
    const QString startup = findInFolder(driveC, QStringLiteral("logo.sys"));
    QCOMPARE(QFileInfo(startup).fileName(), QStringLiteral("LOGO.SYS"));
    const QByteArray written = TestEnvironment::readFile(startup);
    const PictureLoad installed = PictureFile::decode(written);
    const PictureLoad vanuBoot = PictureFile::load(session.binaryDir() + QStringLiteral("/VanuBoot.bmp"));
    QVERIFY(installed.ok());
    QVERIFY(vanuBoot.ok());
    const QImage& got = installed.picture.image();
    const QImage& expected = vanuBoot.picture.image();
    QCOMPARE(got.format(), QImage::Format_Indexed8);
    QCOMPARE(got.size(), QSize(320, 400));
    QCOMPARE(got.colorTable(), expected.colorTable());
    for (int y = 0; y < got.height(); ++y) {
        if (std::memcmp(got.constScanLine(y), expected.constScanLine(y), got.width()) != 0)
            QFAIL(qPrintable(QStringLiteral("LOGO.SYS differs from VanuBoot.bmp in line %1").arg(y)));
    }
    QVERIFY(written.size() >= 0x36);
    QCOMPARE(qFromLittleEndian<quint32>(written.constData() + 0x32), 236u);

    // The first run backed up the system's own screens; nothing else on the drive
    // changed and nothing else was left there.
    const struct {
        QString folder;
        QString backup;
        QString original;
    } backups[] = {{driveC, QStringLiteral("AltesLogo.sys"), QStringLiteral("LOGO.SYS")},
                   {windows, QStringLiteral("AltesLogow.sys"), QStringLiteral("WIN95/LOGOW.SYS")},
                   {windows, QStringLiteral("AltesLogos.sys"), QStringLiteral("WIN95/LOGOS.SYS")}};
    QMap<QString, QByteArray> expectedDrive = driveBefore;
    expectedDrive.remove(QStringLiteral("LOGO.SYS"));
    QMap<QString, QByteArray> driveAfter = TestEnvironment::snapshot(driveC);
    driveAfter.remove(QStringLiteral("LOGO.SYS"));
    for (const auto& [folder, backup, original] : backups) {
        const QString found = findInFolder(folder, backup);
        QVERIFY2(!found.isEmpty(), qPrintable(backup + QStringLiteral(" is missing")));
        QVERIFY2(TestEnvironment::readFile(found) == driveBefore.value(original),
                 qPrintable(backup + QStringLiteral(" does not hold the original ") + original));
        driveAfter.remove(QDir(driveC).relativeFilePath(found));
    }
    QCOMPARE(driveAfter.keys(), expectedDrive.keys());
    QVERIFY2(driveAfter == expectedDrive, "the wait or shutdown screen or MSDOS.SYS changed");

    // The settings store remembers the first run and the ticked box.
    const QString config = session.path(QStringLiteral("config"));
    QVERIFY(QFile::exists(config + QStringLiteral("/vanu-logo-manager/Vanu Bootlogo.ini")));
    const std::optional<QByteArray> oldConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                                    ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                                                    : std::nullopt;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const SettingsStore store;
    const QString firstTime = store.get(QStringLiteral("Main"), QStringLiteral("1st time"));
    const QString hintOff = store.get(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain"));
    if (oldConfig)
        qputenv("XDG_CONFIG_HOME", *oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(firstTime, SettingsStore::TrueText);
    QCOMPARE(hintOff, SettingsStore::TrueText);
}

QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
