// Writes on disk image drives of a Windows 95 that has seen use: folders that
// mtools' renames stumble over, files of the user's that bear the program's
// temporary names, writes cut off between their steps and put right by the next
// change, names mtools could take for options or for two files, and steps that
// take long.

#include "DiskImages.h"
#include "Fixtures.h"
#include "MtoolsShim.h"
#include "RawFat16.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "install/ScreenFileService.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/LongWriteNotice.h"
#include "platform/drives/image/Mtools.h"
#include "platform/files/LeftoverRecord.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString WaitScreen = QStringLiteral("C:\\WINDOWS\\LOGOW.SYS");
// Ample for what takes well under a second; the faults took minutes.
constexpr qint64 LargeFolderBudgetMs = 20'000;

QString onImage(const TestDrive& drive, const QString& tool, const QStringList& arguments,
                QByteArray* output = nullptr) {
    return DiskImages::run(tool, QStringList{"-i", DiskImages::mtoolsImage(drive.image())} + arguments,
                           output);
}

QByteArray readOnImage(const TestDrive& drive, const QString& path) {
    QByteArray contents;
    const QString failed = onImage(drive, "mtype", {path}, &contents);
    return failed.isEmpty() ? contents : QByteArray("<missing>");
}

// The names in a folder of the image, as mattrib shows them.
QStringList namesIn(const TestDrive& drive, const QString& folder) {
    QByteArray listing;
    onImage(drive, "mattrib", {"-X", folder + "/*"}, &listing);
    QStringList names;
    for (const QByteArray& line : listing.split('\n')) {
        const QString name = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
        if (!name.isEmpty() && name != "." && name != "..")
            names << name;
    }
    names.sort();
    return names;
}

QByteArray hashOf(const QString& hostPath) {
    QFile file(hostPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// Drive C: as a FAT16 disk image with the three screens of seeds 1 to 3.
void makeScreens(const TestEnvironment& env) {
    TestEnvironment::writeFile(env.onDriveC("LOGO.SYS"), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(env.onDriveC("WINDOWS/LOGOW.SYS"), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(env.onDriveC("WINDOWS/LOGOS.SYS"), Fixtures::screenBmp(3));
}

QByteArray numberedName(const char* format, int number) {
    return QString::asprintf(format, number).toLatin1();
}

// "AB12CDEF.TXT" as the 11 bytes of a short name.
QByteArray shortName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return (name.left(dot).leftJustified(8, u' ') + name.mid(dot + 1).leftJustified(3, u' ')).toLatin1();
}

// The checksum of a short name that each of its long-name slots holds.
char longNameChecksum(const QByteArray& name11) {
    quint8 sum = 0;
    for (const char c : name11)
        sum = quint8(((sum & 1) << 7) + (sum >> 1) + quint8(c));
    return char(sum);
}

} // namespace

class TestImageWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void usedWindowsFolder_data();
    void usedWindowsFolder();
    void userFilesOfTemporaryNamesStay_data();
    void userFilesOfTemporaryNamesStay();
    void cutOffWritesArePutRight_data();
    void cutOffWritesArePutRight();
    void namesStartingWithADash_data();
    void namesStartingWithADash();
    void twoEntriesOfOneName_data();
    void twoEntriesOfOneName();
    void writeStepsAreNeverCut();
    void stepsHaveNoTerminal();
};

void TestImageWrites::initTestCase() {
    if (const QString missing = DiskImages::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// The wait and shutdown screens installed, with their backups, on Windows folders
// where mtools 4.0.32 aborted a rename to a long name: one that ends in a deleted
// long-named entry, and one of 65,530 entries (with deleted ones before the screens,
// as a folder that has seen use has). An install costs about what it costs on an
// empty folder.
void TestImageWrites::usedWindowsFolder_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("deletedBefore");
    QTest::addColumn<bool>("deletedLongNameAtEnd");
    QTest::newRow("a deleted long name at its end") << 0 << false << true;
    QTest::newRow("65,530 entries") << 65'530 << false << false;
    QTest::newRow("65,530 entries, deleted ones before the screens") << 65'530 << true << false;
    QTest::newRow("65,530 entries and a deleted long name at its end") << 65'530 << false << true;
}

void TestImageWrites::usedWindowsFolder() {
    QFETCH(int, entries);
    QFETCH(bool, deletedBefore);
    QFETCH(bool, deletedLongNameAtEnd);
    TestEnvironment env;
    TestEnvironment::writeFile(env.onDriveC("LOGO.SYS"), Fixtures::screenBmp(1));
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    RawFat16 fat(drive.image());
    QCOMPARE(fat.appendEmptyFiles("WINDOWS", entries, [](int n) { return numberedName("F%07dTXT", n); }),
             QString());
    if (deletedBefore)
        QCOMPARE(onImage(drive, "mdel", {"::/WINDOWS/F000010[0-5].TXT"}), QString());
    for (const int seed : {2, 3}) {
        const QString host = env.root() + QStringLiteral("/screen%1").arg(seed);
        TestEnvironment::writeFile(host, Fixtures::screenBmp(seed));
        QCOMPARE(onImage(drive, "mcopy", {host, seed == 2 ? "::/WINDOWS/LOGOW.SYS" : "::/WINDOWS/LOGOS.SYS"}),
                 QString());
    }
    if (deletedLongNameAtEnd) {
        TestEnvironment::writeFile(env.root() + "/Setup Log.txt", "setup log");
        QCOMPARE(onImage(drive, "mcopy", {env.root() + "/Setup Log.txt", "::/WINDOWS/"}), QString());
        QCOMPARE(onImage(drive, "mdel", {"::/WINDOWS/Setup Log.txt"}), QString());
    }

    QElapsedTimer timer;
    timer.start();
    for (const Screen screen : {Screen::Wait, Screen::Shutdown}) {
        const FileResult installed = ScreenFileService::install(screen, Picture(Fixtures::screenImage(40)));
        QVERIFY2(installed, qPrintable(installed.reason()));
    }
    QVERIFY2(timer.elapsed() < LargeFolderBudgetMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(readOnImage(drive, "::/WINDOWS/AltesLogow.sys"), Fixtures::screenBmp(2));
    QCOMPARE(readOnImage(drive, "::/WINDOWS/AltesLogos.sys"), Fixtures::screenBmp(3));
    for (const char* live : {"::/WINDOWS/LOGOW.SYS", "::/WINDOWS/LOGOS.SYS"})
        QCOMPARE(readOnImage(drive, live), Fixtures::screenBmp(40));
    QCOMPARE(namesIn(drive, "::/WINDOWS").filter("~"), QStringList());
    QVERIFY(LeftoverRecord::find({}).isEmpty());
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// Files of the user's named like the program's temporary files, in any case,
// read-only ones too, and twenty thousand of them: a save leaves them all, and costs
// no more for them.
void TestImageWrites::userFilesOfTemporaryNamesStay_data() {
    QTest::addColumn<QString>("name"); // copied in with mcopy; empty: none
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("many"); // added directly, "~VLMxxxx.TMP"
    QTest::newRow("~VLM1234.TMP") << "~VLM1234.TMP"
                                  << "" << 0;
    QTest::newRow("lower case") << "~vlm00ff.tmp"
                                << "" << 0;
    QTest::newRow("read-only") << "~VLM0001.TMP"
                               << "+r" << 0;
    QTest::newRow("long name") << "~VLM0002_____.TMP"
                               << "" << 0;
    QTest::newRow("twenty thousand") << ""
                                     << "" << 20'000;
}

void TestImageWrites::userFilesOfTemporaryNamesStay() {
    QFETCH(QString, name);
    QFETCH(QString, attribute);
    QFETCH(int, many);
    TestEnvironment env;
    makeScreens(env);
    if (!name.isEmpty())
        TestEnvironment::writeFile(env.onDriveC("WINDOWS/" + name), "a file of the user's");
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    if (!attribute.isEmpty())
        QCOMPARE(onImage(drive, "mattrib", {attribute, "::/WINDOWS/" + name}), QString());
    RawFat16 fat(drive.image());
    QCOMPARE(fat.appendEmptyFiles("WINDOWS", many, [](int n) { return numberedName("~VLM%04XTMP", n); }),
             QString());
    QStringList expected = namesIn(drive, "::/WINDOWS");
    expected << "AltesLogow.sys";
    expected.sort();

    QElapsedTimer timer;
    timer.start();
    const FileResult installed = ScreenFileService::install(Screen::Wait, Picture(Fixtures::screenImage(40)));
    QVERIFY2(installed, qPrintable(installed.reason()));
    QVERIFY2(timer.elapsed() < LargeFolderBudgetMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(namesIn(drive, "::/WINDOWS"), expected);
    if (!name.isEmpty())
        QCOMPARE(readOnImage(drive, "::/WINDOWS/" + name), QByteArray("a file of the user's"));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// A run killed (by a stand-in for mtools) right after one step of its write of the
// wait screen: the screen is whole under its name or a name of the run's record,
// and the next change to the folder finishes or undoes the write. A leftover whose
// clusters are not its own stays, and the change says what to do.
void TestImageWrites::cutOffWritesArePutRight_data() {
    QTest::addColumn<int>("killedAfter"); // 1 listing, 2 mcopy, 3 mren aside, 4 mren in place, 5 mdel
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("screenAfterwards"); // the seed of the wait screen after the next change
    QTest::newRow("after the new file is written") << 2 << "" << 2;
    QTest::newRow("between the renames") << 3 << "" << 41;
    QTest::newRow("between the renames, the new file lost") << 3 << "new file lost" << 2;
    QTest::newRow("before the old file is removed") << 4 << "" << 41;
    QTest::newRow("before its record is dropped") << 5 << "" << 41;
    QTest::newRow("new file sharing the screen's clusters") << 2 << "cross-linked" << 2;
}

void TestImageWrites::cutOffWritesArePutRight() {
    QFETCH(int, killedAfter);
    QFETCH(QString, meanwhile);
    QFETCH(int, screenAfterwards);
    TestEnvironment env;
    makeScreens(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    const QString newScreen = env.root() + "/new.bmp";
    TestEnvironment::writeFile(newScreen, Fixtures::screenBmp(41));
    MtoolsShim shim(env.root() + "/shim");
    const QString counter = env.root() + "/steps";
    for (const char* tool : {"mattrib", "mcopy", "mren", "mdel", "mshowfat"})
        QVERIFY(
            shim.wrap(tool, QStringLiteral("n=$(( $(cat '%1' 2>/dev/null || echo 0) + 1 )); echo $n > '%1'\n"
                                           "\"$REAL\" \"$@\"; status=$?\n"
                                           "[ $n = %2 ] && kill -9 $PPID\n"
                                           "exit $status")
                                .arg(counter)
                                .arg(killedAfter)));
    QProcess writer;
    writer.setProcessEnvironment(shim.environment());
    writer.start(VLM_SCREENWRITER, {WaitScreen, "1", newScreen});
    QVERIFY(writer.waitForFinished(30'000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    const QStringList temporary = namesIn(drive, "::/WINDOWS").filter("~VLM");
    const QByteArray live = readOnImage(drive, "::/WINDOWS/LOGOW.SYS");
    if (live == "<missing>")
        QCOMPARE(temporary.size(), 2); // both screens, under the names of the record
    else
        QVERIFY(live == Fixtures::screenBmp(2) || live == Fixtures::screenBmp(41));
    if (meanwhile == "new file lost") {
        const QString newFile =
            readOnImage(drive, "::/WINDOWS/" + temporary.value(0)) == Fixtures::screenBmp(41)
                ? temporary.value(0)
                : temporary.value(1);
        QCOMPARE(onImage(drive, "mdel", {"::/WINDOWS/" + newFile}), QString());
    } else if (meanwhile == "cross-linked") {
        RawFat16 fat(drive.image());
        QCOMPARE(fat.editFolder("WINDOWS",
                                [&](QByteArray& entries) {
                                    const qsizetype screen = RawFat16::indexOf(entries, "LOGOW   SYS");
                                    const qsizetype copy =
                                        RawFat16::indexOf(entries, shortName(temporary.value(0)));
                                    entries.replace(copy * 32 + 26, 2, entries.mid(screen * 32 + 26, 2));
                                }),
                 QString());
    }

    const FileResult changed = DosFileSystem::writeFile("C:\\WINDOWS\\OTHER.TXT", "other");
    QCOMPARE(readOnImage(drive, "::/WINDOWS/LOGOW.SYS"), Fixtures::screenBmp(screenAfterwards));
    if (meanwhile == "cross-linked") {
        QVERIFY(changed.reason().contains(temporary.value(0) + ", left by a save that was cut off"));
        QVERIFY(
            changed.reason().endsWith("check the volume with ScanDisk (or fsck.fat -a), then save again"));
        QCOMPARE(namesIn(drive, "::/WINDOWS"), QStringList({"LOGOS.SYS", "LOGOW.SYS", temporary.value(0)}));
        QCOMPARE(LeftoverRecord::find({}).size(), 1);
        return;
    }
    QVERIFY2(changed, qPrintable(changed.reason()));
    QCOMPARE(namesIn(drive, "::/WINDOWS"), QStringList({"LOGOS.SYS", "LOGOW.SYS", "OTHER.TXT"}));
    QVERIFY(LeftoverRecord::find({}).isEmpty());
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// Names that start with "-" are names, not options of mtools: written new, replaced,
// read and deleted.
void TestImageWrites::namesStartingWithADash_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("-V.BMP") << "-V.BMP";
    QTest::newRow("--help") << "--help";
    QTest::newRow("-f.bmp") << "-f.bmp";
    QTest::newRow("-Long name.bmp") << "-Long name.bmp";
}

void TestImageWrites::namesStartingWithADash() {
    QFETCH(QString, name);
    TestEnvironment env;
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    const QString path = "C:\\WINDOWS\\" + name;

    for (const QByteArray& contents : {QByteArray("first"), QByteArray("second")}) {
        const FileResult written = DosFileSystem::writeFile(path, contents);
        QVERIFY2(written, qPrintable(written.reason()));
        QCOMPARE(DosFileSystem::readFile(path, 100).data, contents);
    }
    QCOMPARE(DosFileSystem::list("C:\\WINDOWS").value_or(QStringList{"<fails>"}).size(), 1);
    QVERIFY(DosFileSystem::deleteFile(path));
    QCOMPARE(DosFileSystem::list("C:\\WINDOWS"), std::optional(QStringList()));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// A volume made by other tools holds a long name "logo.sys" (short name LOGO~1.SYS)
// before a plain LOGO.SYS: mtools takes either spelling for both files. Nothing is
// read, written or deleted through that name, and the image stays as it is.
void TestImageWrites::twoEntriesOfOneName_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("install") << "install";
    QTest::newRow("write") << "write";
    QTest::newRow("read") << "read";
    QTest::newRow("delete") << "delete";
}

void TestImageWrites::twoEntriesOfOneName() {
    QFETCH(QString, operation);
    TestEnvironment env;
    TestEnvironment::writeFile(env.onDriveC("Xogo.sys"), "the long-named one");
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    TestEnvironment::writeFile(env.root() + "/plain", Fixtures::screenBmp(1));
    QCOMPARE(onImage(drive, "mcopy", {env.root() + "/plain", "::/LOGO.SYS"}), QString());
    RawFat16 fat(drive.image());
    QCOMPARE(fat.editFolder("",
                            [](QByteArray& entries) {
                                const qsizetype entry = RawFat16::indexOf(entries, "XOGO    SYS");
                                const QByteArray name = "LOGO~1  SYS";
                                entries.replace(entry * 32, 11, name);
                                entries[(entry - 1) * 32 + 1] = 'l'; // the long name's first letter
                                entries[(entry - 1) * 32 + 13] = longNameChecksum(name);
                            }),
             QString());
    QCOMPARE(namesIn(drive, "::"), QStringList({"LOGO.SYS", "WINDOWS", "logo.sys"}));
    QCOMPARE(DiskImages::check(drive.image()), QString());
    const QByteArray before = hashOf(drive.image());

    FileResult result = FileResult::success();
    if (operation == "install")
        result = ScreenFileService::install(Screen::Startup, Picture(Fixtures::screenImage(40)));
    else if (operation == "write")
        result = DosFileSystem::writeFile("C:\\LOGO.SYS", "new");
    else if (operation == "read")
        result = DosFileSystem::readFile("C:\\logo.sys", 1 << 20).result;
    else
        result = DosFileSystem::deleteFile("C:\\LOGO.SYS");
    QVERIFY2(result.reason().contains(") holds more than one entry named "), qPrintable(result.reason()));
    QCOMPARE(hashOf(drive.image()), before);
}

// A step stalled between its writes for longer than steps that only read may take
// (a stalled USB disk) is waited for, never cut: the save succeeds, the volume stays
// clean, and the window that waits hears that it is still writing.
void TestImageWrites::writeStepsAreNeverCut() {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QSKIP("strace is not installed (Debian: strace)");
    TestEnvironment env;
    makeScreens(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    MtoolsShim shim(env.root() + "/shim");
    const QString once = env.root() + "/stalled";
    QVERIFY(
        shim.wrap("mcopy", QStringLiteral("[ -e '%1' ] && exec \"$REAL\" \"$@\"\n"
                                          ": > '%1'\n"
                                          "exec strace -qq -o /dev/null -e trace=write,pwrite64 "
                                          "-e inject=write,pwrite64:delay_enter=%2:when=2 \"$REAL\" \"$@\"")
                               .arg(once)
                               .arg(qint64(Mtools::TimeoutMs + 1'000) * 1000)));
    shim.activate();
    int heard = 0;
    const LongWriteNotice notice([&] { ++heard; });

    QElapsedTimer timer;
    timer.start();
    const FileResult written = DosFileSystem::writeFile(WaitScreen, Fixtures::screenBmp(41));
    QVERIFY2(written, qPrintable(written.reason()));
    QVERIFY(timer.elapsed() > Mtools::TimeoutMs);
    QVERIFY(heard > 0);
    QCOMPARE(readOnImage(drive, "::/WINDOWS/LOGOW.SYS"), Fixtures::screenBmp(41));
    QCOMPARE(DiskImages::check(drive.image()), QString());
}

// Run from a terminal, a step has none: mtools asks its questions on /dev/tty,
// whatever its input is, and a step in the background of a terminal stops there.
void TestImageWrites::stepsHaveNoTerminal() {
    if (QStandardPaths::findExecutable("script").isEmpty())
        QSKIP("script is not installed (Debian: bsdutils)");
    TestEnvironment env;
    makeScreens(env);
    VLM_PREPARE_DRIVE(drive, env, DriveKind::PartitionedFat16);
    MtoolsShim shim(env.root() + "/shim");
    const QString terminal = env.root() + "/terminal";
    QVERIFY(shim.wrap(
        "mcopy",
        QStringLiteral("cut -d' ' -f7 /proc/self/stat > '%1'\nexec \"$REAL\" \"$@\"").arg(terminal)));
    const QString newScreen = env.root() + "/new.bmp";
    TestEnvironment::writeFile(newScreen, Fixtures::screenBmp(41));
    QProcess run;
    run.setProcessEnvironment(shim.environment());
    run.start("script",
              {"-qec",
               QStringLiteral("'%1' 'C:\\WINDOWS\\LOGOW.SYS' 1 '%2'").arg(VLM_SCREENWRITER, newScreen),
               "/dev/null"});
    QVERIFY(run.waitForFinished(30'000));
    QCOMPARE(TestEnvironment::readFile(terminal).trimmed(), QByteArray("0"));
    QCOMPARE(readOnImage(drive, "::/WINDOWS/LOGOW.SYS"), Fixtures::screenBmp(41));
}

QTEST_GUILESS_MAIN(TestImageWrites)
#include "tst_imagewrites.moc"
