// Drives that are raw FAT disk images: how the image is recognised, what keeps a
// change out, and what a change on FAT keeps. The operations themselves run on
// images in tst_dosfilesystem, in the same tables as on folder drives.

#include "DiskImages.h"
#include "Fixtures.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "find/DriveSearch.h"
#include "install/ScreenFileService.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"
#include "platform/drives/FileExists.h"
#include "platform/drives/WindowsDir.h"
#include "platform/drives/image/ImageDrive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray MsdosSys = "[Paths]\r\nWinDir=C:\\WIN95\r\nWinBootDir=C:\\WIN95\r\n";

// Drive C: of a Windows 95 installation: MSDOS.SYS naming C:\WIN95, the three
// screens, and RECYCLED and PROGRAMS folders (see windowsAttributes).
void makeWindows95(const TestEnvironment& env) {
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")), MsdosSys);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/LOGOW.SYS")), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/LOGOS.SYS")), Fixtures::screenBmp(3));
    QDir().mkpath(env.onDriveC(QStringLiteral("RECYCLED")));
    QDir().mkpath(env.onDriveC(QStringLiteral("PROGRAMS")));
}

// The attributes Windows gives them: MSDOS.SYS hidden, system and read-only, RECYCLED
// hidden and system, PROGRAMS read-only.
QString windowsAttributes(const QString& image) {
    const QString volume = DiskImages::mtoolsImage(image);
    for (const QStringList& arguments : {QStringList{"+h", "+s", "+r", "::/MSDOS.SYS"},
                                         {"+h", "+s", "::/RECYCLED"},
                                         {"+r", "::/PROGRAMS"}}) {
        if (const QString failed = DiskImages::run("mattrib", QStringList{"-i", volume} + arguments);
            !failed.isEmpty())
            return failed;
    }
    return {};
}

QByteArray hashOf(const QString& hostPath) {
    QFile file(hostPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// What uses the image while a change is tried (see refusals).
class ImageUser {
public:
    ImageUser(const QString& use, const QString& image)
        : m_fd(open(QFile::encodeName(image).constData(), O_RDWR)) {
        if (use == QLatin1String("flock")) {
            m_ready = flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        } else if (use == QLatin1String("range lock")) {
            // As QEMU holds one on each image it runs: a shared lock on a few bytes.
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 100;
            lock.l_len = 1;
            m_ready = fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
        } else if (use == QLatin1String("open for writing")) {
            // Another program holds the image open for writing (86Box and PCem take no lock).
            m_process.start("sh", {"-c", "exec sleep 60 3<>\"$0\"", image});
            m_ready = m_process.waitForStarted() && QTest::qWaitFor([&] {
                          return QFile::exists(fdPath()) && QFile(fdPath()).symLinkTarget() == image;
                      });
        } else if (use == QLatin1String("mapped for writing")) {
            m_ready = mapInAnotherProcess(image);
        } else if (use == QLatin1String("read-only")) {
            m_ready = QFile::setPermissions(image, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        } else if (use == QLatin1String("full")) {
            m_ready = DiskImages::fill(image, 64 * 1024).isEmpty();
        }
    }
    ~ImageUser() {
        if (m_fd >= 0)
            close(m_fd);
        m_process.kill();
        m_process.waitForFinished();
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }
    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_child > 0 ? m_child : m_process.processId(); }

private:
    QString fdPath() const { return QStringLiteral("/proc/%1/fd/3").arg(m_process.processId()); }

    // A process that writes to the image through a shared mapping only: the file it
    // was mapped from is closed again, as a program that maps a disk does.
    bool mapInAnotherProcess(const QString& image) {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const QByteArray path = QFile::encodeName(image);
        m_child = fork();
        if (m_child == 0) {
            close(m_fd);
            const int fd = open(path.constData(), O_RDWR);
            const bool mapped = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) != MAP_FAILED;
            close(fd);
            if (mapped && write(ready[1], "m", 1) == 1)
                for (;;)
                    pause();
            _exit(1);
        }
        close(ready[1]);
        char mapped = 0;
        const bool isMapped = m_child > 0 && read(ready[0], &mapped, 1) == 1;
        close(ready[0]);
        return isMapped;
    }

    int m_fd;
    QProcess m_process;
    pid_t m_child = -1;
    bool m_ready = false;
};

} // namespace

class TestImageDrive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void recognition_data();
    void recognition();
    void refusals_data();
    void refusals();
    void replaceKeepsNameAndAttributes();
    void namesAreNotPatterns();
    void copiesBetweenDrives();
    void screensBackedUpInstalledAndRestored();
    void driveList();
    void searchWalksTheVolume();
    void pipeInPlaceOfTheImage_data();
    void pipeInPlaceOfTheImage();
    void changesByOtherProgramsAreSeen();
};

void TestImageDrive::initTestCase() {
    if (const QString missing = DiskImages::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// Whether an image holds a FAT volume is told from its content, whatever its name.
void TestImageDrive::recognition_data() {
    QTest::addColumn<qint64>("size");           // made sparse first; 0: mkfs.fat makes the file
    QTest::addColumn<QByteArray>("partitions"); // sfdisk's input; empty: no partition table
    QTest::addColumn<QStringList>("format");    // mkfs.fat's arguments; empty: not formatted
    QTest::addColumn<QByteArray>("content");    // written at the start instead
    QTest::addColumn<bool>("isFat");

    const qint64 mib = 1024 * 1024;
    const QStringList none;
    QTest::newRow("bare FAT12 floppy")
        << 0LL << QByteArray() << QStringList{"-C", "-F", "12", "<image>", "1440"} << QByteArray() << true;
    QTest::newRow("bare FAT16 volume")
        << 0LL << QByteArray() << QStringList{"-C", "-F", "16", "<image>", "16384"} << QByteArray() << true;
    QTest::newRow("bare FAT32 volume")
        << 0LL << QByteArray() << QStringList{"-C", "-F", "32", "<image>", "40000"} << QByteArray() << true;
    QTest::newRow("FAT16 partition at sector 63")
        << 32 * mib << QByteArray("start=63, type=6\n")
        << QStringList{"-F", "16", "--offset", "63", "-h", "63", "<image>", "16000"} << QByteArray() << true;
    QTest::newRow("FAT32 partition after a Linux one")
        << 64 * mib << QByteArray("start=2048, size=2048, type=83\nstart=4096, type=c\n")
        << QStringList{"-F", "32", "--offset", "4096", "-h", "4096", "<image>", "40000"} << QByteArray()
        << true;
    QTest::newRow("FAT partition never formatted")
        << 32 * mib << QByteArray("start=63, type=6\n") << none << QByteArray() << false;
    QTest::newRow("only a Linux partition")
        << 32 * mib << QByteArray("start=2048, type=83\n") << none << QByteArray() << false;
    QTest::newRow("zeros") << mib << QByteArray() << none << QByteArray() << false;
    QTest::newRow("shorter than a sector") << 0LL << QByteArray() << none << MsdosSys << false;
}

void TestImageDrive::recognition() {
    QFETCH(qint64, size);
    QFETCH(QByteArray, partitions);
    QFETCH(QStringList, format);
    QFETCH(QByteArray, content);
    QFETCH(bool, isFat);
    TestEnvironment env;
    const QString image = env.root() + QStringLiteral("/disk.vhd");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
            file.resize(std::max(size, qint64(content.size()))));
    file.close();
    if (!format.isEmpty())
        QFile::remove(image);
    if (!partitions.isEmpty()) {
        QFile::remove(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        file.close();
        const QString failed =
            DiskImages::run("sfdisk", {"-q", "--no-reread", "--no-tell-kernel", image}, nullptr, partitions);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    if (!format.isEmpty()) {
        format.replaceInStrings(QStringLiteral("<image>"), image);
        const QString failed = DiskImages::run("mkfs.fat", format);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        TestEnvironment::writeFile(env.root() + QStringLiteral("/LOGO.SYS"), Fixtures::screenBmp(1));
        const QString copied = DiskImages::run(
            "mcopy", {"-i", DiskImages::mtoolsImage(image), env.root() + "/LOGO.SYS", "::/LOGO.SYS"});
        QVERIFY2(copied.isEmpty(), qPrintable(copied));
    }
    env.mapDrive(u'c', image);
    const QByteArray before = hashOf(image);

    const auto listed = DosFileSystem::list(QStringLiteral("C:\\"));
    QCOMPARE(listed.value_or(QStringList{"<fails>"}),
             isFat ? QStringList{"LOGO.SYS"} : QStringList{"<fails>"});
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).ok(), isFat);
    const FileResult written = DosFileSystem::writeFile(QStringLiteral("C:\\WINDOWS.TXT"), "x");
    if (isFat) {
        QVERIFY2(written, qPrintable(written.reason()));
        QCOMPARE(DiskImages::check(image), QString());
    } else {
        QCOMPARE(written.reason(),
                 QStringLiteral("Drive C: (disk image ") + image +
                     QStringLiteral(") is not a FAT volume, nor a disk with a FAT partition"));
        QCOMPARE(hashOf(image), before);
    }
}

// A change the image cannot take is refused with one reason that names the drive,
// the image and what is wrong, and the image stays as it was, byte for byte. Reading
// goes on.
void TestImageDrive::refusals_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("operation"); // "screen", "copy" (from drive D:) or "delete"
    QTest::addColumn<QString>("reason");    // after "Drive C: (disk image <image>) "

    const QString shutDown = QStringLiteral(": shut the virtual machine down first");
    QTest::newRow("read-only image") << "read-only"
                                     << "screen"
                                     << "is read-only";
    QTest::newRow("read-only image, delete") << "read-only"
                                             << "delete"
                                             << "is read-only";
    QTest::newRow("flock held") << "flock"
                                << "screen"
                                << "is locked by another program" + shutDown;
    QTest::newRow("range lock, as QEMU holds") << "range lock"
                                               << "screen"
                                               << "is locked by another program" + shutDown;
    QTest::newRow("range lock, delete") << "range lock"
                                        << "delete"
                                        << "is locked by another program" + shutDown;
    QTest::newRow("open for writing elsewhere") << "open for writing"
                                                << "copy"
                                                << "is open for writing in sleep (process <pid>)" + shutDown;
    QTest::newRow("shared writable mapping elsewhere")
        << "mapped for writing"
        << "screen"
        << "is open for writing in tst_imagedrive (process <pid>)" + shutDown;
    QTest::newRow("full") << "full"
                          << "screen"
                          << "is full";
    QTest::newRow("full, copy") << "full"
                                << "copy"
                                << "is full";
}

void TestImageDrive::refusals() {
    QFETCH(QString, use);
    QFETCH(QString, operation);
    QFETCH(QString, reason);
    TestEnvironment env;
    makeWindows95(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    QCOMPARE(windowsAttributes(drive.image()), QString());
    TestEnvironment::writeFile(env.root() + QStringLiteral("/drive_d/NEW.BMP"), Fixtures::screenBmp(4));
    env.mapDrive(u'd', env.root() + QStringLiteral("/drive_d"));
    const ImageUser user(use, drive.image());
    QVERIFY(user.isReady());
    const auto files = drive.snapshot();
    const QByteArray bytes = hashOf(drive.image());

    FileResult result = FileResult::success();
    if (operation == QLatin1String("screen"))
        result =
            DosFileSystem::savePicture(Picture(Fixtures::screenImage(5)), QStringLiteral("C:\\LOGO.SYS"));
    else if (operation == QLatin1String("copy"))
        result =
            DosFileSystem::copyFile(QStringLiteral("D:\\NEW.BMP"), QStringLiteral("C:\\WIN95\\LOGOW.SYS"));
    else
        result = DosFileSystem::deleteFile(QStringLiteral("C:\\LOGO.SYS"));
    reason.replace(QStringLiteral("<pid>"), QString::number(user.pid()));
    QCOMPARE(result.reason(),
             QStringLiteral("Drive C: (disk image ") + drive.image() + QStringLiteral(") ") + reason);
    QCOMPARE(drive.snapshot(), files);
    QCOMPARE(hashOf(drive.image()), bytes);
    QCOMPARE(WindowsDir(), QStringLiteral("C:\\WIN95"));
    QVERIFY(DosFileSystem::loadPicture(QStringLiteral("C:\\WIN95\\LOGOW.SYS")).ok());
}

// A replaced file keeps its name as spelled on the volume and its attributes; a new
// one takes the spelling it was given; the temporary files are gone, a file of the
// user's that merely bears such a name stays, and the volume stays clean.
void TestImageDrive::replaceKeepsNameAndAttributes() {
    TestEnvironment env;
    makeWindows95(env);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/~VLM1234.TMP")), "a file of the user's");
    VLM_PREPARE_DRIVE(drive, env, DriveKind::BareFat32);
    QCOMPARE(windowsAttributes(drive.image()), QString());
    const QString volume = DiskImages::mtoolsImage(drive.image());
    QCOMPARE(DiskImages::run("mattrib", {"-i", volume, "+h", "-a", "::/WIN95/LOGOW.SYS"}), QString());

    QVERIFY(DosFileSystem::writeFile(QStringLiteral("c:\\win95\\logow.sys"), "new wait screen"));
    QVERIFY(
        DosFileSystem::copyFile(QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("C:\\WIN95\\AltesLogo.sys")));

    auto expected = TestEnvironment::snapshot(env.driveC());
    expected[QStringLiteral("WIN95/LOGOW.SYS")] = "new wait screen";
    expected[QStringLiteral("WIN95/AltesLogo.sys")] = Fixtures::screenBmp(1);
    QCOMPARE(drive.snapshot(), expected);
    QCOMPARE(DiskImages::attributeLetters(drive.image(), "::/WIN95/LOGOW.SYS"), QStringLiteral("H"));
    QCOMPARE(DosFileSystem::attributes(QStringLiteral("C:\\WIN95\\LOGOW.SYS")), std::optional<quint32>(0x02));
    QCOMPARE(DosFileSystem::attributes(QStringLiteral("C:\\MSDOS.SYS")), std::optional<quint32>(0x27));
    QCOMPARE(DosFileSystem::attributes(QStringLiteral("C:\\RECYCLED")), std::optional<quint32>(0x16));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// Names reach mtools as names: "[", "]", "*" and "?" are no patterns there.
void TestImageDrive::namesAreNotPatterns() {
    TestEnvironment env;
    for (const char* name : {"file1.bmp", "file2.bmp", "file[12].bmp"})
        TestEnvironment::writeFile(env.onDriveC(QStringLiteral("Pics [old]/") + QString::fromLatin1(name)),
                                   name);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);

    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\Pics [old]\\file[12].bmp"), "replaced"));
    QCOMPARE(DosFileSystem::readFile(QStringLiteral("C:\\pics [OLD]\\FILE[12].BMP"), 100).data,
             QByteArray("replaced"));
    QVERIFY(DosFileSystem::deleteFile(QStringLiteral("C:\\Pics [old]\\file[12].bmp")));
    QStringList left = DosFileSystem::list(QStringLiteral("C:\\Pics [old]")).value_or(QStringList{"<fails>"});
    left.sort();
    QCOMPARE(left, QStringList({"file1.bmp", "file2.bmp"}));
    QCOMPARE(DosFileSystem::writeFile(QStringLiteral("C:\\Pics [old]\\*.bmp"), "x").reason(),
             FileReason::NotAPath);
    QCOMPARE(DosFileSystem::deleteFile(QStringLiteral("C:\\Pics [old]\\file?.bmp")).reason(),
             FileReason::NotFound);
    QCOMPARE(drive.snapshot().keys(),
             QStringList({"Pics [old]", "Pics [old]/file1.bmp", "Pics [old]/file2.bmp", "WINDOWS"}));
}

// Copies between a folder drive and an image drive, both ways.
void TestImageDrive::copiesBetweenDrives() {
    TestEnvironment env;
    makeWindows95(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    const QString driveD = env.root() + QStringLiteral("/drive_d");
    TestEnvironment::writeFile(driveD + QStringLiteral("/Import.bmp"), Fixtures::screenBmp(7));
    env.mapDrive(u'd', driveD);

    QVERIFY(
        DosFileSystem::copyFile(QStringLiteral("D:\\import.bmp"), QStringLiteral("C:\\WIN95\\logos.sys")));
    QVERIFY(DosFileSystem::copyFile(QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("D:\\AltesLogo.sys")));
    QCOMPARE(DosFileSystem::readFile(QStringLiteral("C:\\WIN95\\LOGOS.SYS"), 1 << 20).data,
             Fixtures::screenBmp(7));
    QCOMPARE(TestEnvironment::readFile(driveD + QStringLiteral("/AltesLogo.sys")), Fixtures::screenBmp(1));
    QCOMPARE(DosFileSystem::readFile(QStringLiteral("C:\\LOGO.SYS"), 1000).result.reason(),
             QStringLiteral("File too large"));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// The six screen files on an image drive, with the Windows folder that MSDOS.SYS on
// the image names: backed up, replaced, and put back.
void TestImageDrive::screensBackedUpInstalledAndRestored() {
    TestEnvironment env;
    makeWindows95(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    QCOMPARE(windowsAttributes(drive.image()), QString());
    const auto original = drive.snapshot();

    const ScreenFileService::SlotPictures installed = {Picture(Fixtures::screenImage(50)),
                                                       Picture(Fixtures::screenImage(51)),
                                                       Picture(Fixtures::screenImage(52))};
    for (const Screen screen : ScreenFileService::Screens)
        QVERIFY(ScreenFileService::install(screen, installed[std::size_t(screen)]));
    auto files = drive.snapshot();
    QCOMPARE(files.value(QStringLiteral("WIN95/AltesLogow.sys")), Fixtures::screenBmp(2));
    QVERIFY(files.value(QStringLiteral("WIN95/LOGOW.SYS")) != Fixtures::screenBmp(2));

    const RestoreOutcome restored = ScreenFileService::restore(installed, {});
    QVERIFY(restored.fromBackups);
    QVERIFY(restored.failures.isEmpty());
    files = drive.snapshot();
    for (const char* live : {"LOGO.SYS", "WIN95/LOGOW.SYS", "WIN95/LOGOS.SYS"})
        QCOMPARE(files.value(live), original.value(live));
    QCOMPARE(files.size(), original.size() + 3);
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// The drive list shows an image drive with its volume label; no host path is taken
// for a path on it.
void TestImageDrive::driveList() {
    TestEnvironment env;
    makeWindows95(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::BareFat32);
    const QString unlabelled = env.root() + QStringLiteral("/floppy.img");
    QCOMPARE(DiskImages::run("mkfs.fat", {"-C", unlabelled, "1440"}), QString());
    env.mapDrive(u'a', unlabelled);
    env.mapDrive(u'z', QStringLiteral("/"));

    QStringList shown;
    for (const MappedDrive& entry : Drives::all())
        shown << entry.letter + QStringLiteral(": [") + entry.label + u']';
    // A folder drive without a .windows-label file has no label.
    QCOMPARE(shown, QStringList({"a: []", "c: [WIN95]", "z: []"}));
    QCOMPARE(DosFileSystem::toHostPath(QStringLiteral("C:\\LOGO.SYS")), std::nullopt);
    QString imageOnZ = drive.image();
    QCOMPARE(DriveMap::toDosPath(drive.image()), QStringLiteral("Z:") + imageOnZ.replace(u'/', u'\\'));
}

// The find window's walk over an image drive: the volume's own attributes decide,
// so a hidden and system folder and a read-only folder are not entered; hidden and
// system files are listed; a folder's files come before its subfolders'.
void TestImageDrive::searchWalksTheVolume() {
    TestEnvironment env;
    makeWindows95(env);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("RECYCLED/HIDDEN.SYS")), "x");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("PROGRAMS/READONLY.SYS")), "x");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WIN95/SYSTEM/DEEP.SYS")), "x");
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    QCOMPARE(windowsAttributes(drive.image()), QString());

    DriveSearch search(QStringLiteral("*.sys"));
    QStringList folders;
    QStringList found;
    search.folderEntered = [&](const QString& folder) { folders << folder; };
    search.fileFound = [&](const QString& path) { found << path; };
    QCOMPARE(search.run(QStringLiteral("C:\\")), 5);

    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    // Pre-order: WIN95's subfolder right after it; RECYCLED and PROGRAMS never.
    QCOMPARE(folders.value(0), QStringLiteral("C:\\"));
    QCOMPARE(folders.indexOf(QStringLiteral("C:\\WIN95\\SYSTEM\\")),
             folders.indexOf(QStringLiteral("C:\\WIN95\\")) + 1);
    QCOMPARE(sorted(folders), QStringList({"C:\\", "C:\\WIN95\\", "C:\\WIN95\\SYSTEM\\", "C:\\WINDOWS\\"}));
    QCOMPARE(found.size(), 5);
    QCOMPARE(sorted(found.mid(0, 2)), QStringList({"C:\\LOGO.SYS", "C:\\MSDOS.SYS"}));
    QCOMPARE(sorted(found.mid(2, 2)), QStringList({"C:\\WIN95\\LOGOS.SYS", "C:\\WIN95\\LOGOW.SYS"}));
    QCOMPARE(found.at(4), QStringLiteral("C:\\WIN95\\SYSTEM\\DEEP.SYS"));
}

// The image's path swapped for a named pipe after the drive was chosen: no read and
// no change blocks on it; each fails as on a file that is no regular file.
void TestImageDrive::pipeInPlaceOfTheImage_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("list") << "list";
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
}

void TestImageDrive::pipeInPlaceOfTheImage() {
    QFETCH(QString, operation);
    TestEnvironment env;
    const QString pipe = env.root() + QStringLiteral("/disk.img");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ImageDrive drive(u'c', pipe);
    FileResult result = FileResult::success();
    QThread* attempt = QThread::create([&] {
        if (operation == QLatin1String("list"))
            result = drive.list(QStringLiteral("C:\\"), QStringLiteral("*"), Drive::ListKind::FilesAndFolders)
                         ? FileResult::success()
                         : FileResult::failure(FileError::CannotList);
        else if (operation == QLatin1String("read"))
            result = drive.read(QStringLiteral("C:\\LOGO.SYS"), 1 << 20).result;
        else
            result = drive.write(QStringLiteral("C:\\LOGO.SYS"), "x");
    });
    attempt->start();
    const bool finished = attempt->wait(QDeadlineTimer(10'000));
    if (!finished) { // unblock the open so that the test can end
        const int writer = open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        attempt->wait();
        close(writer);
    }
    delete attempt;
    QVERIFY2(finished, "the operation blocked on the pipe");
    QVERIFY(!result);
    if (operation != QLatin1String("list"))
        QVERIFY2(result.reason().contains(QStringLiteral("regular file")), qPrintable(result.reason()));
}

// Look-ups reuse a folder's listing while the image is unchanged; a change made by
// another program in between is seen by the next look-up, and by the next change.
void TestImageDrive::changesByOtherProgramsAreSeen() {
    TestEnvironment env;
    makeWindows95(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    const QString volume = DiskImages::mtoolsImage(drive.image());
    TestEnvironment::writeFile(env.root() + QStringLiteral("/other"), "made elsewhere");

    QVERIFY(!FileExists(QStringLiteral("C:\\WIN95\\OTHER.SYS")));
    QCOMPARE(DiskImages::run("mcopy", {"-i", volume, env.root() + "/other", "::/WIN95/OTHER.SYS"}),
             QString());
    QVERIFY(FileExists(QStringLiteral("C:\\WIN95\\OTHER.SYS")));
    QCOMPARE(DosFileSystem::createFile(QStringLiteral("C:\\WIN95\\other.sys"), "mine").error(),
             FileError::Exists);
    QCOMPARE(DiskImages::run("mdel", {"-i", volume, "::/WIN95/OTHER.SYS"}), QString());
    QCOMPARE(DosFileSystem::lookUp(QStringLiteral("C:\\WIN95\\OTHER.SYS")).presence,
             DosFileSystem::Presence::Absent);
    QVERIFY(DosFileSystem::createFile(QStringLiteral("C:\\WIN95\\other.sys"), "mine"));
    QCOMPARE(DosFileSystem::readFile(QStringLiteral("C:\\WIN95\\OTHER.SYS"), 100).data, QByteArray("mine"));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

QTEST_GUILESS_MAIN(TestImageDrive)
#include "tst_imagedrive.moc"
