// End to end: drive C: on the disk image of a virtual machine in each format an
// emulator writes. The small Windows 95 disk is converted by qemu-img, chosen in
// the real program's installation window, and gets the typical run and a restore;
// afterwards qemu-img finds the image clean, and a raw copy of it holds the
// 129,078-byte screens and their backups. A program killed mid-install leaves the
// image clean with each screen the old or the new one; one that is asked to end
// (SIGTERM) stops its export first; an image another QEMU holds is left alone.

#include "DiskImages.h"
#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "TypicalRun.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>
#include <functional>
#include <optional>

using namespace E2e;

namespace {

const QSize InstallationSize = Twips::size(6960, 8844);
constexpr Control DiskImageButton{5160, 1200, 1680, 372};
constexpr Control CloseButton{5160, 8352, 1680, 372};
const QString LogoSys = QStringLiteral("LOGO.SYS");

QByteArray hashOf(const QString& hostPath) {
    QFile file(hostPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// The Windows 95 disk of the typical run, in a format; its files as they were.
struct VmDisk {
    QString image;
    QMap<QString, QByteArray> files;
    QString failure;
};

VmDisk makeVmDisk(Session& session, const QString& format) {
    VmDisk disk;
    const QString folder = session.path(QStringLiteral("win95"));
    const QString raw = session.path(QStringLiteral("win95.img"));
    disk.image = session.path(QStringLiteral("win95.") + format);
    disk.failure = TypicalRun::prepareDrive(folder);
    if (disk.failure.isEmpty())
        disk.failure = DiskImages::make(DriveKind::PartitionedFat16, raw, folder);
    if (disk.failure.isEmpty())
        disk.failure = DiskImages::convert(raw, format, disk.image);
    disk.files = DiskImages::snapshot(raw);
    QFile::remove(raw);
    QDir(folder).removeRecursively();
    return disk;
}

QString pointDriveC(Session& session, const QString& target) {
    const QString link = session.path(QStringLiteral("config/vanu-logo-manager/dosdevices/c:"));
    return QFile::remove(link) && QFile::link(target, link) ? QString() : QStringLiteral("cannot relink c:");
}

bool isExported(Session& session) {
    return TestEnvironment::readFile(QStringLiteral("/proc/self/mountinfo"))
        .contains(QFile::encodeName(session.path(QStringLiteral("runtime/vanu-logo-manager"))));
}

// Once the program has ended, its export is gone.
bool exportsGone(Session& session) {
    return QTest::qWaitFor([&] { return !isExported(session); }, StepTimeoutMs);
}

// Whether a process has a child that runs the command ("mcopy").
bool runsChild(qint64 pid, const QByteArray& command) {
    const QByteArray children =
        TestEnvironment::readFile(QStringLiteral("/proc/%1/task/%1/children").arg(pid)).trimmed();
    for (const QByteArray& child : children.split(' ')) {
        if (!child.isEmpty() &&
            TestEnvironment::readFile(QStringLiteral("/proc/") + QString::fromLatin1(child) +
                                      QStringLiteral("/comm"))
                    .trimmed() == command)
            return true;
    }
    return false;
}

// Settings > "Windows 95 installation...", "Disk image...", the path typed into the
// file dialog, and the window closed again.
// A screen on the image is whole: the file is one that `isWhole` accepts, or, for a
// save cut off between its two renames, two temporary files beside its name are.
// Empty when it is; otherwise what is wrong.
QString wholeScreen(const QMap<QString, QByteArray>& files, const QString& path,
                    const std::function<bool(const QByteArray&)>& isWhole) {
    if (files.contains(path))
        return isWhole(files.value(path)) ? QString() : path + QStringLiteral(" is neither screen");
    const QString folder = path.contains(u'/') ? path.section(u'/', 0, -2) + u'/' : QString();
    QStringList strays;
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString name = file.key().mid(folder.size());
        if (file.key().startsWith(folder) && !name.contains(u'/') &&
            name.startsWith(QLatin1String("~VLM"), Qt::CaseInsensitive) && isWhole(file.value()))
            strays << name;
    }
    return strays.size() == 2
               ? QString()
               : path + QStringLiteral(" is missing, and its temporary files are not both whole: ") +
                     strays.join(u' ');
}

QString chooseDiskImage(Session& session, QPoint mainClient, const QString& image) {
    if (!session.click(mainClient + QPoint(MainClientSize.width() - 6, 60)))
        return QStringLiteral("xdotool could not click");
    QTest::qWait(200);
    if (!session.key(QStringLiteral("alt+s")))
        return QStringLiteral("xdotool could not type");
    QTest::qWait(300);
    session.key(QStringLiteral("i"));
    const auto window = session.waitForWindow(QStringLiteral("^Windows 95 installation$"),
                                              [](QSize size) { return size == InstallationSize; });
    if (!window)
        return session.failure();
    session.click(DiskImageButton.centreOn(window->topLeft()));
    if (!session.waitForWindow(QStringLiteral("^The disk image of the Windows 95 machine$")))
        return session.failure();
    QTest::qWait(300);
    session.typeText(image);
    QTest::qWait(200);
    session.key(QStringLiteral("Return"));
    if (!session.waitForWindowGone(QStringLiteral("^The disk image of the Windows 95 machine$")))
        return session.failure();
    session.saveScreenshot(QStringLiteral("chosen"));
    // The file dialog's name completion may keep it up a moment after the window
    // with its title has gone, and a click on Close then goes nowhere; at times no
    // click reaches the window at all after its file dialog (under Xvfb without a
    // window manager; the cause is not found yet), and Escape closes it as it closes
    // every dialog. The log says when it took Escape.
    const auto installationWindowGone = [&] {
        return !session.visibleWindow(QStringLiteral("^Windows 95 installation$"),
                                      [](QSize) { return true; });
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt < 2) {
            session.click(CloseButton.centreOn(window->topLeft()));
        } else {
            qInfo("no click on Close reached the installation window; Escape closes it");
            session.key(QStringLiteral("Escape"));
        }
        if (session.waitUntil(QStringLiteral("the window to close"), StepTimeoutMs / 3,
                              installationWindowGone))
            break;
    }
    if (!session.waitForWindowGone(QStringLiteral("^Windows 95 installation$")))
        return session.failure();
    // The slots show the installation's screens.
    const QRect slot = Startlogo.on(mainClient).adjusted(2, 2, -2, -2);
    if (!session.waitUntil(QStringLiteral("the startup slot to show the installation's screen"),
                           StepTimeoutMs, [&] {
                               return countPixels(session.display().grab(), slot, isWindowGrey) <
                                      slot.width() * slot.height() / 2;
                           }))
        return session.failure();
    return {};
}

// Ctrl+R puts the system's own screens back; "Exit" ends the program.
QString restoreAndExit(Session& session) {
    if (!session.start())
        return session.failure();
    const std::optional<QPoint> client = session.waitForMainWindow();
    if (!client)
        return session.failure();
    session.click(*client + QPoint(MainClientSize.width() - 6, 60));
    QTest::qWait(200);
    session.key(QStringLiteral("ctrl+r"));
    QTest::qWait(1000);
    session.click(Exit.centreOn(*client));
    return session.waitForCleanExit(QStringLiteral("\"Exit\"")) ? QString() : session.failure();
}

} // namespace

class TestE2eVmImages : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void typicalRunAndRestore_data();
    void typicalRunAndRestore();
    void killedMidInstall();
    void askedToEnd();
    void heldByAnotherQemu();

private:
    QString missingTools() const override;
};

QString TestE2eVmImages::missingTools() const {
    for (const QString& missing :
         {TestCase::missingTools(), DiskImages::missingTools(), DiskImages::missingQemu()}) {
        if (!missing.isEmpty())
            return missing;
    }
    return {};
}

void TestE2eVmImages::typicalRunAndRestore_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("VirtualBox VDI") << "vdi";
    QTest::newRow("VMware VMDK") << "vmdk";
    QTest::newRow("QEMU qcow2") << "qcow2";
    QTest::newRow("Virtual PC VHD") << "vpc";
    QTest::newRow("Hyper-V VHDX") << "vhdx";
}

void TestE2eVmImages::typicalRunAndRestore() {
    QFETCH(QString, format);
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const VmDisk disk = makeVmDisk(session, format);
    QVERIFY2(disk.failure.isEmpty(), qPrintable(disk.failure));

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    const QString chosen = chooseDiskImage(session, *client, disk.image);
    QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
    const QString installed = TypicalRun::installStartupScreenIn(session, *client);
    QVERIFY2(installed.isEmpty(), qPrintable(installed));
    QVERIFY(exportsGone(session));

    QCOMPARE(DiskImages::qemuCheck(disk.image), QString());
    const QString back = session.path(QStringLiteral("back.img"));
    QCOMPARE(DiskImages::convert(disk.image, QStringLiteral("raw"), back), QString());
    QCOMPARE(DiskImages::check(back), QString());
    const auto after = DiskImages::snapshot(back);
    const QString checked = TypicalRun::checkDrive(disk.files, after, session.binaryDir());
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
    for (const char* screen : {"LOGO.SYS", "WIN95/LOGOW.SYS", "WIN95/LOGOS.SYS"})
        QCOMPARE(after.value(QString::fromLatin1(screen)).size(), 129'078);
    QCOMPARE(session.storedSection(QStringLiteral("Installations")).value(0).second, disk.image);

    // The next start is on the image: Restore originals brings the system's screens back.
    const QString restored = restoreAndExit(session);
    QVERIFY2(restored.isEmpty(), qPrintable(restored));
    QVERIFY(exportsGone(session));
    QCOMPARE(DiskImages::qemuCheck(disk.image), QString());
    QCOMPARE(DiskImages::convert(disk.image, QStringLiteral("raw"), back), QString());
    QCOMPARE(DiskImages::check(back), QString());
    const auto original = DiskImages::snapshot(back);
    for (const char* screen : {"LOGO.SYS", "WIN95/LOGOW.SYS", "WIN95/LOGOS.SYS"})
        QCOMPARE(original.value(QString::fromLatin1(screen)), disk.files.value(QString::fromLatin1(screen)));
    QCOMPARE(original.value(QStringLiteral("AltesLogo.sys")), disk.files.value(LogoSys));
}

// Killed (SIGKILL) at a moment of the install, again and again: its export stops with
// it and writes out what QEMU holds, so qemu-img finds the image clean, and every
// screen is the old one or the new one (cut off between the write's renames, both
// under temporary names). The next start clears what is left, and a
// save then goes through.
void TestE2eVmImages::killedMidInstall() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const VmDisk disk = makeVmDisk(session, QStringLiteral("qcow2"));
    QVERIFY2(disk.failure.isEmpty(), qPrintable(disk.failure));
    QCOMPARE(pointDriveC(session, disk.image), QString());
    const QString back = session.path(QStringLiteral("back.img"));
    const QString pristine = session.path(QStringLiteral("pristine.qcow2"));
    QVERIFY(QFile::copy(disk.image, pristine));

    // Each round starts from the system's own screens; the kill comes a few ms later
    // in each, counted from the install's first copy (the startup screen and its
    // backup take about 10 ms here, all three screens about 80 ms).
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round) {
        QVERIFY(QFile::remove(disk.image) && QFile::copy(pristine, disk.image));
        QVERIFY2(session.start(), qPrintable(session.failure()));
        const std::optional<QPoint> client = session.waitForMainWindow();
        QVERIFY2(client, qPrintable(session.failure()));
        const std::optional<QRect> firstRow = session.expandStandardScreens(*client);
        QVERIFY2(firstRow, qPrintable(session.failure()));
        QVERIFY(session.click(firstRow->translated(0, firstRow->height()).center()));
        QTest::qWait(300);
        QVERIFY(session.drag(CurrentPicture.centreOn(*client), Startlogo.centreOn(*client)));
        QTest::qWait(300);
        QVERIFY(session.click(SaveAndExit.centreOn(*client)));
        // From the install's first copy on.
        const qint64 program = session.program().processId();
        const QDeadlineTimer deadline(StepTimeoutMs);
        while (!runsChild(program, "mcopy") && !deadline.hasExpired())
            QThread::usleep(100);
        QThread::usleep(round * 3'000 + QRandomGenerator::global()->bounded(3'000));
        ::kill(pid_t(program), SIGKILL);
        session.program().waitForFinished();
        QVERIFY(exportsGone(session));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return DiskImages::run("qemu-img", {"info", disk.image}).isEmpty();
            },
            StepTimeoutMs));

        QCOMPARE(DiskImages::qemuCheck(disk.image), QString());
        QCOMPARE(DiskImages::convert(disk.image, QStringLiteral("raw"), back), QString());
        const auto files = DiskImages::snapshot(back);
        const auto isOldOrNew = [&](const QByteArray& screen) {
            return screen == disk.files.value(LogoSys) ||
                   TypicalRun::differenceFromVanuBoot(screen, session.binaryDir()).isEmpty();
        };
        const QString startup = wholeScreen(files, LogoSys, isOldOrNew);
        QVERIFY2(startup.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(startup)));
        qInfo("round %d: the %s startup screen", round,
              files.value(LogoSys) == disk.files.value(LogoSys) ? "old"
              : files.contains(LogoSys)                         ? "new"
                                                                : "old and the new");
        if (files.contains(QStringLiteral("AltesLogo.sys")))
            QCOMPARE(files.value(QStringLiteral("AltesLogo.sys")), disk.files.value(LogoSys));
        for (const char* screen : {"WIN95/LOGOW.SYS", "WIN95/LOGOS.SYS"}) {
            const QByteArray old = disk.files.value(QString::fromLatin1(screen));
            const QString whole = wholeScreen(files, QString::fromLatin1(screen),
                                              [&](const QByteArray& written) { return written == old; });
            QVERIFY2(whole.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(whole)));
        }
        session.finish(false);
    }

    // A press on a slot counts as a change: the save writes the three slots again.
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    QVERIFY(session.click(Startlogo.centreOn(*client)));
    QTest::qWait(300);
    QVERIFY(session.click(SaveAndExit.centreOn(*client)));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Important information$")), qPrintable(session.failure()));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("Return")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("the hint was closed")), qPrintable(session.failure()));
    QVERIFY(exportsGone(session));
    QCOMPARE(QDir(session.path(QStringLiteral("runtime/vanu-logo-manager"))).entryList(QDir::Files),
             QStringList());
    QCOMPARE(DiskImages::qemuCheck(disk.image), QString());
    QCOMPARE(DiskImages::convert(disk.image, QStringLiteral("raw"), back), QString());
    QCOMPARE(DiskImages::check(back), QString());
    const QStringList names = DiskImages::snapshot(back).keys();
    QVERIFY2(names.filter(QStringLiteral("~VLM")).isEmpty(), qPrintable(names.join(u' ')));
}

// SIGTERM ends the program by that signal, once its export has stopped: nothing of
// the export is left.
void TestE2eVmImages::askedToEnd() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const VmDisk disk = makeVmDisk(session, QStringLiteral("vdi"));
    QVERIFY2(disk.failure.isEmpty(), qPrintable(disk.failure));
    QCOMPARE(pointDriveC(session, disk.image), QString());
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    // The load step has exported the image.
    QVERIFY(
        session.waitUntil(QStringLiteral("the export"), StepTimeoutMs, [&] { return isExported(session); }));

    ::kill(pid_t(session.program().processId()), SIGTERM);
    QVERIFY(session.program().waitForFinished(StepTimeoutMs));
    QCOMPARE(session.program().exitStatus(), QProcess::CrashExit);
    QVERIFY(exportsGone(session));
    QCOMPARE(QDir(session.path(QStringLiteral("runtime/vanu-logo-manager"))).entryList(QDir::Files),
             QStringList());
    QCOMPARE(DiskImages::qemuCheck(disk.image), QString());
}

// Another QEMU holds the image: the save is refused with an error, the program still
// ends, and the image stays byte for byte.
void TestE2eVmImages::heldByAnotherQemu() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const VmDisk disk = makeVmDisk(session, QStringLiteral("qcow2"));
    QVERIFY2(disk.failure.isEmpty(), qPrintable(disk.failure));
    QCOMPARE(pointDriveC(session, disk.image), QString());
    QProcess vm;
    vm.start(QStringLiteral("qemu-storage-daemon"),
             {"--blockdev", "driver=file,node-name=f,filename=" + disk.image, "--blockdev",
              "driver=qcow2,node-name=q,file=f"});
    QVERIFY(vm.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return DiskImages::holdsLock(vm.processId(), disk.image); }, 10'000));
    const QByteArray before = hashOf(disk.image);

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    const std::optional<QRect> firstRow = session.expandStandardScreens(*client);
    QVERIFY2(firstRow, qPrintable(session.failure()));
    QVERIFY(session.click(firstRow->translated(0, firstRow->height()).center()));
    QTest::qWait(300);
    QVERIFY(session.drag(CurrentPicture.centreOn(*client), Startlogo.centreOn(*client)));
    QTest::qWait(300);
    QVERIFY(session.click(SaveAndExit.centreOn(*client)));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Error$")), qPrintable(session.failure()));
    session.saveScreenshot(QStringLiteral("refused"));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("Return")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("the error was closed")), qPrintable(session.failure()));
    QVERIFY(exportsGone(session));
    vm.terminate();
    vm.waitForFinished();
    QCOMPARE(hashOf(disk.image), before);
}

QTEST_GUILESS_MAIN(TestE2eVmImages)
#include "tst_e2e_vmimages.moc"
