/*
 * Tests how DosFileSystem, AtomicFile and TemporaryFile put files on the mapped drive. A replaced
 * file keeps its mode and DOS attributes. create refuses a taken name, even one that appears while
 * the new contents are being written. A failed write leaves the folder as it was. Leftover
 * temporaries of killed runs are swept only when a LeftoverRecord vouches for them and no writer
 * holds them locked. Each test builds its own TestEnvironment and compares snapshots of drive C;
 * onFatImage repeats the basic calls on a real FAT file system mounted through FatMount.
 */
#include "TestEnvironment.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/HostFolder.h"
#include "platform/files/HostLeftovers.h"
#include "platform/files/TemporaryFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs twice under CTest: as it is, and with O_TMPFILE refused (the preloaded
// shim), so that both ways of making the new file are covered.
namespace {

// The DOS path of LOGO.SYS in the root of drive C, which the test environment maps to a host
// folder.
const QString LogoSys = QStringLiteral("C:\\LOGO.SYS");

// Set for the run with the O_TMPFILE-refusing shim preloaded. Tests then expect the way of writing
// that does without O_TMPFILE.
bool expectsNoTmpfile() {
    return qEnvironmentVariableIsSet("VLM_EXPECT_NO_TMPFILE");
}

// Probes by opening an unnamed temporary file in the folder. Any failure, whatever its reason,
// counts as not working.
bool tmpfileWorksIn(const QString& folder) {
    const int fd = open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// Keeps only the permission bits and the setuid, setgid and sticky bits. A failed stat leaves the
// zeroed struct, so a missing file reads as mode 0.
mode_t modeOf(const QString& hostPath) {
    struct stat entry {};
    stat(QFile::encodeName(hostPath).constData(), &entry);
    return entry.st_mode & 07777;
}

// umask can only be read by setting it, so this sets 0 and puts the old mask straight back.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Records a file as a killed run leaves its record: of that very file, or of one with
// the same contents or other contents (a copy made and removed for the purpose).
bool recordLeftover(const QString& hostPath, const QString& how) {
    const QFileInfo file(hostPath);
    const QString folder = file.dir().canonicalPath();
    QByteArray contents = TestEnvironment::readFile(hostPath);
    if (how == QLatin1String("same file")) {
        // O_NOFOLLOW makes the open fail on a link. /dev/null is then recorded instead, never the
        // file the link points to.
        const int fd = open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NOFOLLOW);
        const LeftoverRecord record =
            HostLeftovers::record(folder, file.fileName(), fd >= 0 ? fd : open("/dev/null", O_RDONLY));
        close(fd);
        return record.isKept();
    }
    // Four extra bytes make the record's size and hash disagree with the leftover. For example,
    // "half a screen" (13 bytes) is recorded as 17.
    if (how == QLatin1String("other contents"))
        contents += "more";
    // A separate copy gives the record a file identity other than the leftover's. It is removed
    // afterwards, so only the recorded size and SHA-256 can tie the record to the leftover.
    const QString copy = hostPath + QStringLiteral(".copy");
    TestEnvironment::writeFile(copy, contents);
    const int fd = open(QFile::encodeName(copy).constData(), O_RDONLY);
    const LeftoverRecord record =
        HostLeftovers::record(folder, file.fileName(), fd, contents.size(),
                              QCryptographicHash::hash(contents, QCryptographicHash::Sha256));
    close(fd);
    QFile::remove(copy);
    return record.isKept();
}

// Succeeds only for a normal exit with code 0 within 30 seconds. A program that cannot start
// counts as a failure.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A small FAT image mounted on a folder for one test: by the kernel (a loop mount,
// which needs root and the vfat driver) or through FUSE (fusefat).
class FatMount {
public:
    // Each step stops at the first failure and leaves m_mounted false, so the test can skip
    // instead of failing. The image is 8 MiB (8 << 20 bytes), formatted by mkfs.vfat before
    // mounting.
    FatMount(const QString& image, const QString& folder, bool throughFuse)
        : m_folder(folder), m_throughFuse(throughFuse) {
        QDir().mkpath(folder);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
            return;
        file.close();
        if (!run(QStringLiteral("mkfs.vfat"), {image}))
            return;
        m_mounted =
            throughFuse
                ? run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, folder})
                : run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("vfat"),
                                                QStringLiteral("-o"), QStringLiteral("loop"), image, folder});
    }
    // Unmounts only what this object mounted. For FUSE it tries fusermount3 and falls back to
    // fusermount.
    ~FatMount() {
        if (!m_mounted)
            return;
        if (m_throughFuse)
            run(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_folder}) ||
                run(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_folder});
        else
            run(QStringLiteral("umount"), {m_folder});
    }
    // Copies are forbidden so that one mount is unmounted exactly once.
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_throughFuse;
    bool m_mounted = false;
};

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onlyProvenLeftoversAreSwept_data();
    void onlyProvenLeftoversAreSwept();
    void createNeverReplaces_data();
    void createNeverReplaces();
    void replaceKeepsModeAndDosAttributes();
    void failedWriteLeavesNoTrace();
    void ownFileBehindALinkStaysLinked();
    void onFatImage_data();
    void onFatImage();
};

// With the shim, O_TMPFILE must be refused, or this run would not cover the other way of making
// files. Without the shim, the result is only logged.
void TestAtomicFile::initTestCase() {
    TestEnvironment env;
    if (expectsNoTmpfile())
        QVERIFY2(!tmpfileWorksIn(env.driveC()), "the shim that refuses O_TMPFILE is not preloaded");
    else
        qInfo("O_TMPFILE %s here", tmpfileWorksIn(env.driveC()) ? "works" : "is not supported");
}

// A leftover of a killed run is a file its record vouches for: the same file, or
// where the file system numbers its files afresh (FAT after a remount), the same
// contents. A file of the user's that merely bears such a name is never removed.
void TestAtomicFile::onlyProvenLeftoversAreSwept_data() {
    QTest::addColumn<QString>("leftover"); // relative to drive C:
    QTest::addColumn<QString>("kind");     // "file", "read-only", "folder", "link" (to a file outside)
    QTest::addColumn<QString>("record");   // "", "same file", "same contents", "other contents"
    QTest::addColumn<bool>("held");        // a living writer holds it
    QTest::addColumn<bool>("swept");

    // Only the first two rows expect a sweep: a record matching by file or by contents, and no
    // lock held.
    QTest::newRow("leftover of a killed run") << "~VLM1A2B.TMP"
                                              << "file"
                                              << "same file" << false << true;
    QTest::newRow("leftover renumbered by its file system") << "~VLM1A2C.TMP"
                                                            << "file"
                                                            << "same contents" << false << true;
    QTest::newRow("recorded name, now another file") << "~VLM1A2D.TMP"
                                                     << "file"
                                                     << "other contents" << false << false;
    QTest::newRow("one a living writer holds") << "~VLM0002.TMP"
                                               << "file"
                                               << "same file" << true << false;
    // Same name as the first row, but with no record, so the file stays.
    QTest::newRow("user's file of the name") << "~VLM1A2B.TMP"
                                             << "file"
                                             << "" << false << false;
    QTest::newRow("user's file of the name, lower case") << "~vlm00ff.tmp"
                                                         << "file"
                                                         << "" << false << false;
    QTest::newRow("user's read-only file of the name") << "~VLM00FE.TMP"
                                                       << "read-only"
                                                       << "" << false << false;
    QTest::newRow("folder of the name") << "~VLM0000.TMP"
                                        << "folder"
                                        << "" << false << false;
    QTest::newRow("link of a recorded name") << "~VLM0001.TMP"
                                             << "link"
                                             << "same file" << false << false;
    // The record is made in WINDOWS, while the write goes to the root of C:, so this leftover lies
    // outside the swept folder.
    QTest::newRow("leftover in another folder") << "WINDOWS/~VLM0003.TMP"
                                                << "file"
                                                << "same file" << false << false;
}

void TestAtomicFile::onlyProvenLeftoversAreSwept() {
    QFETCH(QString, leftover);
    QFETCH(QString, kind);
    QFETCH(QString, record);
    QFETCH(bool, held);
    QFETCH(bool, swept);
    TestEnvironment env;
    // A file outside drive C that the link row points at. Every row checks that it survives.
    const QString outside = env.root() + QStringLiteral("/outside.txt");
    TestEnvironment::writeFile(outside, "precious");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), "old");
    const QString host = env.onDriveC(leftover);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(host));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(outside, host));
    else
        QVERIFY(TestEnvironment::writeFile(host, "half a screen"));
    if (kind == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(host, QFile::ReadOwner));
    if (!record.isEmpty())
        QVERIFY(recordLeftover(host, record));
    // The exclusive flock is held until writeFile returns, as a living writer would hold it.
    const int holder = held ? open(QFile::encodeName(host).constData(), O_RDONLY) : -1;
    if (holder >= 0)
        QCOMPARE(flock(holder, LOCK_EX), 0);
    // Expected state is the snapshot taken now, with LOGO.SYS changed and the leftover removed in
    // swept rows only.
    auto expected = TestEnvironment::snapshot(env.driveC());
    expected[QStringLiteral("LOGO.SYS")] = "new";
    if (swept)
        expected.remove(leftover);

    // Writing LOGO.SYS into the same folder is what gives the sweep its chance to run.
    const FileResult written = DosFileSystem::writeFile(LogoSys, "new");
    if (holder >= 0)
        close(holder);
    QVERIFY2(written, qPrintable(written.reason()));
    QCOMPARE(TestEnvironment::snapshot(env.driveC()), expected);
    QCOMPARE(TestEnvironment::readFile(outside), QByteArray("precious"));
}

// A new file takes a name only where no file has it, also where one appeared after
// the name was looked at: the one that is there stays as it is.
void TestAtomicFile::createNeverReplaces_data() {
    QTest::addColumn<QString>("existing"); // on drive C:, empty: none
    QTest::addColumn<QString>("refused");  // what the file system lacks (the shim)
    QTest::addColumn<bool>("appearsMeanwhile");

    // Each shim setting gets three rows: a free name, a name taken beforehand, and a name taken
    // after the contents were written. The shim variables take effect only in the run without
    // O_TMPFILE.
    for (const char* refused :
         {"", "VLM_REFUSE_RENAME_NOREPLACE", "VLM_REFUSE_RENAME_NOREPLACE VLM_REFUSE_LINKS"}) {
        const QByteArray lacking = *refused ? QByteArray(" (") + refused + ")" : QByteArray();
        QTest::addRow("new name%s", lacking.constData()) << "" << refused << false;
        QTest::addRow("name taken%s", lacking.constData()) << "LOGO.SYS" << refused << false;
        QTest::addRow("name taken meanwhile%s", lacking.constData()) << "LOGO.SYS" << refused << true;
    }
    // With lower-case logo.sys present, the DOS name LOGO.SYS counts as taken.
    QTest::newRow("name taken in another case") << "logo.sys"
                                                << "" << false;
    QTest::newRow("name taken by a link") << "link"
                                          << "" << false;
}

void TestAtomicFile::createNeverReplaces() {
    QFETCH(QString, existing);
    QFETCH(QString, refused);
    QFETCH(bool, appearsMeanwhile);
    if (!refused.isEmpty() && !expectsNoTmpfile())
        QSKIP("the shim that refuses renameat2 and links runs without O_TMPFILE only");
    TestEnvironment env;
    const QStringList lacking = refused.split(u' ', Qt::SkipEmptyParts);
    // The variables are set for this row only, and the scope guard clears them on every exit,
    // including a failed check.
    for (const QString& variable : lacking)
        qputenv(variable.toLatin1(), "1");
    const auto restore = qScopeGuard([&] {
        for (const QString& variable : lacking)
            qunsetenv(variable.toLatin1());
    });
    QString taken;
    // LOGO.SYS becomes a link to WINDOWS/LOGOW.SYS, which holds the saved contents. create must
    // leave both as they are.
    if (existing == QLatin1String("link")) {
        TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")), "saved original");
        QVERIFY(QFile::link(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")),
                            env.onDriveC(QStringLiteral("LOGO.SYS"))));
    } else if (!existing.isEmpty()) {
        taken = env.onDriveC(existing);
    }
    if (!taken.isEmpty() && !appearsMeanwhile)
        TestEnvironment::writeFile(taken, "saved original");
    // For a name taken beforehand, the expected state is the snapshot unchanged. For the late row,
    // the rival file is added, since it is only written after the snapshot.
    auto expected = TestEnvironment::snapshot(env.driveC());
    if (existing.isEmpty())
        expected[QStringLiteral("LOGO.SYS")] = "new";
    else if (appearsMeanwhile)
        expected[existing] = "saved original";

    FileResult created = FileResult::success();
    // TemporaryFile writes into the open folder first. The rival file is written only then, so
    // create meets a name that was free when writing began.
    if (appearsMeanwhile) {
        const HostFolder folder = HostFolder::open(env.driveC());
        TemporaryFile file(folder);
        QVERIFY(file.write("new"));
        TestEnvironment::writeFile(taken, "saved original");
        created = file.create(QStringLiteral("LOGO.SYS"));
    } else {
        created = DosFileSystem::createFile(LogoSys, "new");
    }
    // Exists for every taken name, None otherwise.
    QCOMPARE(created.error(), existing.isEmpty() ? FileError::None : FileError::Exists);
    QCOMPARE(TestEnvironment::snapshot(env.driveC()), expected);
    // No LeftoverRecord is found afterwards, whether create succeeded or was refused.
    QVERIFY(LeftoverRecord::find({}).isEmpty());
}

void TestAtomicFile::replaceKeepsModeAndDosAttributes() {
    TestEnvironment env;
    const QString old = env.onDriveC(QStringLiteral("LOGO.SYS"));
    TestEnvironment::writeFile(old, "old");
    // 0640 differs from the 0644 a new file gets under umask 022, so keeping it shows the mode was
    // carried over.
    QCOMPARE(chmod(QFile::encodeName(old).constData(), 0640), 0);
    // The attribute check runs only where setDosAttrib reports success.
    const bool hasXattrs = TestEnvironment::setDosAttrib(old, "0x6");

    QVERIFY(DosFileSystem::writeFile(LogoSys, "new"));
    QCOMPARE(TestEnvironment::readFile(old), QByteArray("new"));
    QCOMPARE(modeOf(old), mode_t(0640));
    if (hasXattrs)
        QCOMPARE(TestEnvironment::dosAttrib(old).value_or("<none>"), QByteArray("0x6"));

    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\NEW.SYS"), "new file"));
    // A new file gets 0666 less the umask, for example 0644 under umask 022.
    QCOMPARE(modeOf(env.onDriveC(QStringLiteral("NEW.SYS"))), mode_t(0666 & ~currentUmask()));
}

void TestAtomicFile::failedWriteLeavesNoTrace() {
    TestEnvironment env;
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), QByteArray(4096, 'o'));
    const auto before = TestEnvironment::snapshot(env.driveC());
    FileResult written = FileResult::success();
    {
        // The limit applies only inside this block: the 65536-byte write exceeds its 8192 bytes
        // and fails with "File too large".
        const FileSizeLimit diskFull(8192);
        written = DosFileSystem::writeFile(LogoSys, QByteArray(64 * 1024, 'n'));
    }
    QVERIFY(!written);
    QCOMPARE(written.reason(), QStringLiteral("File too large"));
    // The old 4096-byte contents remain, and no temporary file is left.
    QCOMPARE(TestEnvironment::snapshot(env.driveC()), before);
}

// The settings store may be a link (dotfile managers make them): the file it
// points at is replaced, and the link stays.
void TestAtomicFile::ownFileBehindALinkStaysLinked() {
    TestEnvironment env;
    const QString real = env.root() + QStringLiteral("/dotfiles/store.ini");
    const QString link = env.configDir() + QStringLiteral("/store.ini");
    TestEnvironment::writeFile(real, "[old]\n");
    QVERIFY(QFile::link(real, link));

    QVERIFY(AtomicFile::write(link, "[new]\n"));
    QCOMPARE(TestEnvironment::readFile(real), QByteArray("[new]\n"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    // Only the link is listed in the config folder. Hidden is included so a dot-named temporary
    // would show up.
    QCOMPARE(QDir(env.configDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"store.ini"});
}

void TestAtomicFile::onFatImage_data() {
    QTest::addColumn<bool>("throughFuse");
    QTest::newRow("kernel vfat, loop mount") << false;
    QTest::newRow("fusefat") << true;
}

// A real FAT file system: no O_TMPFILE there, so the new file has a temporary 8.3 name.
void TestAtomicFile::onFatImage() {
    QFETCH(bool, throughFuse);
    const QString tool = throughFuse ? QStringLiteral("fusefat") : QStringLiteral("mount");
    for (const QString& needed : {QStringLiteral("mkfs.vfat"), tool}) {
        if (QStandardPaths::findExecutable(needed).isEmpty())
            QSKIP(qPrintable(needed + QStringLiteral(" is not installed (Debian: dosfstools, fusefat)")));
    }
    TestEnvironment env;
    const QString mountPoint = env.root() + QStringLiteral("/fat");
    const FatMount fat(env.root() + QStringLiteral("/fat.img"), mountPoint, throughFuse);
    // A failed mount skips the row rather than failing it.
    if (!fat.isMounted())
        QSKIP(throughFuse ? "FUSE mounts are not possible here"
                          : "no loop mount of vfat here (needs root and the kernel's vfat driver)");
    // Drive C now maps to the mount point, so DOS paths land on the FAT file system.
    env.mapDrive(u'c', mountPoint);
    QVERIFY(!tmpfileWorksIn(mountPoint));

    QVERIFY(DosFileSystem::writeFile(LogoSys, "first"));
    // A user's file named like a temporary, with no record, must survive the second write.
    TestEnvironment::writeFile(mountPoint + QStringLiteral("/~VLM0A0B.TMP"), "a file of the user's");
    const FileResult written = DosFileSystem::writeFile(LogoSys, "second");
    QVERIFY2(written, qPrintable(written.reason()));
    // vfat matches names without regard to case, so logo.sys is already taken by LOGO.SYS.
    QCOMPARE(DosFileSystem::createFile(QStringLiteral("C:\\logo.sys"), "third").error(), FileError::Exists);
    QVERIFY(DosFileSystem::createFile(QStringLiteral("C:\\AltesLogo.sys"), "backup"));
    // Exactly these three entries remain, so neither write left a temporary 8.3 name behind.
    QCOMPARE(QDir(mountPoint).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"AltesLogo.sys", "LOGO.SYS", "~VLM0A0B.TMP"}));
    QCOMPARE(TestEnvironment::readFile(mountPoint + QStringLiteral("/LOGO.SYS")), QByteArray("second"));
    QCOMPARE(TestEnvironment::readFile(mountPoint + QStringLiteral("/AltesLogo.sys")), QByteArray("backup"));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
