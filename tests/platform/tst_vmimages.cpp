// Drives that are disk images in an emulator's format (VDI, VMDK, qcow2, VHD, VHDX),
// which QEMU exports as raw files: every format end to end, what the drive is told to
// be, and what keeps a change out (a virtual machine that holds the image, a VHD that
// QEMU sees shorter than its partition, no FUSE); an export that ended or whose image
// changed is started afresh, and one a killed run left behind is cleared.

#include "DiskImages.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "install/ScreenFileService.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/Drives.h"
#include "platform/drives/WindowsDir.h"
#include "platform/drives/qemu/QemuTools.h"
#include "platform/pictures/ScreenBitmap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <unistd.h>

namespace {

const QByteArray MsdosSys = "[Paths]\r\nWinDir=C:\\WIN95\r\nWinBootDir=C:\\WIN95\r\n";

// Drive C: of a small Windows 95 installation, as a raw FAT16 disk image.
QString makeWindows95Disk(const TestEnvironment& env) {
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")), MsdosSys);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/LOGOW.SYS")), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/LOGOS.SYS")), Fixtures::screenBmp(3));
    const QString raw = env.root() + QStringLiteral("/win95.img");
    const QString made = DiskImages::make(DriveKind::PartitionedFat16, raw, env.driveC());
    return made.isEmpty() ? raw : QString();
}

QByteArray hashOf(const QString& hostPath) {
    QFile file(hostPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// A process's command name and parent, from /proc/<pid>/stat.
std::pair<QByteArray, int> nameAndParent(const QString& pid) {
    const QByteArray stat =
        TestEnvironment::readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 2)
        return {};
    return {stat.mid(open + 1, close - open - 1), fields[1].toInt()};
}

// The processes of this program's exports: qemu-storage-daemon, each a child of
// its keeper, a child of this process.
QList<int> ownDaemons() {
    QList<int> daemons;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const auto [name, parent] = nameAndParent(entry);
        if (name.startsWith("qemu-storage-d") && parent > 0 &&
            nameAndParent(QString::number(parent)).second == getpid())
            daemons << entry.toInt();
    }
    return daemons;
}

bool noMountIn(const QString& folder) {
    return !TestEnvironment::readFile(QStringLiteral("/proc/self/mountinfo"))
                .contains(QFile::encodeName(folder));
}

// Another QEMU on the image: a storage daemon of the test's own that opens it
// writable, with QEMU's locks, as a running virtual machine does.
class OtherQemu {
public:
    explicit OtherQemu(const QString& image) {
        m_process.start(QStringLiteral("qemu-storage-daemon"),
                        {QStringLiteral("--blockdev"),
                         QStringLiteral("driver=file,node-name=f,filename=") + image,
                         QStringLiteral("--blockdev"), QStringLiteral("driver=qcow2,node-name=q,file=f")});
        m_ready =
            m_process.waitForStarted() &&
            QTest::qWaitFor([&] { return DiskImages::holdsLock(m_process.processId(), image); }, 10'000);
    }
    bool isReady() const { return m_ready; }
    ~OtherQemu() { stop(); }
    void stop() {
        m_process.terminate();
        m_process.waitForFinished();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

// Rewrites the footer of a fixed VHD as Virtual PC writes it, whose size QEMU then
// takes from the geometry: 963 cylinders, 4 heads, 17 sectors, short of the disk.
bool makeVirtualPcFooter(const QString& vhd) {
    QFile file(vhd);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() - 512))
        return false;
    QByteArray footer = file.read(512);
    footer.replace(28, 4, "vpc ");
    qToBigEndian<quint16>(963, footer.data() + 56);
    footer[58] = 4;
    footer[59] = 17;
    qToBigEndian<quint32>(0, footer.data() + 64);
    quint32 sum = 0;
    for (const char byte : footer)
        sum += uchar(byte);
    qToBigEndian<quint32>(~sum, footer.data() + 64);
    return file.seek(file.size() - 512) && file.write(footer) == 512;
}

// PATH becomes a folder that holds only these of the host's programs.
bool onlyTheseOnPath(const QString& folder, const QStringList& programs) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& program : programs) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty() && !QFile::link(found, folder + u'/' + program))
            return false;
    }
    qputenv("PATH", QFile::encodeName(folder));
    return true;
}

} // namespace

class TestVmImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void formats_data();
    void formats();
    void describe_data();
    void describe();
    void heldByAnotherQemu();
    void refusals_data();
    void refusals();
    void exportStartedAfresh();
    void nextImageListedAfresh();
    void leftoversCleared();
};

void TestVmImages::initTestCase() {
    if (const QString missing = DiskImages::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (const QString missing = DiskImages::missingQemu(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// Every format end to end: the installation is read, three screens are installed
// with their backups, and once the export has stopped qemu-img finds the image clean
// and a raw copy of it holds the 129,078-byte screens and the system's own ones as
// backups. An overlay keeps its backing file as it was.
void TestVmImages::formats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<DiskFormat>("told");

    QTest::newRow("VDI") << "vdi" << QStringList() << DiskFormat::Vdi;
    QTest::newRow("VMDK, monolithic sparse")
        << "vmdk" << QStringList{"subformat=monolithicSparse"} << DiskFormat::Vmdk;
    QTest::newRow("VMDK, monolithic flat")
        << "vmdk" << QStringList{"subformat=monolithicFlat"} << DiskFormat::Vmdk;
    QTest::newRow("qcow2") << "qcow2" << QStringList() << DiskFormat::Qcow2;
    QTest::newRow("qcow2 overlay of a raw disk") << "overlay" << QStringList() << DiskFormat::Qcow2;
    QTest::newRow("VHD, dynamic") << "vpc" << QStringList() << DiskFormat::Vhd;
    QTest::newRow("VHD, fixed") << "vpc" << QStringList{"subformat=fixed"} << DiskFormat::Vhd;
    QTest::newRow("VHDX") << "vhdx" << QStringList() << DiskFormat::Vhdx;
}

void TestVmImages::formats() {
    QFETCH(QString, format);
    QFETCH(QStringList, options);
    QFETCH(DiskFormat, told);
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString image = env.root() + QStringLiteral("/win95.disk");
    if (format == QLatin1String("overlay"))
        QCOMPARE(DiskImages::run("qemu-img", {"create", "-q", "-f", "qcow2", "-b", raw, "-F", "raw", image}),
                 QString());
    else
        QCOMPARE(DiskImages::convert(raw, format, image, options), QString());
    const QByteArray base = hashOf(raw);
    env.mapDrive(u'c', image);

    const DriveFacts facts = Drives::describe(u'c');
    QCOMPARE(facts.kind, DriveFacts::Kind::VmImage);
    QCOMPARE(facts.format, told);
    QCOMPARE(facts.partition, 1);
    QVERIFY2(facts.reachable, qPrintable(facts.reachable.reason()));
    QVERIFY(!facts.holder);
    QCOMPARE(WindowsDir(), QStringLiteral("C:\\WIN95"));
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\WIN95\\LOGOS.SYS")).picture.image(),
             Fixtures::screenImage(3));
    const Picture installed[] = {Picture(Fixtures::screenImage(40)), Picture(Fixtures::screenImage(41)),
                                 Picture(Fixtures::screenImage(42))};
    for (const Screen screen : ScreenFileService::Screens) {
        const FileResult written = ScreenFileService::install(screen, installed[int(screen)]);
        QVERIFY2(written, qPrintable(written.reason()));
    }
    QCOMPARE(ownDaemons().size(), 1);

    Drives::closeAll();
    QCOMPARE(ownDaemons(), QList<int>());
    QVERIFY(noMountIn(env.root()));
    QCOMPARE(DiskImages::qemuCheck(image), QString());
    const QString back = env.root() + QStringLiteral("/back.img");
    QCOMPARE(DiskImages::convert(image, QStringLiteral("raw"), back), QString());
    QCOMPARE(DiskImages::check(back), QString());
    const auto files = DiskImages::snapshot(back);
    const char* screens[] = {"LOGO.SYS", "WIN95/LOGOW.SYS", "WIN95/LOGOS.SYS"};
    const char* backups[] = {"AltesLogo.sys", "WIN95/AltesLogow.sys", "WIN95/AltesLogos.sys"};
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(files.value(screens[n]).size(), 129'078);
        QCOMPARE(files.value(screens[n]), ScreenBitmap::encode(installed[n]));
        QCOMPARE(files.value(backups[n]), Fixtures::screenBmp(n + 1));
    }
    QCOMPARE(hashOf(raw), base);
}

// What a drive map entry is, as the installation window shows it.
void TestVmImages::describe_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<DriveFacts::Kind>("kind");
    QTest::addColumn<int>("partition");
    QTest::addColumn<QString>("problem"); // after "Drive C: "; empty when it can be read

    QTest::newRow("folder") << "drive_c" << DriveFacts::Kind::Folder << 0 << "";
    QTest::newRow("raw disk") << "win95.img" << DriveFacts::Kind::RawDisk << 1 << "";
    QTest::newRow("bare volume") << "volume.img" << DriveFacts::Kind::RawVolume << 0 << "";
    QTest::newRow("qcow2") << "win95.qcow2" << DriveFacts::Kind::VmImage << 1 << "";
    QTest::newRow("dangling link") << "gone.vdi" << DriveFacts::Kind::Missing << 0
                                   << "leads to <root>/gone.vdi, which does not exist";
    QTest::newRow("text file") << "notes.vdi" << DriveFacts::Kind::NotADisk << 0
                               << "(disk image <root>/notes.vdi) is not a FAT volume, nor a disk with a FAT "
                                  "partition";
    QTest::newRow("format not opened")
        << "disk.qed" << DriveFacts::Kind::NotADisk << 0
        << "(disk image <root>/disk.qed) is a disk image in the format \"qed\", "
           "which this program does not open";
    QTest::newRow("qcow2 without a FAT volume")
        << "empty.qcow2" << DriveFacts::Kind::VmImage << 0
        << "(disk image <root>/empty.qcow2) is not a FAT volume, nor a "
           "disk with a FAT partition";
    QTest::newRow("backing file gone")
        << "overlay.qcow2" << DriveFacts::Kind::Unknown << 0
        << "(disk image <root>/overlay.qcow2) its backing file <root>/gone.img "
           "is missing";
}

void TestVmImages::describe() {
    QFETCH(QString, target);
    QFETCH(DriveFacts::Kind, kind);
    QFETCH(int, partition);
    QFETCH(QString, problem);
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString root = env.root();
    QCOMPARE(DiskImages::convert(raw, "qcow2", root + "/win95.qcow2"), QString());
    QCOMPARE(DiskImages::run("mkfs.fat", {"-C", root + "/volume.img", "1440"}), QString());
    QVERIFY(TestEnvironment::writeFile(root + "/notes.vdi", "not a disk"));
    QCOMPARE(DiskImages::run("qemu-img", {"create", "-q", "-f", "qed", root + "/disk.qed", "1M"}), QString());
    QCOMPARE(DiskImages::run("qemu-img", {"create", "-q", "-f", "qcow2", root + "/empty.qcow2", "1M"}),
             QString());
    QCOMPARE(DiskImages::run("qemu-img", {"create", "-q", "-f", "qcow2", "-b", root + "/gone.img", "-F",
                                          "raw", "-u", root + "/overlay.qcow2", "32M"}),
             QString());
    const QString targetPath = target == QLatin1String("drive_c") ? env.driveC() : root + u'/' + target;
    QFile::remove(root + "/config/vanu-logo-manager/dosdevices/c:");
    QVERIFY(QFile::link(targetPath, root + "/config/vanu-logo-manager/dosdevices/c:"));

    const DriveFacts facts = Drives::describe(u'c');
    QCOMPARE(facts.kind, kind);
    QCOMPARE(facts.hostRoot, targetPath);
    QCOMPARE(facts.partition, partition);
    QCOMPARE(facts.reachable.reason(),
             problem.isEmpty() ? QString() : QStringLiteral("Drive C: ") + problem.replace("<root>", root));
    QVERIFY(!facts.practiceDrive);
}

// A virtual machine that runs the image (here a QEMU storage daemon of the test's
// own) keeps every change out, named, and the image stays byte for byte; the drive
// is read all the same. Once it is gone, the change goes through.
void TestVmImages::heldByAnotherQemu() {
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString image = env.root() + QStringLiteral("/win95.qcow2");
    QCOMPARE(DiskImages::convert(raw, "qcow2", image), QString());
    env.mapDrive(u'c', image);
    OtherQemu vm(image);
    QVERIFY(vm.isReady());
    const QByteArray before = hashOf(image);

    const FileResult written =
        DosFileSystem::savePicture(Picture(Fixtures::screenImage(9)), QStringLiteral("C:\\LOGO.SYS"));
    QCOMPARE(written.reason(), QStringLiteral("Drive C: (disk image ") + image +
                                   QStringLiteral(") is locked by qemu-storage-da (process %1): shut the "
                                                  "virtual machine down first")
                                       .arg(vm.pid()));
    QCOMPARE(DosFileSystem::deleteFile(QStringLiteral("C:\\LOGO.SYS")).error(), written.error());
    QCOMPARE(WindowsDir(), QStringLiteral("C:\\WIN95"));
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).picture.image(),
             Fixtures::screenImage(1));
    const DriveFacts facts = Drives::describe(u'c');
    QVERIFY(facts.reachable);
    QCOMPARE(facts.holder.value_or(OtherProgram{}).pid, vm.pid());
    QCOMPARE(hashOf(image), before);

    vm.stop();
    QVERIFY(DosFileSystem::savePicture(Picture(Fixtures::screenImage(9)), QStringLiteral("C:\\LOGO.SYS")));
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).picture.image(),
             Fixtures::screenImage(9));
}

// Where the image cannot be exported as it is, the reason names the image and what
// is wrong, and nothing is written; a raw image is not concerned.
void TestVmImages::refusals_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("reason"); // after "Drive C: (disk image <image>) "

    QTest::newRow("read-only image") << "read-only" << true << "is read-only";
    QTest::newRow("VHD that QEMU sees too short")
        << "Virtual PC footer" << false
        << "cannot be used safely: QEMU reads it as a disk of 33527808 bytes, but its FAT volume reaches to "
           "byte 33554432 (convert it with qemu-img convert -O raw)";
    QTest::newRow("no FUSE") << "no FUSE" << false
                             << "cannot be opened: FUSE is not available here (there is no <root>/fuse), so "
                                "only raw disk images can be used";
    QTest::newRow("no storage daemon")
        << "no daemon" << false
        << "cannot be opened: qemu-storage-daemon is not installed (Debian package qemu-system-common)";
}

void TestVmImages::refusals() {
    QFETCH(QString, trouble);
    QFETCH(bool, readable);
    QFETCH(QString, reason);
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString image = env.root() + QStringLiteral("/win95.vhd");
    QCOMPARE(DiskImages::convert(raw, "vpc", image, {"subformat=fixed"}), QString());
    if (trouble == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(image, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    else if (trouble == QLatin1String("Virtual PC footer"))
        QVERIFY(makeVirtualPcFooter(image));
    else if (trouble == QLatin1String("no FUSE"))
        QemuTools::useFuseDevice(env.root() + QStringLiteral("/fuse"));
    env.mapDrive(u'c', image);
    env.mapDrive(u'd', raw);
    const QByteArray before = hashOf(image);
    const QByteArray path = qgetenv("PATH");
    if (trouble == QLatin1String("no daemon"))
        QVERIFY(onlyTheseOnPath(env.root() + QStringLiteral("/tools"), {"qemu-img", "fusermount3"}));

    const FileResult written =
        DosFileSystem::savePicture(Picture(Fixtures::screenImage(9)), QStringLiteral("C:\\LOGO.SYS"));
    QemuTools::useFuseDevice({});
    qputenv("PATH", path);
    QCOMPARE(written.reason(), QStringLiteral("Drive C: (disk image ") + image + QStringLiteral(") ") +
                                   reason.replace("<root>", env.root()));
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).ok(), readable);
    QVERIFY(DosFileSystem::savePicture(Picture(Fixtures::screenImage(9)), QStringLiteral("D:\\LOGO.SYS")));
    Drives::closeAll();
    QCOMPARE(hashOf(image), before);
}

// An export whose daemon was killed, or whose image was replaced meanwhile, is
// started afresh: nothing QEMU read before stands for the image.
void TestVmImages::exportStartedAfresh() {
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString image = env.root() + QStringLiteral("/win95.vdi");
    QCOMPARE(DiskImages::convert(raw, "vdi", image), QString());
    env.mapDrive(u'c', image);
    QVERIFY(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).ok());

    const QList<int> first = ownDaemons();
    QCOMPARE(first.size(), 1);
    ::kill(first[0], SIGKILL);
    // Killed, it is gone at once: its keeper ends with it, and the drive notices.
    QVERIFY(QTest::qWaitFor([&] {
        return TestEnvironment::readFile(QStringLiteral("/proc/%1/cmdline").arg(first[0])).isEmpty();
    }));
    const FileResult written =
        DosFileSystem::savePicture(Picture(Fixtures::screenImage(9)), QStringLiteral("C:\\LOGO.SYS"));
    QVERIFY2(written, qPrintable(written.reason()));
    QCOMPARE(ownDaemons().size(), 1);

    // Another image in its place, whose startup screen differs.
    QCOMPARE(DiskImages::run("mcopy", {"-o", "-i", DiskImages::mtoolsImage(raw),
                                       env.onDriveC("WIN95/LOGOS.SYS"), "::/LOGO.SYS"}),
             QString());
    QCOMPARE(DiskImages::convert(raw, "vdi", image + ".new"), QString());
    QVERIFY(::rename(QFile::encodeName(image + ".new").constData(), QFile::encodeName(image).constData()) ==
            0);
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).picture.image(),
             Fixtures::screenImage(3));
    Drives::closeAll();
    QVERIFY(noMountIn(env.root()));
    QCOMPARE(DiskImages::qemuCheck(image), QString());
}

// Two images exported one after the other: the second export's file may get the
// first one's device number (and it is always inode 1, its times the current
// second), yet nothing read from the first image stands for the second.
void TestVmImages::nextImageListedAfresh() {
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString without = env.root() + QStringLiteral("/without.vdi");
    QCOMPARE(DiskImages::convert(raw, "vdi", without), QString());
    QCOMPARE(DiskImages::run(
                 "mcopy", {"-i", DiskImages::mtoolsImage(raw), env.onDriveC("LOGO.SYS"), "::/AltesLogo.sys"}),
             QString());
    const QString with = env.root() + QStringLiteral("/with.vdi");
    QCOMPARE(DiskImages::convert(raw, "vdi", with), QString());

    for (int round = 0; round < 5; ++round) {
        env.mapDrive(u'c', with);
        QCOMPARE(DosFileSystem::lookUp(QStringLiteral("C:\\AltesLogo.sys")).presence,
                 Drive::Presence::Present);
        Drives::closeAll();
        env.mapDrive(u'c', without);
        QCOMPARE(DosFileSystem::lookUp(QStringLiteral("C:\\AltesLogo.sys")).presence,
                 Drive::Presence::Absent);
        Drives::closeAll();
    }
}

// A run that was killed leaves its export's mount behind once the daemon is gone
// too; the next start detaches it and removes the file. The mount point of a run
// that still runs stays.
void TestVmImages::leftoversCleared() {
    TestEnvironment env;
    const QString raw = makeWindows95Disk(env);
    QVERIFY(!raw.isEmpty());
    const QString image = env.root() + QStringLiteral("/win95.qcow2");
    QCOMPARE(DiskImages::convert(raw, "qcow2", image), QString());
    const QString folder = env.root() + QStringLiteral("/runtime/vanu-logo-manager");
    QVERIFY(QDir().mkpath(folder));
    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(live.waitForStarted());
    const QString ofLiveRun = folder + QStringLiteral("/%1-1.raw").arg(live.processId());
    QVERIFY(TestEnvironment::writeFile(ofLiveRun, {}));
    // A daemon that exports the image at a killed run's mount point.
    const auto exportAt = [&](QProcess& daemon, const QString& mountPoint) {
        if (!TestEnvironment::writeFile(mountPoint, {}))
            return false;
        daemon.start(QStringLiteral("qemu-storage-daemon"),
                     {"--blockdev", "driver=file,node-name=f,filename=" + image, "--blockdev",
                      "driver=qcow2,node-name=q,file=f", "--export",
                      "type=fuse,id=e,node-name=q,mountpoint=" + mountPoint + ",writable=on"});
        return QTest::qWaitFor([&] { return !noMountIn(mountPoint); }, 10'000);
    };
    const QString dead = folder + QStringLiteral("/999999999-1.raw");
    QProcess daemon;
    QVERIFY(exportAt(daemon, dead));
    daemon.kill();
    daemon.waitForFinished();
    QVERIFY(!noMountIn(dead));
    // A killed run's export whose daemon still serves a step that writes.
    const QString served = folder + QStringLiteral("/999999998-1.raw");
    QProcess serving;
    QVERIFY(exportAt(serving, served));

    Drives::cleanUpAfterCrash();
    QVERIFY(noMountIn(dead));
    QVERIFY(!QFile::exists(dead));
    QVERIFY(!noMountIn(served));
    QVERIFY(QFile::exists(ofLiveRun));
    serving.terminate();
    QVERIFY(serving.waitForFinished());
    QVERIFY(noMountIn(folder));
    live.kill();
    live.waitForFinished();
}

QTEST_GUILESS_MAIN(TestVmImages)
#include "tst_vmimages.moc"
