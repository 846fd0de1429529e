#include "DiskImages.h"
#include "Fixtures.h"
#include "MtoolsShim.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// A screen write killed (SIGKILL) at a random moment, again and again: the screen
// file is always whole, the old screen or the new one, and the next write leaves
// no stray file behind. The writes run in vlm_screenwriter, with O_TMPFILE and
// without it (the preloaded shim refuses it, as FAT does), and on a FAT disk image.
// There the kill goes to the writer's whole process group, as Ctrl+C in a terminal
// does; an mtools step already started runs to its end in a session of its own, and
// the image is looked at once it is done. Between the write's two renames the
// screen has no name of its own: then both screens are whole under temporary
// names, and the next write finishes the cut-off one first. In one row every write
// of every mtools step is stalled (strace), so that most kills land while a step is
// between its writes; the volume stays clean all the same. So it does on a qcow2
// image, whose export must serve a started step to its end although the writer
// that started the export is gone.
namespace {

constexpr int MaxKillDelayMicroseconds = 20'000;
// A write through mtools runs several programs.
constexpr int MaxKillDelayOnImageMicroseconds = 80'000;
constexpr int MaxKillDelayWithStallsMicroseconds = 1'200'000;
constexpr int StallMicroseconds = 20'000;
const QString Target = QStringLiteral("C:\\LOGO.SYS");
// The program's temporary names beside an 8.3 name: "~VLM" and four hex digits.
const QRegularExpression TemporaryName(QStringLiteral("^~VLM[0-9A-F]{4}\\.TMP$"),
                                       QRegularExpression::CaseInsensitiveOption);

// The entries of drive C:'s root, on a folder or an image.
QStringList rootEntries(const TestDrive& drive) {
    QStringList names = drive.snapshot().keys();
    names.removeIf([](const QString& path) { return path.contains(u'/'); });
    return names;
}

// Waits until no mtools step of a killed writer holds the image's lock any more;
// on an emulator's image, until its export has ended and let go of QEMU's lock.
bool waitUntilFree(const TestDrive& drive) {
    const QString& image = drive.image();
    if (DiskImages::isVmKind(drive.kind()))
        return QTest::qWaitFor(
            [&] {
                return DiskImages::run("qemu-img", {"info", image}).isEmpty();
            },
            30'000);
    const int fd = open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    const bool free = QTest::qWaitFor([fd] { return flock(fd, LOCK_EX | LOCK_NB) == 0; }, 30'000);
    close(fd);
    return free;
}

class Writer {
public:
    Writer(bool tmpfile, QProcessEnvironment environment) {
        if (!tmpfile)
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VLM_NOTMPFILE_LIBRARY));
        m_process.setProcessEnvironment(environment);
        // A group of its own, so that a kill can take the writer's children too.
        m_process.setChildProcessModifier([] { setpgid(0, 0); });
    }
    // Kills the writer's whole process group.
    void killAll() {
        ::kill(-pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30'000);
    }

    void start(int writes, const QStringList& bitmaps) {
        m_process.start(QStringLiteral(VLM_SCREENWRITER),
                        QStringList{Target, QString::number(writes)} + bitmaps);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class TestKilledWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWrites_data();
    void killedWrites();
};

void TestKilledWrites::killedWrites_data() {
    QTest::addColumn<bool>("tmpfile");
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<bool>("stalledSteps");
    QTest::addColumn<int>("rounds");
    QTest::newRow("with O_TMPFILE") << true << DriveKind::Folder << false << 100;
    QTest::newRow("without O_TMPFILE") << false << DriveKind::Folder << false << 100;
    QTest::newRow("FAT disk image") << true << DriveKind::PartitionedFat16 << false << 100;
    QTest::newRow("FAT disk image, steps stalled between their writes")
        << true << DriveKind::PartitionedFat16 << true << 40;
    QTest::newRow("qcow2 disk image, steps stalled between their writes")
        << true << DriveKind::Qcow2 << true << 20;
}

void TestKilledWrites::killedWrites() {
    QFETCH(bool, tmpfile);
    QFETCH(DriveKind, driveKind);
    QFETCH(bool, stalledSteps);
    QFETCH(int, rounds);
    if (stalledSteps && QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (Debian: strace)");
    TestEnvironment env;
    MtoolsShim shim(env.root() + QStringLiteral("/shim"));
    for (const char* step : {"mcopy", "mren", "mdel", "mattrib"}) {
        if (stalledSteps)
            QVERIFY(
                shim.wrap(QString::fromLatin1(step),
                          QStringLiteral("exec strace -qq -o /dev/null -e trace=write,pwrite64 "
                                         "-e inject=write,pwrite64:delay_enter=%1:when=1+ \"$REAL\" \"$@\"")
                              .arg(StallMicroseconds)));
    }
    const QProcessEnvironment environment = shim.environment();
    const int maxKillDelay = stalledSteps                     ? MaxKillDelayWithStallsMicroseconds
                             : driveKind == DriveKind::Folder ? MaxKillDelayMicroseconds
                                                              : MaxKillDelayOnImageMicroseconds;
    const QStringList bitmaps = {env.root() + QStringLiteral("/old.bmp"),
                                 env.root() + QStringLiteral("/new.bmp")};
    QList<QByteArray> screens;
    for (int n = 0; n < 2; ++n) {
        TestEnvironment::writeFile(bitmaps[n], Fixtures::screenBmp(n + 1));
        screens.append(PictureFile::encodeBmp(PictureFile::load(bitmaps[n]).picture));
    }
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), screens[0]);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    const auto screenOnDrive = [&] { return drive.snapshot().value(QStringLiteral("LOGO.SYS")); };

    int killedWithStray = 0;
    int killedAfterNewScreen = 0;
    int killedBetweenRenames = 0;
    for (int round = 0; round < rounds; ++round) {
        Writer writer(tmpfile, environment);
        writer.start(0, bitmaps);
        QVERIFY(writer.process().waitForReadyRead(30'000));
        QThread::usleep(QRandomGenerator::global()->bounded(maxKillDelay));
        QVERIFY2(writer.process().state() == QProcess::Running, writer.process().readAllStandardError());
        writer.killAll();
        QVERIFY(drive.image().isEmpty() || waitUntilFree(drive));

        const auto files = drive.snapshot();
        const QByteArray screen = files.value(QStringLiteral("LOGO.SYS"));
        const QStringList strays = rootEntries(drive).filter(QStringLiteral("~VLM"));
        QList<QByteArray> strayScreens;
        for (const QString& stray : strays)
            strayScreens.append(files.value(stray));
        if (!drive.image().isEmpty()) {
            for (const QByteArray& stray : strayScreens)
                QVERIFY2(stray == screens[0] || stray == screens[1], qPrintable(strays.join(u' ')));
        }
        if (!files.contains(QStringLiteral("LOGO.SYS")) && !drive.image().isEmpty()) {
            QVERIFY2(strays.size() == 2,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(strays.join(u' '))));
            ++killedBetweenRenames;
        } else {
            QVERIFY2(screen == screens[0] || screen == screens[1],
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(screen.size())));
        }
        killedAfterNewScreen += screen == screens[1] ? 1 : 0;
        killedWithStray += strays.isEmpty() ? 0 : 1;
        QCOMPARE(strays.size(), strays.filter(TemporaryName).size());

        Writer next(tmpfile, environment);
        next.start(1, bitmaps.first(1));
        QVERIFY(next.process().waitForFinished(30'000));
        QVERIFY2(next.process().exitCode() == 0, next.process().readAllStandardError());
        QCOMPARE(rootEntries(drive), QStringList({"LOGO.SYS", "WINDOWS"}));
        QCOMPARE(screenOnDrive(), screens[0]);
    }
    qInfo(
        "%d of %d kills found the new screen in place, %d between the renames; %d left a temporary file for "
        "the next write to remove",
        killedAfterNewScreen, rounds, killedBetweenRenames, killedWithStray);
    if (!drive.image().isEmpty())
        QCOMPARE(DiskImages::check(drive.image()), QString());
    if (DiskImages::isVmKind(driveKind))
        QCOMPARE(DiskImages::qemuCheck(drive.image()), QString());
    // Without O_TMPFILE a kill mostly lands while the named temporary file exists;
    // none doing so would mean the kills missed the writes.
    if (!tmpfile || driveKind != DriveKind::Folder)
        QVERIFY(killedWithStray > 0);
}

QTEST_GUILESS_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
