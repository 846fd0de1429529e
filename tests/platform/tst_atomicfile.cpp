#include "TestEnvironment.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs twice under CTest: as it is, and with O_TMPFILE refused (the preloaded
// shim), so that both ways of making the new file are covered.
namespace {

const QString LogoSys = QStringLiteral("C:\\LOGO.SYS");

bool expectsNoTmpfile() {
    return qEnvironmentVariableIsSet("VLM_EXPECT_NO_TMPFILE");
}

bool tmpfileWorksIn(const QString& folder) {
    const int fd = open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

mode_t modeOf(const QString& hostPath) {
    struct stat entry {};
    stat(QFile::encodeName(hostPath).constData(), &entry);
    return entry.st_mode & 07777;
}

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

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
    ~FatMount() {
        if (!m_mounted)
            return;
        if (m_throughFuse)
            run(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_folder}) ||
                run(QStringLiteral("fusermount"), {QStringLiteral("-u"), m_folder});
        else
            run(QStringLiteral("umount"), {m_folder});
    }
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
    void leftoversAreSweptOnTheNextWrite_data();
    void leftoversAreSweptOnTheNextWrite();
    void replaceKeepsModeAndDosAttributes();
    void failedWriteLeavesNoTrace();
    void ownFileBehindALinkStaysLinked();
    void onFatImage_data();
    void onFatImage();
};

void TestAtomicFile::initTestCase() {
    TestEnvironment env;
    if (expectsNoTmpfile())
        QVERIFY2(!tmpfileWorksIn(env.driveC()), "the shim that refuses O_TMPFILE is not preloaded");
    else
        qInfo("O_TMPFILE %s here", tmpfileWorksIn(env.driveC()) ? "works" : "is not supported");
}

void TestAtomicFile::leftoversAreSweptOnTheNextWrite_data() {
    QTest::addColumn<QString>("leftover"); // relative to drive C:
    QTest::addColumn<QString>("kind");     // "file", "folder", "link" (to a file outside) or "live"
    QTest::addColumn<bool>("swept");

    QTest::newRow("own leftover") << "~VLM1A2B.TMP"
                                  << "file" << true;
    QTest::newRow("own leftover, lower case (FAT)") << "~vlm00ff.tmp"
                                                    << "file" << true;
    QTest::newRow("someone else's pattern") << "LOGO.SYS.Ab12Cd"
                                            << "file" << false;
    QTest::newRow("too short") << "~VLM12.TMP"
                               << "file" << false;
    QTest::newRow("not hex") << "~VLMGHIJ.TMP"
                             << "file" << false;
    QTest::newRow("folder of the pattern") << "~VLM0000.TMP"
                                           << "folder" << false;
    QTest::newRow("link of the pattern") << "~VLM0001.TMP"
                                         << "link" << false;
    QTest::newRow("one a living writer holds") << "~VLM0002.TMP"
                                               << "live" << false;
    QTest::newRow("in another folder") << "WINDOWS/~VLM0003.TMP"
                                       << "file" << false;
}

void TestAtomicFile::leftoversAreSweptOnTheNextWrite() {
    QFETCH(QString, leftover);
    QFETCH(QString, kind);
    QFETCH(bool, swept);
    TestEnvironment env;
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
    const int holder =
        kind == QLatin1String("live") ? open(QFile::encodeName(host).constData(), O_RDONLY) : -1;
    if (holder >= 0)
        QCOMPARE(flock(holder, LOCK_EX), 0);
    auto expected = TestEnvironment::snapshot(env.driveC());
    expected[QStringLiteral("LOGO.SYS")] = "new";
    if (swept)
        expected.remove(leftover);

    const FileResult written = DosFileSystem::writeFile(LogoSys, "new");
    if (holder >= 0)
        close(holder);
    QVERIFY2(written, qPrintable(written.reason()));
    QCOMPARE(TestEnvironment::snapshot(env.driveC()), expected);
    QCOMPARE(TestEnvironment::readFile(outside), QByteArray("precious"));
}

void TestAtomicFile::replaceKeepsModeAndDosAttributes() {
    TestEnvironment env;
    const QString old = env.onDriveC(QStringLiteral("LOGO.SYS"));
    TestEnvironment::writeFile(old, "old");
    QCOMPARE(chmod(QFile::encodeName(old).constData(), 0640), 0);
    const bool hasXattrs = TestEnvironment::setDosAttrib(old, "0x6");

    QVERIFY(DosFileSystem::writeFile(LogoSys, "new"));
    QCOMPARE(TestEnvironment::readFile(old), QByteArray("new"));
    QCOMPARE(modeOf(old), mode_t(0640));
    if (hasXattrs)
        QCOMPARE(TestEnvironment::dosAttrib(old).value_or("<none>"), QByteArray("0x6"));

    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\NEW.SYS"), "new file"));
    QCOMPARE(modeOf(env.onDriveC(QStringLiteral("NEW.SYS"))), mode_t(0666 & ~currentUmask()));
}

void TestAtomicFile::failedWriteLeavesNoTrace() {
    TestEnvironment env;
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), QByteArray(4096, 'o'));
    const auto before = TestEnvironment::snapshot(env.driveC());
    FileResult written = FileResult::success();
    {
        const FileSizeLimit diskFull(8192);
        written = DosFileSystem::writeFile(LogoSys, QByteArray(64 * 1024, 'n'));
    }
    QVERIFY(!written);
    QCOMPARE(written.reason(), QStringLiteral("File too large"));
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
    if (!fat.isMounted())
        QSKIP(throughFuse ? "FUSE mounts are not possible here"
                          : "no loop mount of vfat here (needs root and the kernel's vfat driver)");
    env.mapDrive(u'c', mountPoint);
    QVERIFY(!tmpfileWorksIn(mountPoint));

    QVERIFY(DosFileSystem::writeFile(LogoSys, "first"));
    TestEnvironment::writeFile(mountPoint + QStringLiteral("/~VLM0A0B.TMP"), "left by a killed run");
    const FileResult written = DosFileSystem::writeFile(LogoSys, "second");
    QVERIFY2(written, qPrintable(written.reason()));
    QCOMPARE(QDir(mountPoint).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"LOGO.SYS"});
    QCOMPARE(TestEnvironment::readFile(mountPoint + QStringLiteral("/LOGO.SYS")), QByteArray("second"));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
