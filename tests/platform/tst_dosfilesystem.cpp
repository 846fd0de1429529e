/*
 * Qt Test cases that fix how DOS-style paths are parsed, matched case-insensitively onto host
 * folders through a drive map, and how listings, lookups, reads and changes through them behave.
 * Each test builds a fresh TestEnvironment whose drive C: is a host folder, fills it with helpers
 * such as makeDriveC, and for many rows lets VLM_PREPARE_DRIVE present that folder as the row's
 * drive kind. The test then calls DosFileSystem, DriveMap, WildcardPattern, FileExists or
 * WindowsDir and compares the result with the data row. Each slot ending in _data feeds rows to
 * the slot of the same name, and driveRow repeats a row for every kind in DiskImages::Kinds. Tests
 * that change files compare snapshots taken before and after, so a refused change must leave every
 * entry as it was.
 */
#include "Fixtures.h"
#include "OrdinaryUser.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"
#include "platform/drives/FileExists.h"
#include "platform/drives/WildcardPattern.h"
#include "platform/drives/WindowsDir.h"
#include "platform/drives/folder/DriveFolder.h"
#include "platform/files/FileAttributes.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Permissions = QFileDevice::Permissions;
// Read bits for owner, group and others and no write bit at all. The attribute and copy tests
// expect a file in this mode to count as read-only: attribute 0x21 instead of 0x20, and the reason
// "The file is read-only".
const Permissions ReadOnlyMode = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Adds the execute bits, so a folder in this mode can still be entered and listed and only its
// lack of write bits shows. That folder gets attribute 0x11.
const Permissions ReadOnlyFolderMode =
    ReadOnlyMode | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// A small Windows 95 drive C:
//   MSDOS.SYS (WinDir=C:\WINDOWS), LOGO.SYS, READONLY.SYS (mode 0444), new.bin,
//   folderlink -> WINDOWS, WINDOWS/LOGOW.SYS, WINDOWS/LOGOS.SYS, WINDOWS/readme.txt,
//   WINDOWS/SYSTEM/, Mixed/Sub/File.Bmp, a hidden folder .RECYCLED/ and a read-only
//   folder PROGRAMS/ (mode 0555, empty).
void makeDriveC(const TestEnvironment& env) {
    // CRLF lines as a real file of this kind has. WinDir names C:\WINDOWS, the same folder
    // WindowsDir falls back to, so tests built on this drive get C:\WINDOWS either way.
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=C:\\WINDOWS\r\nWinBootDir=C:\\WINDOWS\r\n");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), "startup");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("READONLY.SYS")), "ro");
    // The mode is set after the write, because writing the contents needs write permission on the
    // file.
    QFile::setPermissions(env.onDriveC(QStringLiteral("READONLY.SYS")), ReadOnlyMode);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("new.bin")), "new contents");
    // The link is made before WINDOWS exists; a symbolic link may dangle when made, and it leads
    // to a folder once the next write creates WINDOWS.
    QFile::link(env.onDriveC(QStringLiteral("WINDOWS")), env.onDriveC(QStringLiteral("folderlink")));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")), "old wait");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOS.SYS")), "old shutdown");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/readme.txt")), "text");
    // An empty folder, used where a test needs a path that names a folder and not a file.
    QDir().mkpath(env.onDriveC(QStringLiteral("WINDOWS/SYSTEM")));
    // The mixed-case host spelling lets tests check that any case of MIXED\SUB\FILE.BMP finds it
    // and that the host spelling comes back.
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("Mixed/Sub/File.Bmp")), "bitmap");
    // Its leading dot is what gives an entry the hidden attribute in the attribute rows.
    QDir().mkpath(env.onDriveC(QStringLiteral(".RECYCLED")));
    QDir().mkpath(env.onDriveC(QStringLiteral("PROGRAMS")));
    // Set after mkpath, since the folder has to exist before its mode can change; afterwards
    // nothing can be created inside it.
    QFile::setPermissions(env.onDriveC(QStringLiteral("PROGRAMS")), ReadOnlyFolderMode);
}

// Links on drive C: that lead out of it, and some that stay inside (see makeDriveC):
//   OUTLINK.SYS -> <root>/outside/victim.txt      RELOUT.SYS -> ../outside/victim.txt
//   DANGLING.SYS -> <root>/outside/new.txt        NOWHERE.SYS -> <root>/nowhere/new.txt
//   OUTDIR -> <root>/outside                      OUTBACK -> <root>/outside2, whose
//   back.sys -> WINDOWS/LOGOW.SYS on drive C:     CHAIN.SYS -> WINDOWS/HOP.SYS -> ../RELOUT.SYS
//   INLINK.SYS -> WINDOWS/LOGOW.SYS               ABSIN.SYS -> <drive C:>/WINDOWS/LOGOS.SYS
//   INDANGLE.SYS -> WINDOWS/NEWLOGO.SYS           LOOP.SYS -> LOOP.SYS
//   FIFO.SYS, a named pipe; and drive D: is the drive map's own folder.
void makeLinksOnDriveC(const TestEnvironment& env) {
    // Every relative link below resolves against the folder that holds the link. RELOUT.SYS in
    // drive C:'s folder reaches <root>/outside only because that folder sits directly below the
    // test's root.
    makeDriveC(env);
    const QString root = env.root();
    TestEnvironment::writeFile(root + QStringLiteral("/outside/victim.txt"), "precious");
    QDir().mkpath(root + QStringLiteral("/outside2"));
    // QVERIFY inside the lambda returns from the lambda only, so a failed link records a test
    // failure while makeLinksOnDriveC goes on making the rest.
    const auto link = [&](const QString& target, const char* name) {
        QVERIFY(QFile::link(target, env.onDriveC(QString::fromLatin1(name))));
    };
    link(root + QStringLiteral("/outside/victim.txt"), "OUTLINK.SYS");
    link(QStringLiteral("../outside/victim.txt"), "RELOUT.SYS");
    link(root + QStringLiteral("/outside/new.txt"), "DANGLING.SYS");
    link(root + QStringLiteral("/nowhere/new.txt"), "NOWHERE.SYS");
    link(root + QStringLiteral("/outside"), "OUTDIR");
    link(root + QStringLiteral("/outside2"), "OUTBACK");
    // back.sys sits outside drive C:, so it is made directly; the lambda only names links on drive
    // C:. It leads back onto C:\WINDOWS\LOGOW.SYS.
    QVERIFY(QFile::link(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")),
                        root + QStringLiteral("/outside2/back.sys")));
    // Chain of two links, each inside drive C:: CHAIN.SYS leads to WINDOWS/HOP.SYS, whose target
    // ../RELOUT.SYS is read from WINDOWS and so names C:\RELOUT.SYS, which leaves the drive. Only
    // the last step goes outside.
    link(QStringLiteral("WINDOWS/HOP.SYS"), "CHAIN.SYS");
    // Made after CHAIN.SYS, which therefore dangles for a moment; the order does not matter to
    // symbolic links.
    link(QStringLiteral("../RELOUT.SYS"), "WINDOWS/HOP.SYS");
    link(QStringLiteral("WINDOWS/LOGOW.SYS"), "INLINK.SYS");
    link(env.onDriveC(QStringLiteral("WINDOWS/LOGOS.SYS")), "ABSIN.SYS");
    link(QStringLiteral("WINDOWS/NEWLOGO.SYS"), "INDANGLE.SYS");
    // A link that names itself; resolving it fails with too many levels of symbolic links, which
    // the "links in a loop" row expects as its reason.
    link(QStringLiteral("LOOP.SYS"), "LOOP.SYS");
    // mkfifo returns 0 on success. A named pipe blocks readers, so every operation on FIFO.SYS
    // must refuse it without opening it for reading.
    QCOMPARE(mkfifo(QFile::encodeName(env.onDriveC(QStringLiteral("FIFO.SYS"))).constData(), 0644), 0);
    env.mapDrive(u'd', DriveMap::dosDevicesDir());
}

// Optional results as text, so that a failing comparison shows both sides.
QString shown(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("<none>"));
}

// Returns -1 where the lookup gives no attributes, which the attributes rows use for an entry that
// does not exist.
int attributesOf(const QString& dosPath) {
    const auto attributes = DosFileSystem::attributes(dosPath);
    return attributes ? int(*attributes) : -1;
}

// The list is taken by value, so the caller's copy keeps its order. Listings come in the host's
// directory order, which is not fixed, and sorting makes the comparisons independent of it.
QStringList sorted(QStringList names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Changes the current folder for one test and goes back afterwards.
class CurrentFolder {
public:
    // m_old is read in the initializer list, before setCurrent changes the folder. mkpath comes
    // first so that setCurrent has a folder to move into.
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
    }
    // Runs at the end of the test's scope, also when a QCOMPARE returns early, so later tests
    // start in the old current folder.
    ~CurrentFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

// QtTest runs each private slot as a test function in declaration order; every slot named with
// _data supplies the rows of the slot without that suffix.
class TestDosFileSystem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void toHostPath_data();
    void toHostPath();
    void toHostPathPicksOneOfCaseTwins();
    void relativePaths_data();
    void relativePaths();

    void driveMapCreatedOnFirstUse();
    void practiceDriveIsMadeWhenMissing();
    void driveEntries();
    void toDosPath_data();
    void toDosPath();

    void wildcard_data();
    void wildcard();

    void attributes_data();
    void attributes();
    void dosAttrib_data();
    void dosAttrib();

    void list_data();
    void list();
    void listPattern_data();
    void listPattern();
    void fileExists_data();
    void fileExists();
    void lookUp_data();
    void lookUp();

    void windowsDir_data();
    void windowsDir();
    void windowsDirInOtherLetterCase();
    void windowsDirOnTheHostsOwnFiles_data();
    void windowsDirOnTheHostsOwnFiles();

    void copyReplacesKeepingPermissions();
    void copyOntoItself();
    void copyFailures_data();
    void copyFailures();
    void deleteFile_data();
    void deleteFile();
    void createFile_data();
    void createFile();
    void failedReplaceKeepsOldFile_data();
    void failedReplaceKeepsOldFile();
    void changesStayOnTheirDrive_data();
    void changesStayOnTheirDrive();
    void loopingDriveLinkIsKept();
    void pictures_data();
    void pictures();
    void namedPipesAreNeverRead_data();
    void namedPipesAreNeverRead();
    void hostNamesThatAreNotUtf8();
};

void TestDosFileSystem::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("normalized");
    // The kind column holds ints, so QCOMPARE compares and prints plain numbers instead of enum
    // values.
    const int absolute = int(DosPath::Kind::Absolute);
    const int relative = int(DosPath::Kind::Relative);
    const int invalid = int(DosPath::Kind::Invalid);

    QTest::newRow("plain") << "C:\\WINDOWS\\logow.sys" << absolute << "C:\\WINDOWS\\logow.sys";
    QTest::newRow("forward slashes, lower drive") << "d:/win/x" << absolute << "D:\\win\\x";
    QTest::newRow("doubled separators") << "C:\\\\WINDOWS\\\\x" << absolute << "C:\\WINDOWS\\x";
    QTest::newRow("dots") << "C:\\a\\.\\b\\..\\c" << absolute << "C:\\a\\c";
    // ".." at the root stays at the root: both climbs are dropped and C:\..\..\x becomes C:\x.
    QTest::newRow("never above the root") << "C:\\..\\..\\x" << absolute << "C:\\x";
    QTest::newRow("drive only") << "C:" << absolute << "C:\\";
    // A drive letter without a separator is read from the drive's root, not from a current folder
    // on that drive.
    QTest::newRow("drive without separator") << "C:x" << absolute << "C:\\x";
    // A rooted path without a letter is taken on drive C:.
    QTest::newRow("rooted without drive") << "\\x\\y" << absolute << "C:\\x\\y";
    QTest::newRow("bare name") << "VanuBoot.bmp" << relative << "VanuBoot.bmp";
    // A relative path keeps the climbs it cannot cancel: "a" cancels the first "..", the second
    // stays, giving ..\b.
    QTest::newRow("relative climbs") << "a\\..\\..\\b" << relative << "..\\b";
    QTest::newRow("empty") << "" << invalid << "";
    QTest::newRow("UNC") << "\\\\server\\share\\x" << invalid << "";
    QTest::newRow("device path") << "\\\\.\\C:\\x" << invalid << "";
    // A reserved device name is refused even with an extension behind it.
    QTest::newRow("device name") << "C:\\WINDOWS\\NUL.txt" << invalid << "";
    QTest::newRow("second colon") << "C:\\a:b" << invalid << "";
    QTest::newRow("digit as drive") << "1:\\x" << invalid << "";
    QTest::newRow("control character") << "C:\\a\tb" << invalid << "";
    // A lone surrogate code unit stands for the byte; no valid UTF-8 text decodes to one, so the
    // path is refused.
    QTest::newRow("byte that is not UTF-8")
        << QStringLiteral("C:\\caf") + QChar(0xDCE9) + QStringLiteral(".bmp") << invalid << "";
}

void TestDosFileSystem::parse() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, normalized);
    // Every invalid row expects an empty string from toString, so only the kind tells invalid
    // input apart.
    const DosPath path = DosPath::parse(text);
    QCOMPARE(int(path.kind), kind);
    QCOMPARE(path.toString(), normalized);
}

void TestDosFileSystem::toHostPath_data() {
    QTest::addColumn<QString>("dosPath");
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<QString>("onDriveC");

    // toHostPath returns the host path of an existing entry matched case-insensitively at every
    // level, or an empty optional when the path cannot be placed on a drive.
    QTest::newRow("exact") << "C:\\WINDOWS\\LOGOW.SYS" << true << "WINDOWS/LOGOW.SYS";
    QTest::newRow("any case, slashes") << "c:/windows/Logow.sys" << true << "WINDOWS/LOGOW.SYS";
    QTest::newRow("dots, above the root")
        << "C:\\..\\WINDOWS\\.\\SYSTEM\\..\\logow.sys" << true << "WINDOWS/LOGOW.SYS";
    QTest::newRow("deep, mixed case") << "C:\\MIXED\\sub\\FILE.BMP" << true << "Mixed/Sub/File.Bmp";
    // Where the last component does not exist, the existing folders come back in host spelling
    // (WINDOWS) and the new name in the caller's spelling.
    QTest::newRow("new name keeps spelling")
        << "C:\\windows\\AltesLogow.sys" << true << "WINDOWS/AltesLogow.sys";
    // A folder that does not exist keeps the caller's spelling as well, so files can be placed in
    // folders not yet made.
    QTest::newRow("new folder keeps spelling") << "C:\\NewDir\\New.bmp" << true << "NewDir/New.bmp";
    // The root maps onto the drive folder itself; the expected value goes through cleanPath, which
    // drops the trailing slash of onDriveC("").
    QTest::newRow("root") << "C:\\" << true << "";
    // "C:windows\logow.sys" is taken from the drive's root, as in the parse rows.
    QTest::newRow("drive relative") << "C:windows\\logow.sys" << true << "WINDOWS/LOGOW.SYS";
    QTest::newRow("rooted") << "\\logo.sys" << true << "LOGO.SYS";
    // Q: is not in the drive map, so nothing resolves.
    QTest::newRow("unknown drive") << "Q:\\LOGO.SYS" << false << "";
    QTest::newRow("UNC") << "\\\\server\\share\\LOGO.SYS" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestDosFileSystem::toHostPath() {
    QFETCH(QString, dosPath);
    QFETCH(bool, resolves);
    QFETCH(QString, onDriveC);
    TestEnvironment env;
    makeDriveC(env);
    const auto host = DosFileSystem::toHostPath(dosPath);
    QCOMPARE(shown(host), resolves ? QDir::cleanPath(env.onDriveC(onDriveC)) : shown(std::nullopt));
}

// The host folder is case-sensitive, so three files can differ only in case.
void TestDosFileSystem::toHostPathPicksOneOfCaseTwins() {
    TestEnvironment env;
    for (const char* name : {"logo.sys", "Logo.sys", "LOGO.SYS"})
        TestEnvironment::writeFile(env.onDriveC(QString::fromLatin1(name)), name);
    // An exact spelling wins over its case twins.
    QCOMPARE(shown(DosFileSystem::toHostPath(QStringLiteral("C:\\Logo.sys"))),
             env.onDriveC(QStringLiteral("Logo.sys")));
    // No exact match: the first of the twins in code point order, whatever the directory order.
    QCOMPARE(shown(DosFileSystem::toHostPath(QStringLiteral("C:\\lOGO.SYS"))),
             env.onDriveC(QStringLiteral("LOGO.SYS")));
}

// Relative DOS paths are resolved against the process's current folder, with each component
// matched case-insensitively like paths on a drive.
void TestDosFileSystem::relativePaths_data() {
    QTest::addColumn<QString>("dosPath");
    QTest::addColumn<QString>("fromCurrent");

    QTest::newRow("bare name, other case") << "vanuboot.BMP"
                                           << "VanuBoot.bmp";
    QTest::newRow("subfolder") << "SUB\\x.BMP"
                               << "sub/X.bmp";
    QTest::newRow("new name") << "New.bmp"
                              << "New.bmp";
    // From <root>/program, ".." reaches the test's root, DRIVE_C matches the drive_c folder and
    // logo.sys matches LOGO.SYS, so a relative path can climb onto a drive's folder.
    QTest::newRow("climbs out") << "..\\DRIVE_C\\logo.sys"
                                << "../drive_c/LOGO.SYS";
}

void TestDosFileSystem::relativePaths() {
    QFETCH(QString, dosPath);
    QFETCH(QString, fromCurrent);
    TestEnvironment env;
    makeDriveC(env);
    TestEnvironment::writeFile(env.root() + QStringLiteral("/program/VanuBoot.bmp"), "boot");
    TestEnvironment::writeFile(env.root() + QStringLiteral("/program/sub/X.bmp"), "x");
    // Held as a named object so the current folder stays changed until the comparison is done and
    // is set back afterwards.
    const CurrentFolder current(env.root() + QStringLiteral("/program"));
    // The expected path is built from the current folder plus the host spelling, then cleaned so
    // that "../" collapses.
    QCOMPARE(shown(DosFileSystem::toHostPath(dosPath)),
             QDir::cleanPath(QDir::currentPath() + u'/' + fromCurrent));
}

// With the whole drive map folder removed, the first hostRoot call makes the map again: c: at a
// practice drive under the data folder holding an empty WINDOWS, and z: at the host's root.
void TestDosFileSystem::driveMapCreatedOnFirstUse() {
    TestEnvironment env;
    // removeRecursively returns true only when the folder and everything in it are gone.
    QVERIFY(QDir(DriveMap::dosDevicesDir()).removeRecursively());
    const QString defaultDrive = env.root() + QStringLiteral("/data/vanu-logo-manager/drive_c");

    QCOMPARE(shown(DriveMap::hostRoot(u'c')), defaultDrive);
    QVERIFY(QFileInfo(defaultDrive + QStringLiteral("/WINDOWS")).isDir());
    QVERIFY(QDir(defaultDrive + QStringLiteral("/WINDOWS")).isEmpty());
    QCOMPARE(shown(DriveMap::hostRoot(u'z')), QStringLiteral("/"));
    // Drives::all lists the entries in letter order, c: before z:; a drive without a label file
    // gets an empty label.
    const QList<MappedDrive> drives = Drives::all();
    QCOMPARE(drives.size(), 2);
    QCOMPARE(drives[0].letter, QChar(u'c'));
    QCOMPARE(drives[0].hostRoot, defaultDrive);
    QCOMPARE(drives[0].label, QString());
    QCOMPARE(drives[1].letter, QChar(u'z'));

    // The user's own entries are left alone, also one that leads nowhere; a map that
    // lacks c: or z: gets it again.
    env.mapDrive(u'c', env.root() + QStringLiteral("/win95"));
    // c: now leads to a folder that does not exist; ensureExists must keep that entry and only
    // bring back the missing z:.
    QVERIFY(QDir(env.root() + QStringLiteral("/win95")).removeRecursively());
    QVERIFY(QFile::remove(DriveMap::dosDevicesDir() + QStringLiteral("/z:")));
    QVERIFY(DriveMap::ensureExists());
    QCOMPARE(shown(DriveMap::hostRoot(u'c')), env.root() + QStringLiteral("/win95"));
    QCOMPARE(shown(DriveMap::hostRoot(u'z')), QStringLiteral("/"));
    // Once the c: entry itself is gone, hostRoot makes the default one again.
    QVERIFY(QFile::remove(DriveMap::dosDevicesDir() + QStringLiteral("/c:")));
    QCOMPARE(shown(DriveMap::hostRoot(u'c')), defaultDrive);
}

// A first run whose data folder cannot be written points c: at a practice drive that
// could not be made; the failure names the folder, and a later start makes it.
void TestDosFileSystem::practiceDriveIsMadeWhenMissing() {
    TestEnvironment env;
    QVERIFY(QDir(DriveMap::dosDevicesDir()).removeRecursively());
    const QString dataHome = env.root() + QStringLiteral("/blocked");
    // A regular file where the data folder should be makes any mkpath below it fail with the
    // system error "Not a directory", which ends the expected reason.
    QVERIFY(TestEnvironment::writeFile(dataHome, "a file where a folder should be"));
    // Points the data home at the blocking file, so the practice drive path lies below it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString practice = dataHome + QStringLiteral("/vanu-logo-manager/drive_c");

    // The failure is reported by reason text, and the c: entry is still written to point at the
    // practice path.
    const FileResult first = DriveMap::ensureExists();
    QCOMPARE(first.reason(), QStringLiteral("The practice drive C: cannot be made in ") + practice +
                                 QStringLiteral(": Not a directory"));
    QCOMPARE(shown(DriveMap::hostRoot(u'c')), practice);

    // Once the blocking file is gone, a later ensureExists makes the practice drive with its
    // WINDOWS folder, and writes onto C: work.
    QVERIFY(QFile::remove(dataHome));
    QVERIFY(DriveMap::ensureExists());
    QVERIFY(QFileInfo(practice + QStringLiteral("/WINDOWS")).isDir());
    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\WINDOWS\\x.bin"), "x"));

    // A drive of the user's own that has gone is not made in its place.
    env.mapDrive(u'c', env.root() + QStringLiteral("/win95"));
    QVERIFY(QDir(env.root() + QStringLiteral("/win95")).removeRecursively());
    QVERIFY(DriveMap::ensureExists());
    QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("/win95")));
}

void TestDosFileSystem::driveEntries() {
    TestEnvironment env;
    const QString devices = DriveMap::dosDevicesDir();
    // d: is a plain folder inside the map folder, so its host root is that folder.
    QDir().mkpath(devices + QStringLiteral("/d:"));
    // e: is a regular file; hostRoot gives no root for it and Drives::all leaves it out.
    TestEnvironment::writeFile(devices + QStringLiteral("/e:"), "not a drive");
    // A relative drive link is read against the map folder, so "../../../drive_g" reaching
    // <root>/drive_g means that folder lies three levels below the test's root.
    QFile::link(QStringLiteral("../../../drive_g"), devices + QStringLiteral("/g:"));
    QDir().mkpath(env.root() + QStringLiteral("/drive_g"));
    // h: leads to a folder that does not exist.
    QFile::link(env.root() + QStringLiteral("/gone"), devices + QStringLiteral("/h:"));

    // An upper-case letter finds the lower-case entry.
    QCOMPARE(shown(DriveMap::hostRoot(u'D')), devices + QStringLiteral("/d:"));
    QCOMPARE(shown(DriveMap::hostRoot(u'e')), shown(std::nullopt));
    QCOMPARE(shown(DriveMap::hostRoot(u'g')), env.root() + QStringLiteral("/drive_g"));
    // Wine keeps a folder drive's label in a file at its root.
    TestEnvironment::writeFile(env.root() + QStringLiteral("/drive_g/.windows-label"), " WIN95 \n2nd line");
    QStringList letters;
    QStringList labels;
    for (const MappedDrive& drive : Drives::all()) {
        letters.append(drive.letter);
        labels.append(drive.label);
    }
    // h: is listed although its folder is missing; e: is not, since it is a regular file.
    QCOMPARE(letters, QStringList({"c", "d", "g", "h", "z"}));
    QCOMPARE(labels, QStringList({"", "", "WIN95", "", ""}));

    // A drive whose folder has gone is listed, and fails cleanly.
    QVERIFY(!DosFileSystem::list(QStringLiteral("H:\\")));
    QVERIFY(!DosFileSystem::writeFile(QStringLiteral("H:\\x.bin"), "x"));
    // Writing through the relative g: link lands in <root>/drive_g.
    QVERIFY(DosFileSystem::writeFile(QStringLiteral("g:\\x.bin"), "x"));
    QCOMPARE(TestEnvironment::readFile(env.root() + QStringLiteral("/drive_g/x.bin")), QByteArray("x"));
}

void TestDosFileSystem::toDosPath_data() {
    QTest::addColumn<QString>("hostPath"); // "<root>" is the test's temporary folder
    QTest::addColumn<bool>("mapZ");
    QTest::addColumn<QString>("dosPath"); // "<root>" is the temporary folder with backslashes

    QTest::newRow("on C:") << "<root>/drive_c/WINDOWS/logow.sys" << true << "C:\\WINDOWS\\logow.sys";
    QTest::newRow("C: root") << "<root>/drive_c/" << true << "C:\\";
    // <root>/drive_c/nested is E:'s root and also lies inside C:; the longer root wins, so the
    // file becomes E:\a.bmp.
    QTest::newRow("longest root wins") << "<root>/drive_c/nested/a.bmp" << true << "E:\\a.bmp";
    // D: is mapped through the link_d link, and both the link's path and the canonical drive_d
    // path convert to D:.
    QTest::newRow("root as the link names it") << "<root>/link_d/x.bmp" << true << "D:\\x.bmp";
    QTest::newRow("canonical root") << "<root>/drive_d/x.bmp" << true << "D:\\x.bmp";
    // drive_cc begins with the same characters as C:'s root but is not inside it, so it falls to
    // z:, which gives Z: followed by the whole host path with backslashes.
    QTest::newRow("whole components only") << "<root>/drive_cc/x.bmp" << true << "Z:<root>\\drive_cc\\x.bmp";
    QTest::newRow("elsewhere on z:") << "/etc/passwd" << true << "Z:\\etc\\passwd";
    QTest::newRow("z: not at /") << "/etc/passwd" << false << "";
}

void TestDosFileSystem::toDosPath() {
    QFETCH(QString, hostPath);
    QFETCH(bool, mapZ);
    QFETCH(QString, dosPath);
    TestEnvironment env;
    QDir().mkpath(env.root() + QStringLiteral("/drive_d"));
    QFile::link(env.root() + QStringLiteral("/drive_d"), env.root() + QStringLiteral("/link_d"));
    env.mapDrive(u'd', env.root() + QStringLiteral("/link_d"));
    env.mapDrive(u'e', env.onDriveC(QStringLiteral("nested")));
    if (!mapZ)
        env.mapDrive(u'z', env.root() + QStringLiteral("/drive_z"));

    // The placeholder expands to the host form in the hostPath column and to the backslash form in
    // the dosPath column.
    QString rootInDos = env.root();
    rootInDos.replace(u'/', u'\\');
    hostPath.replace(QStringLiteral("<root>"), env.root());
    dosPath.replace(QStringLiteral("<root>"), rootInDos);
    QCOMPARE(DriveMap::toDosPath(hostPath), dosPath);
}

void TestDosFileSystem::wildcard_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    // DOS rule: "*.*" also matches a name without a dot.
    QTest::newRow("*.* and a dotted name") << "*.*"
                                           << "logo.sys" << true;
    QTest::newRow("*.* and a name without dot") << "*.*"
                                                << "README" << true;
    // "*" matches a name with a leading dot, unlike shell globbing.
    QTest::newRow("* and a hidden name") << "*"
                                         << ".hidden" << true;
    QTest::newRow("extension in other case") << "*.bmp"
                                             << "VANUBOOT.BMP" << true;
    // The pattern's extension must end the name; a later extension does not count.
    QTest::newRow("extension is the end") << "*.bmp"
                                          << "a.bmp.txt" << false;
    QTest::newRow("plain name in other case") << "logo.sys"
                                              << "LOGO.SYS" << true;
    QTest::newRow("plain name is whole") << "logo.sys"
                                         << "logo.sysx" << false;
    QTest::newRow("? is one character") << "l?go.sys"
                                        << "LOGO.SYS" << true;
    QTest::newRow("? is not two") << "l?o.sys"
                                  << "logo.sys" << false;
    // "?" takes one whole character, also a non-ASCII letter, and the comparison ignores case
    // beyond ASCII.
    QTest::newRow("? is one non-ASCII letter") << "?rger.bmp"
                                               << "ärger.bmp" << true;
    QTest::newRow("non-ASCII letters in other case") << "ÄRGER.*"
                                                     << "ärger.bmp" << true;
    // The character here needs two UTF-16 code units, yet "?" matches it as one character.
    QTest::newRow("? is one character beyond 16 bits") << "?.bmp"
                                                       << "\U0001F600.bmp" << true;
    // "*" must give back characters: taking "a." leaves "bmp" for "b?p" with ".bxp" unmatched, so
    // "*" grows to "a.bmp." and "b?p" matches "bxp".
    QTest::newRow("* takes back what the rest needs") << "*b?p"
                                                      << "a.bmp.bxp" << true;
    // A final ".*" also matches a name with no extension at all, so "logo.*" finds LOGO.
    QTest::newRow("final .* also matches no extension") << "logo.*"
                                                        << "LOGO" << true;
    // A final "." asks for a name without extension and matches any such name.
    QTest::newRow("final . asks for no extension") << "*."
                                                   << "README" << true;
    QTest::newRow("final . refuses an extension") << "*."
                                                  << "logo.sys" << false;
    // Square brackets are plain characters, not a character class.
    QTest::newRow("brackets are literal") << "file[1].bmp"
                                          << "FILE[1].BMP" << true;
    QTest::newRow("brackets are no class") << "file[12].bmp"
                                           << "file1.bmp" << false;
    // A backslash is an ordinary character here, not an escape, so the "*" after it still matches
    // "b".
    QTest::newRow("backslash is literal") << "a\\*"
                                          << "a\\b" << true;
}

void TestDosFileSystem::wildcard() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(WildcardPattern(pattern).matches(name), matches);
}

// Expected values follow from the rows: a plain file has 0x20, a leading dot adds 0x02, no write
// bit adds 0x01, a folder has 0x10 in place of 0x20, and a link to a folder adds 0x400.
void TestDosFileSystem::attributes_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("attributes"); // -1: none, the entry does not exist

    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "file") << "plain.txt" << 0x20;
        driveRow(kind, "file named with a dot") << ".hidden" << 0x22;
        driveRow(kind, "file without write bits") << "readonly.txt" << 0x21;
        if (kind == DriveKind::Folder) // mode bits and links are a host folder's own
            driveRow(kind, "one write bit is enough") << "ownerwrite.txt" << 0x20;
        driveRow(kind, "folder") << "folder" << 0x10;
        driveRow(kind, "folder named with a dot") << ".folder" << 0x12;
        driveRow(kind, "folder without write bits") << "readonlyfolder" << 0x11;
        if (kind == DriveKind::Folder) // mode bits and links are a host folder's own
            driveRow(kind, "link to a folder") << "folderlink" << 0x410;
        // A link to a file is followed and shows its target's attributes, those of a plain file.
        driveRow(kind, "link to a file") << "filelink" << 0x20;
        // The last component is matched case-insensitively as well.
        driveRow(kind, "other case") << "PLAIN.TXT" << 0x20;
        driveRow(kind, "missing") << "missing.txt" << -1;
    }
}

void TestDosFileSystem::attributes() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, name);
    QFETCH(int, attributes);
    TestEnvironment env;
    const QString folder = env.onDriveC(QStringLiteral("attr/"));
    TestEnvironment::writeFile(folder + QStringLiteral("plain.txt"), "x");
    TestEnvironment::writeFile(folder + QStringLiteral(".hidden"), "x");
    TestEnvironment::writeFile(folder + QStringLiteral("readonly.txt"), "x");
    QFile::setPermissions(folder + QStringLiteral("readonly.txt"), ReadOnlyMode);
    TestEnvironment::writeFile(folder + QStringLiteral("ownerwrite.txt"), "x");
    // Sets the mode to the owner's write bit alone, removing every read bit too.
    QFile::setPermissions(folder + QStringLiteral("ownerwrite.txt"), QFileDevice::WriteOwner);
    for (const char* sub : {"folder", ".folder", "readonlyfolder"})
        QDir().mkpath(folder + QString::fromLatin1(sub));
    QFile::setPermissions(folder + QStringLiteral("readonlyfolder"), ReadOnlyFolderMode);
    QFile::link(folder + QStringLiteral("folder"), folder + QStringLiteral("folderlink"));
    QFile::link(folder + QStringLiteral("plain.txt"), folder + QStringLiteral("filelink"));
    // Runs only after the folder is filled, so the drive of the row's kind starts from these
    // entries.
    VLM_PREPARE_DRIVE(drive, env, driveKind);

    // Every row addresses the entry under C:\attr.
    QCOMPARE(attributesOf(QStringLiteral("C:\\attr\\") + name), attributes);
}

void TestDosFileSystem::dosAttrib_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("attributes");

    // The stored value is kept as text; its hidden and system bits add to the 0x20 of a plain
    // file, giving 0x26.
    QTest::newRow("hidden and system") << QByteArray("0x6") << 0x26;
    // A final NUL after the text is accepted.
    QTest::newRow("with a final NUL") << QByteArray("0x22\0", 5) << 0x22;
    // A stored read-only bit is ignored; the file's mode is writable, so the result stays 0x20.
    QTest::newRow("read-only comes from the mode") << QByteArray("0x1") << 0x20;
    // A stored value that is not in the text form is ignored entirely.
    QTest::newRow("not the text form") << QByteArray("\x03\x00\x04\x00", 4) << 0x20;
}

void TestDosFileSystem::dosAttrib() {
    QFETCH(QByteArray, stored);
    QFETCH(int, attributes);
    TestEnvironment env;
    const QString host = env.onDriveC(QStringLiteral("MSDOS.SYS"));
    TestEnvironment::writeFile(host, "[Paths]");
    // setDosAttrib returning false means the host file system refused the extended attribute, so
    // the row is skipped rather than failed.
    if (!TestEnvironment::setDosAttrib(host, stored))
        QSKIP("The temporary folder's file system keeps no user extended attributes");

    QCOMPARE(attributesOf(QStringLiteral("C:\\msdos.sys")), attributes);
    // A replaced file keeps them.
    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\msdos.sys"), "[Paths]\r\n"));
    QCOMPARE(TestEnvironment::readFile(host), QByteArray("[Paths]\r\n"));
    QCOMPARE(TestEnvironment::dosAttrib(host).value_or("<none>"), stored);
    QCOMPARE(attributesOf(QStringLiteral("C:\\msdos.sys")), attributes);
}

void TestDosFileSystem::list_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("filesOnly");
    QTest::addColumn<QStringList>("names"); // sorted; {"<fails>"} when the listing fails

    // Sorted with code point order, so the dot name and upper-case B.BMP come before the
    // lower-case names.
    const QStringList all = {".hidden.bmp", "B.BMP", "a.bmp", "c.txt", "dir.bmp", "link.bmp", "noext"};
    for (const DriveKind kind : DiskImages::Kinds) {
        // "*" lists hidden names, the folder and the link to it as well as the files.
        driveRow(kind, "everything") << "C:\\list"
                                     << "*" << false << all;
        // Lower case, forward slashes and a trailing separator still name the same folder, and the
        // match ignores the case of the extension.
        driveRow(kind, "pattern, folders too")
            << "c:/LIST/"
            << "*.bmp" << false << QStringList{".hidden.bmp", "B.BMP", "a.bmp", "dir.bmp", "link.bmp"};
        // Files only drops dir.bmp and link.bmp; a link to a folder counts as a folder.
        driveRow(kind, "pattern, files only")
            << "C:\\list"
            << "*.BMP" << true << QStringList{".hidden.bmp", "B.BMP", "a.bmp"};
        // "*." keeps only the name without extension.
        driveRow(kind, "no extension") << "C:\\list"
                                       << "*." << true << QStringList{"noext"};
        // No match is a successful, empty listing, which differs from the "<fails>" rows.
        driveRow(kind, "no match") << "C:\\list"
                                   << "zz*" << false << QStringList{};
        driveRow(kind, "missing folder") << "C:\\nothere"
                                         << "*" << false << QStringList{"<fails>"};
        driveRow(kind, "a file") << "C:\\list\\a.bmp"
                                 << "*" << false << QStringList{"<fails>"};
        driveRow(kind, "unknown drive") << "Q:\\"
                                        << "*" << false << QStringList{"<fails>"};
    }
}

void TestDosFileSystem::list() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(bool, filesOnly);
    QFETCH(QStringList, names);
    TestEnvironment env;
    const QString host = env.onDriveC(QStringLiteral("list/"));
    for (const char* name : {".hidden.bmp", "B.BMP", "a.bmp", "c.txt", "noext"})
        TestEnvironment::writeFile(host + QString::fromLatin1(name), "x");
    QDir().mkpath(host + QStringLiteral("dir.bmp"));
    QFile::link(host + QStringLiteral("dir.bmp"), host + QStringLiteral("link.bmp"));
    VLM_PREPARE_DRIVE(drive, env, driveKind);

    // The row's filesOnly flag chooses between the two listing kinds.
    const auto kind =
        filesOnly ? DosFileSystem::ListKind::FilesOnly : DosFileSystem::ListKind::FilesAndFolders;
    const auto listed = DosFileSystem::list(folder, pattern, kind);
    // A failed listing becomes "<fails>", so a failure cannot pass as an empty result.
    QCOMPARE(listed ? sorted(*listed) : QStringList{"<fails>"}, names);
}

void TestDosFileSystem::listPattern_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("pathPattern");
    QTest::addColumn<QStringList>("names"); // sorted; {"<fails>"} when the listing fails

    for (const DriveKind kind : DiskImages::Kinds) {
        // A path ending in a separator lists every file in that folder; the SYSTEM folder is left
        // out because listPattern returns files only.
        driveRow(kind, "folder with separator: every file")
            << "C:\\WINDOWS\\" << QStringList{"LOGOS.SYS", "LOGOW.SYS", "readme.txt"};
        driveRow(kind, "wildcards, other case")
            << "c:\\windows\\*.sys" << QStringList{"LOGOS.SYS", "LOGOW.SYS"};
        // Names come back in host spelling, whatever spelling the pattern used.
        driveRow(kind, "one name, slashes") << "C:/Windows/logow.sys" << QStringList{"LOGOW.SYS"};
        driveRow(kind, "drive relative") << "C:logo.sys" << QStringList{"LOGO.SYS"};
        // Without a final separator, WINDOWS is the pattern for a name in C:\, and since that
        // entry is a folder nothing is listed.
        driveRow(kind, "folder itself is no file") << "C:\\WINDOWS" << QStringList{};
        // "folder*" matches folderlink, which leads to a folder and so is no file.
        driveRow(kind, "link to a folder is no file") << "C:\\folder*" << QStringList{};
        // A missing folder, an unmapped drive and a UNC path all fail instead of listing nothing.
        driveRow(kind, "missing folder") << "C:\\nothere\\*.*" << QStringList{"<fails>"};
        driveRow(kind, "unknown drive") << "Q:\\*" << QStringList{"<fails>"};
        driveRow(kind, "UNC") << "\\\\server\\share\\*" << QStringList{"<fails>"};
    }
}

void TestDosFileSystem::listPattern() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, pathPattern);
    QFETCH(QStringList, names);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    const auto listed = DosFileSystem::listPattern(pathPattern);
    QCOMPARE(listed ? sorted(*listed) : QStringList{"<fails>"}, names);
}

void TestDosFileSystem::fileExists_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "file in other case") << "c:\\logo.sys" << true;
        // A wildcard in the last component makes FileExists ask whether any file matches, here
        // LOGOS.SYS and LOGOW.SYS.
        driveRow(kind, "pattern") << "C:\\WINDOWS\\LOGO?.SYS" << true;
        driveRow(kind, "pattern without match") << "C:\\WINDOWS\\*.bmp" << false;
        driveRow(kind, "missing file") << "C:\\AltesLogo.sys" << false;
        driveRow(kind, "unknown drive") << "Q:\\LOGO.SYS" << false;
        // An empty path is no file.
        driveRow(kind, "empty") << "" << false;
    }
}

void TestDosFileSystem::fileExists() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, path);
    QFETCH(bool, exists);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    QCOMPARE(FileExists(path), exists);
}

// A name is looked up as a path is resolved: the exact name, then one that differs
// only in case. Where the folder cannot be listed the second step cannot be made,
// and the answer is that it cannot be told, not that the file is absent.
void TestDosFileSystem::lookUp_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("path");
    // With C:\WINDOWS unlistable, only an exact name can be found there.
    QTest::addColumn<bool>("unlistable"); // C:\WINDOWS can be entered but not listed
    QTest::addColumn<QString>("presence");

    for (const DriveKind kind : DiskImages::Kinds) {
        // Presence results are compared by their position in the names list below: absent,
        // present, unknown.
        driveRow(kind, "exact name") << "C:\\WINDOWS\\LOGOW.SYS" << false << "present";
        driveRow(kind, "other case") << "c:\\windows\\logow.sys" << false << "present";
        driveRow(kind, "missing") << "C:\\WINDOWS\\AltesLogow.sys" << false << "absent";
        // A folder found under the name still counts as absent for a file lookup.
        driveRow(kind, "a folder is no file") << "C:\\WINDOWS\\SYSTEM" << false << "absent";
        driveRow(kind, "unknown drive") << "Q:\\LOGO.SYS" << false << "absent";
    }
    const DriveKind folder = DriveKind::Folder;
    // NOWHERE is missing from C:\, which can be listed, so absence can be told.
    driveRow(folder, "missing folder") << "C:\\NOWHERE\\logow.sys" << false << "absent";
    // The exact spelling is found without listing the folder.
    driveRow(folder, "unlistable, exact name") << "C:\\WINDOWS\\LOGOW.SYS" << true << "present";
    // A spelling in another case needs a listing to match, so the answer is unknown instead of
    // absent.
    driveRow(folder, "unlistable, other case") << "C:\\WINDOWS\\logow.sys" << true << "unknown";
    driveRow(folder, "unlistable, missing") << "C:\\WINDOWS\\AltesLogow.sys" << true << "unknown";
    // "system" is in another case than SYSTEM, so the walk stops at the unlistable folder before
    // reaching x.sys.
    driveRow(folder, "unlistable, folder on the way") << "C:\\WINDOWS\\system\\x.sys" << true << "unknown";
}

void TestDosFileSystem::lookUp() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, path);
    QFETCH(bool, unlistable);
    QFETCH(QString, presence);
    // Only the unlistable rows switch users, and the switch comes before TestEnvironment is made.
    if (unlistable)
        RUN_AS_ORDINARY_USER();
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    // Held in an optional so that only the unlistable rows create one, on the host WINDOWS folder,
    // and it lasts until the lookup is done.
    std::optional<UnlistableFolder> windows;
    if (unlistable)
        windows.emplace(env.onDriveC(QStringLiteral("WINDOWS")));

    const DosFileSystem::Lookup found = DosFileSystem::lookUp(path);
    const QStringList names = {"absent", "present", "unknown"};
    QCOMPARE(names.at(int(found.presence)), presence);
    // The reason text is "Permission denied" only for an unknown answer and empty for present or
    // absent.
    QCOMPARE(found.reason.reason(),
             presence == QLatin1String("unknown") ? QStringLiteral("Permission denied") : QString());
}

void TestDosFileSystem::windowsDir_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("fileName"); // empty: no MSDOS.SYS
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("windowsDir");

    // Keys near the start, then the options section and a compatibility comment.
    QByteArray padded = "[Paths]\r\nWinDir=C:\\WIN95\r\nWinBootDir=C:\\WIN95\r\nHostWinBootDrv=C\r\n\r\n"
                        "[Options]\r\nBootGUI=1\r\n;The following lines are required for compatibility.\r\n";
    // Eighteen comment lines of 72 bytes each, a semicolon, 68 x's, a letter a to r and CRLF, so
    // the padding adds 1296 bytes after the keys.
    for (int line = 0; line < 18; ++line)
        padded += ';' + QByteArray(68, 'x') + char('a' + line) + "\r\n";
    // One MiB of filler comes before the section, and the expected C:\WINDOWS shows that the
    // WinDir behind it is never read.
    const QByteArray huge = QByteArray(1 << 20, 'x') + "\n[Paths]\nWinDir=C:\\LATE\n";

    for (const DriveKind kind : DiskImages::Kinds) {
        // With no MSDOS.SYS the answer is C:\WINDOWS.
        driveRow(kind, "no MSDOS.SYS") << "" << QByteArray() << "C:\\WINDOWS";
        driveRow(kind, "real file with padding") << "MSDOS.SYS" << padded << "C:\\WIN95";
        // Section and key names ignore case and spaces, the value is trimmed, and a trailing
        // backslash is dropped.
        driveRow(kind, "any case, spaces, trailing backslash")
            << "msdos.sys" << QByteArray("[ paths ]\nWINDIR = D:\\Win\\ \n") << "D:\\Win";
        // A drive root keeps its backslash; a bare drive letter gains one.
        driveRow(kind, "drive root") << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=C:\\\n") << "C:\\";
        driveRow(kind, "bare drive") << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=D:\n") << "D:\\";
        // A line starting with ";" is a comment; LF endings and a last line without newline are
        // read as well.
        driveRow(kind, "comment is no key")
            << "MSDOS.SYS" << QByteArray("[Paths]\n;WinDir=C:\\OLD\nWinDir=C:\\NEW") << "C:\\NEW";
        // WinDir counts only inside [Paths], and WinBootDir there is a different key, so
        // C:\WINDOWS is taken.
        driveRow(kind, "key of another section")
            << "MSDOS.SYS" << QByteArray("[Options]\nWinDir=X:\\BAD\n[Paths]\nWinBootDir=C:\\W\n")
            << "C:\\WINDOWS";
        // An empty value is no value, so the default applies.
        driveRow(kind, "empty value") << "MSDOS.SYS" << QByteArray("[Paths]\r\nWinDir=\r\n") << "C:\\WINDOWS";
        // A byte outside ASCII in the value is read as Latin-1.
        driveRow(kind, "Latin-1") << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=C:\\WIND\xd6WS\n")
                                  << QStringLiteral("C:\\WIND\u00d6WS");
        // Bytes outside any section, even a line that looks like a section header, do not keep the
        // later [Paths] from being found.
        driveRow(kind, "binary before the section")
            << "MSDOS.SYS" << QByteArrayLiteral("\x00\xff\x01[x=\n\x1a\n[Paths]\nWinDir=C:\\W\n") << "C:\\W";
        driveRow(kind, "huge file is not read whole") << "MSDOS.SYS" << huge << "C:\\WINDOWS";
        // Without a drive letter the value is taken on C: from its root, and never leaves it.
        driveRow(kind, "no drive letter")
            << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=WINDOWS\n") << "C:\\WINDOWS";
        // The climbs stop at C:\, so the value stays on the drive as C:\home\me\victim.
        driveRow(kind, "no drive letter, climbing out")
            << "MSDOS.SYS" << QByteArray("[Paths]\r\nWinDir=..\\..\\..\\home\\me\\victim\r\n")
            << "C:\\home\\me\\victim";
        driveRow(kind, "rooted without drive")
            << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=\\Win95\\\n") << "C:\\Win95";
        // The dots are resolved against D:'s root while the letter keeps its lower case: d:\W.
        driveRow(kind, "dots above a drive root")
            << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=d:\\..\\W\\.\n") << "d:\\W";
        // A UNC value is no usable folder, so C:\WINDOWS is taken.
        driveRow(kind, "no usable path")
            << "MSDOS.SYS" << QByteArray("[Paths]\nWinDir=\\\\server\\share\n") << "C:\\WINDOWS";
    }
}

void TestDosFileSystem::windowsDir() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, windowsDir);
    TestEnvironment env;
    if (!fileName.isEmpty())
        TestEnvironment::writeFile(env.onDriveC(fileName), contents);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    // WindowsDir takes no arguments; it reads MSDOS.SYS from the drive C: of the current drive
    // map.
    QCOMPARE(WindowsDir(), windowsDir);
}

void TestDosFileSystem::windowsDirInOtherLetterCase() {
    TestEnvironment env;
    makeDriveC(env);
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=c:\\Windows\r\n");
    // The value keeps its letter case, and later lookups still reach the host WINDOWS folder
    // because they match case-insensitively.
    QCOMPARE(WindowsDir(), QStringLiteral("c:\\Windows"));
    QVERIFY(FileExists(WindowsDir() + QStringLiteral("\\logow.sys")));
    // The copy lands in the host WINDOWS folder with the new name in the caller's spelling.
    QVERIFY(DosFileSystem::copyFile(WindowsDir() + QStringLiteral("\\logow.sys"),
                                    WindowsDir() + QStringLiteral("\\AltesLogow.sys")));
    QCOMPARE(TestEnvironment::readFile(env.onDriveC(QStringLiteral("WINDOWS/AltesLogow.sys"))),
             QByteArray("old wait"));
}

// A WinDir= on a drive that maps the host's own files is no Windows folder: the
// program takes C:\WINDOWS and says why. On a drive of its own it is taken.
void TestDosFileSystem::windowsDirOnTheHostsOwnFiles_data() {
    QTest::addColumn<QChar>("letter");
    // Each word picks a host folder for the drive in the test; "own folder" is a fresh folder
    // below the root.
    QTest::addColumn<QString>("target"); // "/", "home", "config root", "own folder"
    QTest::addColumn<bool>("refused");
    QTest::newRow("z: at the host's root") << QChar(u'z') << "/" << true;
    QTest::newRow("z: anywhere") << QChar(u'z') << "own folder" << true;
    QTest::newRow("another drive at the root") << QChar(u'y') << "/" << true;
    QTest::newRow("a drive at the home folder") << QChar(u'h') << "home" << true;
    QTest::newRow("a drive above the configuration folder") << QChar(u'g') << "config root" << true;
    QTest::newRow("D: on a folder of its own") << QChar(u'd') << "own folder" << false;
}

void TestDosFileSystem::windowsDirOnTheHostsOwnFiles() {
    QFETCH(QChar, letter);
    QFETCH(QString, target);
    QFETCH(bool, refused);
    TestEnvironment env;
    const QString folder = target == QLatin1String("/")             ? QStringLiteral("/")
                           : target == QLatin1String("home")        ? QDir::homePath()
                           : target == QLatin1String("config root") ? env.root()
                                                                    : env.root() + QStringLiteral("/drive");
    // Maps the row's letter even when it is z:, moving z: off the host's root for that row.
    env.mapDrive(letter, folder);
    // The letter is upper-cased, matching how the refusal text names the drive.
    const QString winDir = letter.toUpper() + QStringLiteral(":\\some\\host\\folder");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=" + winDir.toLatin1());

    // A refused WinDir falls back to C:\WINDOWS, and WindowsDirRefusal holds the reason; otherwise
    // the refusal is empty.
    QCOMPARE(WindowsDir(), refused ? QStringLiteral("C:\\WINDOWS") : winDir);
    const QString refusal = WindowsDirRefusal();
    QCOMPARE(refusal.isEmpty(), !refused);
    if (refused)
        QCOMPARE(refusal, QStringLiteral("C:\\MSDOS.SYS names %1 as the Windows folder. Drive %2: maps this "
                                         "computer's own files, not the Windows installation, so the program "
                                         "takes C:\\WINDOWS as the Windows folder instead.")
                              .arg(winDir, letter.toUpper()));
}

void TestDosFileSystem::copyReplacesKeepingPermissions() {
    TestEnvironment env;
    makeDriveC(env);
    // The host LOGOW.SYS that every spelling below must reach.
    const QString target = env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS"));
    // Owner read and write plus group read, so a change of mode by the replace would show.
    QVERIFY(QFile::setPermissions(target,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const Permissions mode = QFile::permissions(target);

    // The copy goes to a spelling in another case, replaces the existing host file and leaves its
    // mode as it was.
    QVERIFY(DosFileSystem::copyFile(QStringLiteral("C:\\NEW.BIN"), QStringLiteral("c:\\windows\\logow.sys")));
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("new contents"));
    QCOMPARE(QFile::permissions(target), mode);
    // writeFile keeps the mode the same way as copyFile.
    QVERIFY(DosFileSystem::writeFile(QStringLiteral("C:\\WINDOWS\\LOGOW.SYS"), "written"));
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("written"));
    QCOMPARE(QFile::permissions(target), mode);
    // The existing spelling was replaced; no second file came beside it.
    QCOMPARE(sorted(QDir(env.onDriveC(QStringLiteral("WINDOWS"))).entryList(QDir::Files)),
             QStringList({"LOGOS.SYS", "LOGOW.SYS", "readme.txt"}));
}

void TestDosFileSystem::copyOntoItself() {
    TestEnvironment env;
    makeDriveC(env);
    // Source and destination are the same host file in two spellings; the copy succeeds and the
    // contents stay whole.
    QVERIFY(DosFileSystem::copyFile(QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("c:\\logo.sys")));
    QCOMPARE(TestEnvironment::readFile(env.onDriveC(QStringLiteral("LOGO.SYS"))), QByteArray("startup"));
}

void TestDosFileSystem::copyFailures_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reason");

    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "missing source") << "C:\\missing.bin"
                                         << "C:\\WINDOWS\\LOGOW.SYS"
                                         << "The file does not exist";
        // The read-only file is matched case-insensitively, and its mode refuses the copy.
        driveRow(kind, "read-only destination") << "C:\\new.bin"
                                                << "C:\\readonly.sys"
                                                << "The file is read-only";
        driveRow(kind, "unknown destination drive") << "C:\\new.bin"
                                                    << "Q:\\x.bin"
                                                    << "The drive is not mapped";
        driveRow(kind, "unknown source drive") << "Q:\\new.bin"
                                               << "C:\\WINDOWS\\LOGOW.SYS"
                                               << "The drive is not mapped";
        driveRow(kind, "folder as source") << "C:\\WINDOWS"
                                           << "C:\\x.bin"
                                           << "It is a folder, not a file";
        driveRow(kind, "folder as destination") << "C:\\new.bin"
                                                << "C:\\WINDOWS\\SYSTEM"
                                                << "It is a folder, not a file";
        // A link to a folder counts as a folder here too, with the same reason.
        driveRow(kind, "link to a folder as destination") << "C:\\new.bin"
                                                          << "C:\\folderlink"
                                                          << "It is a folder, not a file";
        driveRow(kind, "destination folder missing") << "C:\\new.bin"
                                                     << "C:\\nothere\\x.bin"
                                                     << "No such file or directory";
        driveRow(kind, "UNC destination") << "C:\\new.bin"
                                          << "\\\\server\\share\\x.bin"
                                          << "The name is not a valid path";
    }
}

void TestDosFileSystem::copyFailures() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, reason);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    // Compared after the failed copy, so a refused copy may leave no partial or temporary file.
    const auto before = drive.snapshot();
    const FileResult copied = DosFileSystem::copyFile(from, to);
    QVERIFY(!copied);
    QCOMPARE(copied.reason(), reason);
    QCOMPARE(drive.snapshot(), before);
}

// A file is created only where no file has the name, whatever its case; one that
// has it stays as it is.
void TestDosFileSystem::createFile_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("created"); // relative to drive C:; empty when the create must fail
    QTest::addColumn<QString>("reason");  // of the failure

    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "new name") << "C:\\WINDOWS\\AltesLogow.sys"
                                   << "WINDOWS/AltesLogow.sys"
                                   << "";
        driveRow(kind, "name taken") << "C:\\WINDOWS\\LOGOW.SYS"
                                     << ""
                                     << "File exists";
        driveRow(kind, "name taken in another case") << "c:\\windows\\Logow.Sys"
                                                     << ""
                                                     << "File exists";
        driveRow(kind, "name of a read-only file") << "C:\\READONLY.SYS"
                                                   << ""
                                                   << "File exists";
    }
}

void TestDosFileSystem::createFile() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, path);
    QFETCH(QString, created);
    QFETCH(QString, reason);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    // A successful create must add exactly one entry, the new file with contents "backup" under
    // its host path.
    auto expected = drive.snapshot();
    if (!created.isEmpty())
        expected.insert(created, "backup");
    const FileResult result = DosFileSystem::createFile(path, "backup");
    QCOMPARE(result.reason(), reason);
    // A failed create reports FileError::Exists even for a read-only file, and a successful one
    // FileError::None.
    QCOMPARE(result.error(), created.isEmpty() ? FileError::Exists : FileError::None);
    QCOMPARE(drive.snapshot(), expected);
}

void TestDosFileSystem::deleteFile_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("removed"); // relative to drive C:; empty when the delete must fail
    QTest::addColumn<QString>("reason");  // of the failure

    for (const DriveKind kind : DiskImages::Kinds) {
        driveRow(kind, "file in other case") << "c:\\windows\\logow.sys"
                                             << "WINDOWS/LOGOW.SYS"
                                             << "";
        driveRow(kind, "missing file") << "C:\\WINDOWS\\AltesLogow.sys"
                                       << ""
                                       << "The file does not exist";
        driveRow(kind, "read-only file") << "C:\\READONLY.SYS"
                                         << ""
                                         << "The file is read-only";
        driveRow(kind, "folder") << "C:\\WINDOWS\\SYSTEM"
                                 << ""
                                 << "It is a folder, not a file";
        driveRow(kind, "link to a folder") << "C:\\folderlink"
                                           << ""
                                           << "It is a folder, not a file";
        driveRow(kind, "wildcards name no file") << "C:\\WINDOWS\\*.SYS"
                                                 << ""
                                                 << "The file does not exist";
        driveRow(kind, "unknown drive") << "Q:\\LOGO.SYS"
                                        << ""
                                        << "The drive is not mapped";
    }
}

void TestDosFileSystem::deleteFile() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, path);
    QFETCH(QString, removed);
    QFETCH(QString, reason);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    auto expected = drive.snapshot();
    // Removing the deleted file's entry from the snapshot makes the final comparison check that
    // nothing else changed.
    expected.remove(removed);
    const FileResult deleted = DosFileSystem::deleteFile(path);
    // Success and an empty reason go together; each failing row has its own reason text.
    QCOMPARE(deleted.ok(), !removed.isEmpty());
    QCOMPARE(deleted.reason(), reason);
    QCOMPARE(drive.snapshot(), expected);
}

void TestDosFileSystem::failedReplaceKeepsOldFile_data() {
    QTest::addColumn<bool>("byCopy");
    QTest::newRow("write") << false;
    QTest::newRow("copy") << true;
}

void TestDosFileSystem::failedReplaceKeepsOldFile() {
    QFETCH(bool, byCopy);
    TestEnvironment env;
    makeDriveC(env);
    // 64 KiB of new contents against a 4096-byte old file.
    const QByteArray big(64 * 1024, 'n');
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("big.bin")), big);
    const QByteArray old = QByteArray(4096, 'o');
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), old);
    // Taken after the old file is written, so the comparison below checks the old contents and
    // that no extra file remains.
    const auto before = TestEnvironment::snapshot(env.driveC());

    bool replaced = true;
    {
        // 8192 sits between the old file's 4096 bytes and the 64 KiB replacement; within this
        // scope the replace is expected to fail.
        const FileSizeLimit diskFull(8192);
        // The limit belongs to this block and ends with it, before the second attempt.
        replaced =
            (byCopy ? DosFileSystem::copyFile(QStringLiteral("C:\\big.bin"), QStringLiteral("C:\\logo.sys"))
                    : DosFileSystem::writeFile(QStringLiteral("C:\\logo.sys"), big))
                .ok();
    }
    QVERIFY(!replaced);
    QCOMPARE(TestEnvironment::snapshot(env.driveC()), before); // old file whole, no leftovers

    // Without the limit the same replace goes through.
    QVERIFY(byCopy ? DosFileSystem::copyFile(QStringLiteral("C:\\big.bin"), QStringLiteral("C:\\logo.sys"))
                   : DosFileSystem::writeFile(QStringLiteral("C:\\logo.sys"), big));
    QCOMPARE(TestEnvironment::readFile(env.onDriveC(QStringLiteral("LOGO.SYS"))), big);
}

// A change through a DOS path acts on a regular file inside the path's drive, or on
// nothing: links are followed to see where they lead, and never replaced.
void TestDosFileSystem::changesStayOnTheirDrive_data() {
    // "rewrite" is accepted too and calls replaceKeepingAttributes; any word the branches below do
    // not name saves a picture.
    QTest::addColumn<QString>("operation"); // "write", "copy" (from C:\new.bin), "delete" or "screen"
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal");      // part of the reason; empty when the change is made
    QTest::addColumn<QString>("changed");      // the entry it changes, below the test's root
    QTest::addColumn<QByteArray>("changedTo"); // its new contents; empty when it is removed

    // Prefix of every refusal that leaves the drive; some rows add the target the link leads to.
    const QString outside = QStringLiteral("outside drive C: to ");
    // LOGO.SYS is replaced by a link to the outside file before the call, so saving the startup
    // screen to it must be refused.
    QTest::newRow("screen over a link to a file outside")
        << "screen"
        << "C:\\LOGO.SYS" << outside + "<root>/outside/victim.txt"
        << "" << QByteArray();
    // A dangling link outside is refused as well, although no file is there to overwrite.
    QTest::newRow("screen over a dangling link outside")
        << "screen"
        << "C:\\DANGLING.SYS" << outside + "<root>/outside/new.txt"
        << "" << QByteArray();
    // The target's folder does not exist either, and the refusal still names where the link leads.
    QTest::newRow("dangling link into a missing folder outside")
        << "write"
        << "C:\\NOWHERE.SYS" << outside + "<root>/nowhere/new.txt"
        << "" << QByteArray();
    // Relative and in lower case, the link still resolves outside and is refused.
    QTest::newRow("copy over a relative link out") << "copy"
                                                   << "c:\\relout.sys" << outside << "" << QByteArray();
    QTest::newRow("file in a linked folder outside")
        << "write"
        << "C:\\OUTDIR\\victim.txt" << outside << "" << QByteArray();
    // Also refused for a name that does not exist yet, since it would be made in the outside
    // folder.
    QTest::newRow("new name in a linked folder outside")
        << "write"
        << "C:\\OUTDIR\\brandnew.txt" << outside << "" << QByteArray();
    QTest::newRow("links inside that end outside") << "write"
                                                   << "C:\\CHAIN.SYS" << outside << "" << QByteArray();
    // The path ends on drive C:, but it passes through a folder outside, so it is refused.
    QTest::newRow("through a folder outside and back")
        << "write"
        << "C:\\OUTBACK\\back.sys" << outside << "" << QByteArray();
    // Deleting a link that leads outside is refused, while the last row deletes a link inside.
    QTest::newRow("delete through a link outside") << "delete"
                                                   << "C:\\OUTLINK.SYS" << outside << "" << QByteArray();
    QTest::newRow("delete in a linked folder outside")
        << "delete"
        << "C:\\OUTDIR\\victim.txt" << outside << "" << QByteArray();

    QTest::newRow("links in a loop") << "write"
                                     << "C:\\LOOP.SYS"
                                     << "Too many levels of symbolic links"
                                     << "" << QByteArray();
    QTest::newRow("named pipe") << "write"
                                << "C:\\FIFO.SYS"
                                << "not a regular file"
                                << "" << QByteArray();
    // The root of a drive is no file to save to.
    QTest::newRow("drive root") << "screen"
                                << "C:\\"
                                << "root of drive C:"
                                << "" << QByteArray();
    QTest::newRow("folder") << "screen"
                            << "C:\\WINDOWS"
                            << "folder"
                            << "" << QByteArray();
    // D: names the drive map folder, and a new entry there is refused.
    QTest::newRow("new name in the drive map") << "copy"
                                               << "D:\\LOGO.SYS"
                                               << "drive map"
                                               << "" << QByteArray();

    QTest::newRow("rewrite through a link outside") << "rewrite"
                                                    << "C:\\LOGO.SYS" << outside + "<root>/outside/victim.txt"
                                                    << "" << QByteArray();
    // A rewrite needs an existing file and does not create one.
    QTest::newRow("rewrite of a file that is not there") << "rewrite"
                                                         << "C:\\NOSUCH.SYS"
                                                         << "The file does not exist"
                                                         << "" << QByteArray();
    QTest::newRow("rewrite of a folder") << "rewrite"
                                         << "C:\\WINDOWS"
                                         << "folder"
                                         << "" << QByteArray();

    // Through a link inside the drive, the rewrite changes the link's target, WINDOWS/LOGOW.SYS.
    QTest::newRow("rewrite through a link inside")
        << "rewrite"
        << "C:\\INLINK.SYS"
        << ""
        << "drive_c/WINDOWS/LOGOW.SYS" << QByteArray("new contents");
    // The link itself is left in place and only its target's contents change.
    QTest::newRow("link inside: its file is replaced, the link stays")
        << "write"
        << "C:\\INLINK.SYS"
        << ""
        << "drive_c/WINDOWS/LOGOW.SYS" << QByteArray("new contents");
    QTest::newRow("absolute link inside") << "copy"
                                          << "C:\\ABSIN.SYS"
                                          << ""
                                          << "drive_c/WINDOWS/LOGOS.SYS" << QByteArray("new contents");
    // A dangling link inside the drive makes its target file.
    QTest::newRow("dangling link inside: its file is made")
        << "write"
        << "C:\\INDANGLE.SYS"
        << ""
        << "drive_c/WINDOWS/NEWLOGO.SYS" << QByteArray("new contents");
    // Deleting a link inside removes the link and keeps the file it leads to.
    QTest::newRow("delete of a link inside removes the link") << "delete"
                                                              << "C:\\INLINK.SYS"
                                                              << ""
                                                              << "drive_c/INLINK.SYS" << QByteArray();
}

void TestDosFileSystem::changesStayOnTheirDrive() {
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    QFETCH(QString, changed);
    QFETCH(QByteArray, changedTo);
    TestEnvironment env;
    makeLinksOnDriveC(env);
    // The case: the startup screen itself links out of the drive.
    QFile::remove(env.onDriveC(QStringLiteral("LOGO.SYS")));
    QVERIFY(QFile::link(env.root() + QStringLiteral("/outside/victim.txt"),
                        env.onDriveC(QStringLiteral("LOGO.SYS"))));
    // Rows that name a link target carry the "<root>" placeholder, which becomes the real root
    // here.
    refusal.replace(QStringLiteral("<root>"), env.root());
    // The program's own data folder, made at start, keeps the records of its writes.
    QVERIFY(QDir().mkpath(ConfigPaths::dataDir()));
    // Snapshot of the whole test root, so a change outside drive C: shows up as well.
    auto expected = TestEnvironment::snapshot(env.root());
    // An empty changedTo means the entry is removed; otherwise it gets the new contents.
    if (!changed.isEmpty() && changedTo.isEmpty())
        expected.remove(changed);
    else if (!changed.isEmpty())
        expected[changed] = changedTo;

    // Starts as success, and each branch below replaces it.
    FileResult result = FileResult::success();
    if (operation == QLatin1String("write"))
        result = DosFileSystem::writeFile(path, "new contents");
    else if (operation == QLatin1String("copy"))
        result = DosFileSystem::copyFile(QStringLiteral("C:\\new.bin"), path);
    else if (operation == QLatin1String("delete"))
        result = DosFileSystem::deleteFile(path);
    else if (operation == QLatin1String("rewrite"))
        result = DosFileSystem::replaceKeepingAttributes(path, "new contents");
    else
        result = DosFileSystem::savePicture(Picture(Fixtures::screenImage(1)), path);

    // An allowed change has an empty reason; a refused one has a non-empty reason that contains
    // the row's refusal text.
    QCOMPARE(result.reason().isEmpty(), refusal.isEmpty());
    // QVERIFY2 prints the actual reason when the text is not found.
    QVERIFY2(result.reason().contains(refusal), qPrintable(result.reason()));
    QCOMPARE(result.ok(), refusal.isEmpty());
    // Refused rows must leave the tree exactly as it was, and allowed rows change only their one
    // entry.
    QCOMPARE(TestEnvironment::snapshot(env.root()), expected);
}

// The drive map's c: link looping onto itself: saving a screen to C:\ used to
// replace the link with the bitmap.
void TestDosFileSystem::loopingDriveLinkIsKept() {
    TestEnvironment env;
    const QString link = DriveMap::dosDevicesDir() + QStringLiteral("/c:");
    QVERIFY(QFile::remove(link));
    // A relative target "c:" is read in the map folder and names the link itself.
    QVERIFY(QFile::link(QStringLiteral("c:"), link));
    // Both the drive root and a file on it give the same reason.
    for (const QString& path : {QStringLiteral("C:\\"), QStringLiteral("C:\\LOGO.SYS")}) {
        const FileResult saved = DosFileSystem::savePicture(Picture(Fixtures::screenImage(1)), path);
        QVERIFY(!saved);
        QCOMPARE(saved.reason(),
                 QStringLiteral("Drive C: cannot be reached: Too many levels of symbolic links"));
    }
    // symLinkTarget gives the absolute path the link names, here the link itself, so the link was
    // left untouched.
    QCOMPARE(QFile::symLinkTarget(link), link);
    // The map folder still holds only c: and z:, with no bitmap or temporary file beside them.
    QCOMPARE(
        QDir(DriveMap::dosDevicesDir()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        QStringList({"c:", "z:"}));
}

void TestDosFileSystem::pictures_data() {
    QTest::addColumn<DriveKind>("driveKind");
    for (const DriveKind kind : DiskImages::Kinds)
        driveRow(kind, "save and load");
}

void TestDosFileSystem::pictures() {
    QFETCH(DriveKind, driveKind);
    TestEnvironment env;
    makeDriveC(env);
    VLM_PREPARE_DRIVE(drive, env, driveKind);
    const auto before = drive.snapshot();
    // An empty Picture is refused over an existing file and for a new name alike, and the drive
    // stays as it was.
    QVERIFY(!DosFileSystem::savePicture(Picture(), QStringLiteral("C:\\WINDOWS\\LOGOW.SYS")));
    QVERIFY(!DosFileSystem::savePicture(Picture(), QStringLiteral("C:\\empty.bmp")));
    QCOMPARE(drive.snapshot(), before);

    // A missing file, an unmapped drive and a UNC path all load as NotFound.
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\missing.bmp")).error, PictureError::NotFound);
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("Q:\\LOGO.SYS")).error, PictureError::NotFound);
    QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("\\\\server\\x.bmp")).error, PictureError::NotFound);

    // A 320 by 400 image filled with one colour makes both the size and any pixel checkable after
    // loading.
    QImage image(320, 400, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Saved through a lower-case spelling, then loaded through the host spelling.
    QVERIFY(DosFileSystem::savePicture(Picture(image), QStringLiteral("c:\\windows\\logow.sys")));
    const PictureLoad loaded = DosFileSystem::loadPicture(QStringLiteral("C:\\WINDOWS\\LOGOW.SYS"));
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.picture.size(), QSize(320, 400));
    QCOMPARE(loaded.picture.image().pixelColor(10, 10), QColor(Qt::blue));
}

// A named pipe where the program expects a file blocks any reader until someone
// writes to it: each reader takes it for a file it cannot use, at once.
void TestDosFileSystem::namedPipesAreNeverRead_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("pipe"); // relative to the test's root folder
    QTest::newRow("MSDOS.SYS") << "Windows directory"
                               << "drive_c/MSDOS.SYS";
    QTest::newRow("screen file") << "picture"
                                 << "drive_c/WINDOWS/LOGOW.SYS";
    QTest::newRow("copy source") << "copy"
                                 << "drive_c/WINDOWS/LOGOW.SYS";
    QTest::newRow("settings file") << "settings"
                                   << "config/vanu-logo-manager/Vanu Bootlogo.ini";
    QTest::newRow("drive label") << "label"
                                 << "drive_c/.windows-label";
}

void TestDosFileSystem::namedPipesAreNeverRead() {
    QFETCH(QString, reader);
    QFETCH(QString, pipe);
    TestEnvironment env;
    // The pipe is created at the row's path below the root before any reader runs.
    const NamedPipe namedPipe(env.root() + u'/' + pipe);
    QVERIFY(namedPipe.isValid());

    if (reader == QLatin1String("Windows directory")) {
        // The pipe in place of MSDOS.SYS is not read, so the default is taken.
        QCOMPARE(WindowsDir(), QStringLiteral("C:\\WINDOWS"));
    } else if (reader == QLatin1String("picture")) {
        // A pipe as the screen file loads as Unreadable rather than NotFound.
        QCOMPARE(DosFileSystem::loadPicture(QStringLiteral("C:\\WINDOWS\\logow.sys")).error,
                 PictureError::Unreadable);
    } else if (reader == QLatin1String("label")) {
        // value(0) is drive c:, the first in letter order; a pipe as its label file gives an empty
        // label.
        QCOMPARE(Drives::all().value(0).label, QString());
    } else if (reader == QLatin1String("copy")) {
        const FileResult copied = DosFileSystem::copyFile(QStringLiteral("C:\\WINDOWS\\logow.sys"),
                                                          QStringLiteral("C:\\WINDOWS\\AltesLogow.sys"));
        // The copy refuses the pipe as a source and makes no destination file.
        QCOMPARE(copied.reason(), FileReason::NotRegularFile);
        QVERIFY(!QFile::exists(env.onDriveC(QStringLiteral("WINDOWS/AltesLogow.sys"))));
    } else {
        // The settings file read through the pipe yields no value for the key.
        QCOMPARE(
            IniFile::read(QStringLiteral("Vanu Bootlogo")).value(QStringLiteral("Main"), QStringLiteral("k")),
            std::nullopt);
        // The change callback returns true to ask for a write, yet change still fails and the pipe
        // stays where it was.
        QVERIFY(!IniFile::change(QStringLiteral("Vanu Bootlogo"), [](IniDocument& document) {
            document.setValue(QStringLiteral("Main"), QStringLiteral("k"), QStringLiteral("v"));
            return true;
        }));
        QVERIFY(!QFileInfo(env.root() + u'/' + pipe).isFile()); // still the pipe
    }
    // Checked for every row: no reader held the pipe open waiting for a writer.
    QVERIFY(!namedPipe.releasedAReader());
}

// Qt reads a host name that is not UTF-8 with U+FFFD in place of the bad bytes, and
// that text names another file. Such names are skipped; links and drives that lead
// to one are refused.
void TestDosFileSystem::hostNamesThatAreNotUtf8() {
    TestEnvironment env;
    // Byte names are built with POSIX calls, because a QString cannot hold bytes that are not
    // UTF-8.
    const QByteArray driveC = QFile::encodeName(env.driveC());
    const QByteArray latin1File = driveC + "/caf\xE9.bmp";
    const int fd = ::open(latin1File.constData(), O_WRONLY | O_CREAT, 0644);
    // Seven bytes are written, the size checked at the end to see that the file was not touched.
    QVERIFY(fd >= 0 && ::write(fd, "Latin-1", 7) == 7 && ::close(fd) == 0);
    // LINK.SYS is a relative link naming the file by its raw bytes.
    QVERIFY(::symlink("caf\xE9.bmp", (driveC + "/LINK.SYS").constData()) == 0);

    // No entry starting with "caf" is listed, neither the raw name nor a U+FFFD spelling of it.
    QCOMPARE(DosFileSystem::list(QStringLiteral("C:\\"))
                 .value_or(QStringList{"<fails>"})
                 .filter(QStringLiteral("caf")),
             QStringList());
    QVERIFY(!FileExists(QStringLiteral("C:\\caf\uFFFD.bmp")));
    // The lower-level folder reader skips the name as well.
    auto root = DriveFolder::open(QStringLiteral("C:\\"));
    QVERIFY(root);
    const auto entries = root->readEntries();
    QVERIFY(entries);
    QVERIFY(std::none_of(entries->cbegin(), entries->cend(), [](const DriveFolder::Entry& entry) {
        return entry.name.startsWith(QStringLiteral("caf"));
    }));

    // A write through a link to it would land on a new file of another name.
    const FileResult written = DosFileSystem::writeFile(QStringLiteral("C:\\LINK.SYS"), "new");
    // The write is refused with the NotUtf8 reason instead of creating a file under the U+FFFD
    // spelling.
    QCOMPARE(written.reason(), FileReason::NotUtf8);
    QVERIFY(!QFileInfo::exists(env.onDriveC(QStringLiteral("caf\uFFFD.bmp"))));
    struct stat latin1 {};
    // The byte-named file still holds its seven bytes.
    QVERIFY(::stat(latin1File.constData(), &latin1) == 0 && latin1.st_size == 7);

    // A drive whose folder is named so is no drive, not the folder Qt's reading names.
    const QByteArray latin1Drive = QFile::encodeName(env.root()) + "/dr\xE9ve";
    // A folder named with U+FFFD sits beside the byte-named one, so following Qt's reading of the
    // name would reach it.
    QVERIFY(QDir().mkpath(env.root() + QStringLiteral("/dr\uFFFDve")));
    QVERIFY(::mkdir(latin1Drive.constData(), 0755) == 0);
    QVERIFY(::symlink(latin1Drive.constData(),
                      QFile::encodeName(DriveMap::dosDevicesDir() + QStringLiteral("/d:")).constData()) == 0);
    // The d: entry leads to the byte-named folder, and hostRoot gives no root for it.
    QCOMPARE(shown(DriveMap::hostRoot(u'd')), shown(std::nullopt));
    QVERIFY(!DosFileSystem::writeFile(QStringLiteral("D:\\x.bin"), "x"));
    // The write to D: failed, and the folder with the U+FFFD name stays empty.
    QVERIFY(QDir(env.root() + QStringLiteral("/dr\uFFFDve")).isEmpty());
}

// Builds main with a core application and no GUI, and the .moc include after it supplies the
// meta-object code this Q_OBJECT class in a .cpp file needs.
QTEST_GUILESS_MAIN(TestDosFileSystem)
#include "tst_dosfilesystem.moc"
