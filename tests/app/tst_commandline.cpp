// The real program's command line, run as a user runs it and without a display: what
// it prints, its exit status, and what it does to drive C:, a host folder or a disk
// image. The pictures lie on drive D:, a host folder.

#include "Fixtures.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "app/SettingsStore.h"
#include "install/ScreenFileService.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

// Every test starts this binary as a separate process, at a path fixed when the tests are built
// from VLM_BINARY_DIR.
const QString Program = QStringLiteral(VLM_BINARY_DIR "/vanu-logo-manager");

// What one run of the program left behind. The status stays -1 when the process timed out or did
// not exit normally, so any check for 0, 1 or 2 then fails.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// The entry of a drive's snapshot whose path matches without regard to case.
QByteArray fileOf(const QMap<QString, QByteArray>& drive, const QString& path) {
    // A linear scan that ignores case. The tests ask for names such as "LOGO.SYS" while the
    // program reports "C:\logo.sys", and a drive image may keep either spelling.
    for (auto it = drive.cbegin(); it != drive.cend(); ++it) {
        if (it.key().compare(path, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    // An empty array stands for a file that is not on the drive. Tests check a file's absence with
    // isEmpty() on this result.
    return {};
}

// Decodes through the program's own picture reader, so screens are compared by picture content
// against a Fixtures seed rather than byte for byte.
QImage imageOf(const QMap<QString, QByteArray>& drive, const QString& path) {
    return PictureFile::decode(fileOf(drive, path)).picture.image();
}

} // namespace

// Each slot gets a fresh TestEnvironment from init(), and cleanup() destroys it, so no drive,
// picture or system screen carries over from one test to the next.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void misuseChangesNothing_data();
    void misuseChangesNothing();
    void installWritesTheScreens_data();
    void installWritesTheScreens();
    void installRefusesWhatIsNoScreen_data();
    void installRefusesWhatIsNoScreen();
    void installGoesOnPastAFailedWrite_data();
    void installGoesOnPastAFailedWrite();
    void rotateTakesTheNextPicture_data();
    void rotateTakesTheNextPicture();
    void rotateWithNothingToInstall_data();
    void rotateWithNothingToInstall();
    void plainInstallationKeepsTheBuiltInLogo_data();
    void plainInstallationKeepsTheBuiltInLogo();

private:
    // Runs the program once with these arguments and no display, and collects its status and both
    // output streams.
    Result run(const QStringList& arguments) const;
    // A path in the pictures folder, which init() maps as drive D:.
    QString picture(const QString& name) const { return m_pictures + u'/' + name; }
    // Drive C: as Windows leaves it: a startup and a wait screen, no shutdown screen.
    void writeSystemScreens();

    // Owns the test's temporary root and its drive mappings. Resetting it in cleanup() ends both.
    std::unique_ptr<TestEnvironment> m_env;
    QString m_pictures;
};

// Every test starts with three pictures, each from a different seed so they can be told apart:
// boot.bmp is seed 5, wait.png is seed 6 and shut.bmp is seed 7.
void TestCommandLine::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_pictures = m_env->root() + QStringLiteral("/pictures");
    // Drive D: is the pictures folder, so every picture the tests name lies on one of the
    // program's drives.
    m_env->mapDrive(u'd', m_pictures);
    // Drive Z: covers a folder of its own, so that the test's other files lie on no drive.
    m_env->mapDrive(u'z', m_env->root() + QStringLiteral("/z"));
    QVERIFY(TestEnvironment::writeFile(picture(QStringLiteral("boot.bmp")), Fixtures::screenBmp(5)));
    // wait.png is saved through QImage, so it reaches the program as a PNG rather than as BMP
    // bytes, and the program has to convert it.
    QVERIFY(Fixtures::screenImage(6).save(picture(QStringLiteral("wait.png"))));
    QVERIFY(TestEnvironment::writeFile(picture(QStringLiteral("shut.bmp")), Fixtures::screenBmp(7)));
}

void TestCommandLine::cleanup() {
    m_env.reset();
}

// Seeds 1 and 2 mark the system's own screens, so a backup can later be recognised by its image.
void TestCommandLine::writeSystemScreens() {
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1)));
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")),
                                       Fixtures::screenBmp(2)));
}

Result TestCommandLine::run(const QStringList& arguments) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing every display variable makes the child run with no window system, just as a user on
    // a bare console would.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    Result result;
    // Waits up to 60 seconds. A crash or a timeout returns the Result with its status still -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    // The exit code is read only after a normal exit, because it means nothing after a crash.
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCommandLine::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("begins");
    // Each row pairs an option with the exact start of what it must print on standard output.
    QTest::newRow("--help") << "--help"
                            << "Usage: vanu-logo-manager [OPTION]\n";
    QTest::newRow("-h") << "-h"
                        << "Usage: vanu-logo-manager [OPTION]\n";
    QTest::newRow("--version") << "--version" << QStringLiteral("Vanu Logo Manager 1.0\n");
}

void TestCommandLine::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, begins);
    const Result result = run({option});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.startsWith(begins), qPrintable(result.out));
    QCOMPARE(result.err, QString());
    // Only help output is checked for the documented forms of --install and --rotate. The version
    // text is not.
    if (option != QLatin1String("--version")) {
        for (const char* documented : {"--install startup=FILE wait=FILE shutdown=FILE", "--rotate FOLDER"})
            QVERIFY(result.out.contains(QLatin1String(documented)));
    }
}

// The text in "says" is what must follow the "vanu-logo-manager: " prefix on standard error.
void TestCommandLine::misuseChangesNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "unknown option '--bogus'";
    QTest::newRow("--version with an argument")
        << QStringList{"--version", "x"} << "--version takes no arguments";
    QTest::newRow("--install alone") << QStringList{"--install"} << "--install needs at least one of";
    QTest::newRow("unknown screen") << QStringList{"--install", "logo=boot.bmp"}
                                    << "'logo=boot.bmp' is none of startup=FILE, wait=FILE, shutdown=FILE";
    // "startup=" with an empty file name is rejected in the same way as a key that is not known.
    QTest::newRow("no file") << QStringList{"--install", "startup="} << "'startup=' is none of";
    QTest::newRow("no key") << QStringList{"--install", "boot.bmp"} << "'boot.bmp' is none of";
    // The same screen named twice is refused even when another screen comes between the two.
    QTest::newRow("a screen twice") << QStringList{"--install", "startup=a.bmp", "wait=b.bmp",
                                                   "startup=c.bmp"}
                                    << "the startup screen is named twice";
    QTest::newRow("--rotate alone") << QStringList{"--rotate"} << "--rotate takes one folder";
    QTest::newRow("--rotate, two folders")
        << QStringList{"--rotate", "a", "b"} << "--rotate takes one folder";
}

// Misuse must end with status 2, print nothing on standard output, and print a message and the
// help hint on standard error. Nothing under the test's root may change.
void TestCommandLine::misuseChangesNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    // The system screens are written first, so an unexpected backup or overwrite would show up in
    // the snapshot taken next.
    writeSystemScreens();
    const auto before = TestEnvironment::snapshot(m_env->root());
    const Result result = run(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(QStringLiteral("vanu-logo-manager: ") + says), qPrintable(result.err));
    QVERIFY(result.err.endsWith(QStringLiteral("Try 'vanu-logo-manager --help' for more information.\n")));
    // The snapshot covers the whole root, not just drive C:, so a write to any mapped drive would
    // fail this check.
    QCOMPARE(TestEnvironment::snapshot(m_env->root()), before);
}

void TestCommandLine::installWritesTheScreens_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<bool>("allThree");
    for (const DriveKind kind : {DriveKind::Folder, DriveKind::PartitionedFat16}) {
        // The bool after the drive row fills the allThree column. With false, only the startup
        // screen is named.
        driveRow(kind, "all three") << true;
        driveRow(kind, "the startup screen") << false;
    }
}

// Through the screen-file service: each system screen is backed up before it is first
// replaced, and every screen is written in the one form that Windows reads.
void TestCommandLine::installWritesTheScreens() {
    QFETCH(DriveKind, driveKind);
    QFETCH(bool, allThree);
    writeSystemScreens();
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    QStringList arguments{QStringLiteral("--install")};
    // The arguments go in the order shutdown, wait, startup, yet the expected output lists
    // startup, wait, shutdown. The report follows a fixed screen order, not the order of the
    // arguments.
    if (allThree)
        arguments << QStringLiteral("shutdown=") + picture(QStringLiteral("shut.bmp"))
                  << QStringLiteral("wait=") + picture(QStringLiteral("wait.png"));
    arguments << QStringLiteral("startup=") + picture(QStringLiteral("boot.bmp"));
    const Result result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);

    // The startup backup comes before its install. The shutdown screen has no backup line, because
    // writeSystemScreens() wrote no LOGOS.SYS.
    QString expected = QStringLiteral("Backed up the system's own startup screen to C:\\AltesLogo.sys.\n"
                                      "Installed %1 as the startup screen, C:\\logo.sys.\n")
                           .arg(picture(QStringLiteral("boot.bmp")));
    if (allThree)
        expected += QStringLiteral("Backed up the system's own wait screen to C:\\WINDOWS\\AltesLogow.sys.\n"
                                   "Installed %1 as the wait screen, C:\\WINDOWS\\logow.sys.\n"
                                   "Installed %2 as the shutdown screen, C:\\WINDOWS\\logos.sys.\n")
                        .arg(picture(QStringLiteral("wait.png")), picture(QStringLiteral("shut.bmp")));
    QCOMPARE(result.out, expected);

    const auto after = drive.snapshot();
    QCOMPARE(imageOf(after, QStringLiteral("LOGO.SYS")), Fixtures::screenImage(5));
    // Besides its decoded image, the installed startup file must have exactly this size, whatever
    // form the source picture had.
    QCOMPARE(fileOf(after, QStringLiteral("LOGO.SYS")).size(), 129078);
    // The backup holds seed 1, which is the system's own screen and not one the program wrote.
    QCOMPARE(imageOf(after, QStringLiteral("AltesLogo.sys")), Fixtures::screenImage(1));
    // The wait screen becomes seed 6 when it was named. Otherwise it keeps the system's seed 2.
    QCOMPARE(imageOf(after, QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenImage(allThree ? 6 : 2));
    // A wait-screen backup and a shutdown screen exist only in the allThree rows.
    QCOMPARE(fileOf(after, QStringLiteral("WINDOWS/AltesLogow.sys")).isEmpty(), !allThree);
    QCOMPARE(fileOf(after, QStringLiteral("WINDOWS/LOGOS.SYS")).isEmpty(), !allThree);
    if (allThree)
        QCOMPARE(imageOf(after, QStringLiteral("WINDOWS/LOGOS.SYS")), Fixtures::screenImage(7));
}

void TestCommandLine::installRefusesWhatIsNoScreen_data() {
    QTest::addColumn<DriveKind>("driveKind");
    // An "<outside>" file goes directly under the test root. The Z: mapping made in init() keeps
    // that place on no drive.
    QTest::addColumn<QString>("file"); // on drive D:, or "<outside>" for a file on no drive
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says"); // after "vanu-logo-manager: FILE: "
    // A valid screen file, but 640 x 480 instead of the required 320 x 400.
    const QByteArray big = Fixtures::screenBmp(8, QSize(640, 480));
    for (const DriveKind kind : {DriveKind::Folder, DriveKind::BareFat32}) {
        driveRow(kind, "640 x 480")
            << "big.bmp" << big
            << "the picture is 640 x 480 pixels, and a screen must be 320 x 400 pixels; "
               "it is not resized here (the window's \"Load image\" offers to)";
        driveRow(kind, "no picture") << "notes.txt" << QByteArray("text\n")
                                     << "it is no picture the program can read";
        // An empty content is never written (see the check below), which gives the "does not
        // exist" case.
        driveRow(kind, "missing") << "gone.bmp" << QByteArray() << "the file does not exist";
        driveRow(kind, "on no drive")
            << "<outside>" << Fixtures::screenBmp(9) << "it lies on none of the program's drives";
    }
}

// Every file is checked first: with one that is no screen, nothing at all is written.
void TestCommandLine::installRefusesWhatIsNoScreen() {
    QFETCH(DriveKind, driveKind);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    writeSystemScreens();
    const QString path =
        file == QLatin1String("<outside>") ? m_env->root() + QStringLiteral("/outside.bmp") : picture(file);
    // An empty content leaves the file absent. The "missing" row relies on this.
    if (!content.isEmpty())
        QVERIFY(TestEnvironment::writeFile(path, content));
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    const auto before = drive.snapshot();
    const Result result =
        run({QStringLiteral("--install"), QStringLiteral("startup=") + picture(QStringLiteral("boot.bmp")),
             QStringLiteral("wait=") + path});
    // Status 1 is a failure of the work itself, which sets it apart from the status 2 given for
    // misuse.
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             QStringLiteral("vanu-logo-manager: %1: %2\nvanu-logo-manager: nothing was installed.\n")
                 .arg(path, says));
    // The drive is unchanged: the startup screen was neither installed nor backed up.
    QCOMPARE(drive.snapshot(), before);
}

void TestCommandLine::installGoesOnPastAFailedWrite_data() {
    QTest::addColumn<DriveKind>("driveKind");
    for (const DriveKind kind : {DriveKind::Folder, DriveKind::PartitionedFat16})
        driveRow(kind, "read-only startup screen");
}

// As the install job: a screen that cannot be written is reported and the others are
// still written; the status says something failed.
void TestCommandLine::installGoesOnPastAFailedWrite() {
    QFETCH(DriveKind, driveKind);
    writeSystemScreens();
    // Making LOGO.SYS read-only for everyone makes the startup write fail, while C:\WINDOWS stays
    // writable for the wait screen.
    QVERIFY(QFile::setPermissions(m_env->onDriveC(QStringLiteral("LOGO.SYS")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    const Result result =
        run({QStringLiteral("--install"), QStringLiteral("startup=") + picture(QStringLiteral("boot.bmp")),
             QStringLiteral("wait=") + picture(QStringLiteral("wait.png"))});
    // The run still reports failure, even though the wait screen was installed.
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.startsWith(
                 QStringLiteral("vanu-logo-manager: the startup screen C:\\logo.sys was not installed: ")),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("read-only")), qPrintable(result.err));
    QVERIFY(result.out.contains(QStringLiteral("as the wait screen, C:\\WINDOWS\\logow.sys.\n")));
    const auto after = drive.snapshot();
    // The startup screen keeps the system's seed 1, and the wait screen was still replaced by seed
    // 6.
    QCOMPARE(imageOf(after, QStringLiteral("LOGO.SYS")), Fixtures::screenImage(1));
    QCOMPARE(imageOf(after, QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenImage(6));
}

void TestCommandLine::rotateTakesTheNextPicture_data() {
    QTest::addColumn<DriveKind>("driveKind");
    for (const DriveKind kind : {DriveKind::Folder, DriveKind::PartitionedFat16})
        driveRow(kind, "four boots");
}

// In the order of the names, whatever their case, passing over with a note what is no
// screen, and starting over after the last; another folder starts at its first.
void TestCommandLine::rotateTakesTheNextPicture() {
    QFETCH(DriveKind, driveKind);
    writeSystemScreens();
    // The folder sorts by name without regard to case as A, b, c.txt, d.bmp, e.png. c.txt is no
    // picture, and d.bmp has the wrong size.
    const QString folder = m_pictures + QStringLiteral("/rotation");
    QVERIFY(TestEnvironment::writeFile(folder + QStringLiteral("/b.bmp"), Fixtures::screenBmp(11)));
    QVERIFY(TestEnvironment::writeFile(folder + QStringLiteral("/A.bmp"), Fixtures::screenBmp(12)));
    QVERIFY(TestEnvironment::writeFile(folder + QStringLiteral("/c.txt"), "no picture\n"));
    QVERIFY(TestEnvironment::writeFile(folder + QStringLiteral("/d.bmp"),
                                       Fixtures::screenBmp(13, QSize(640, 480))));
    QVERIFY(Fixtures::screenImage(14).save(folder + QStringLiteral("/e.png")));
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);

    // One expected run: the picture name it installs, that picture's seed, and whether this run
    // passes over c.txt and d.bmp with notes.
    struct Boot {
        QString installed;
        int seed;
        bool notes;
    };
    // Four runs trace the order: A (12), then b (11), then e (14) after skipping c.txt and d.bmp,
    // then back to A (12) after the last.
    const Boot boots[] = {
        {"A.bmp", 12, false}, {"b.bmp", 11, false}, {"e.png", 14, true}, {"A.bmp", 12, false}};
    for (const Boot& boot : boots) {
        const Result result = run({QStringLiteral("--rotate"), folder});
        QCOMPARE(result.status, 0);
        // The check uses endsWith because the first run also prints a backup line before the
        // install line.
        QVERIFY2(result.out.endsWith(QStringLiteral("Installed %1/%2 as the startup screen, C:\\logo.sys.\n")
                                         .arg(folder, boot.installed)),
                 qPrintable(result.out));
        if (boot.notes)
            QCOMPARE(
                result.err,
                QStringLiteral("vanu-logo-manager: passed over %1/c.txt: it is no picture the program can "
                               "read\nvanu-logo-manager: passed over %1/d.bmp: the picture is 640 x 480 "
                               "pixels, and a screen must be 320 x 400 pixels; it is not resized here (the "
                               "window's \"Load image\" offers to)\n")
                    .arg(folder));
        else
            QCOMPARE(result.err, QString());
        QCOMPARE(imageOf(drive.snapshot(), QStringLiteral("LOGO.SYS")), Fixtures::screenImage(boot.seed));
    }
    // The system's own screen was backed up once, before the first.
    QCOMPARE(imageOf(drive.snapshot(), QStringLiteral("AltesLogo.sys")), Fixtures::screenImage(1));
    // The rotation position is read back through SettingsStore in this process, and it must name
    // the last picture installed, A.bmp.
    QCOMPARE(SettingsStore().get(QStringLiteral("Rotate"), QStringLiteral("Last")), QStringLiteral("A.bmp"));

    // In name order y.bmp (seed 16) comes before z.bmp. This shows a new folder starts at its own
    // first picture rather than continuing after A.bmp.
    const QString other = m_pictures + QStringLiteral("/other");
    QVERIFY(TestEnvironment::writeFile(other + QStringLiteral("/z.bmp"), Fixtures::screenBmp(15)));
    QVERIFY(TestEnvironment::writeFile(other + QStringLiteral("/y.bmp"), Fixtures::screenBmp(16)));
    QCOMPARE(run({QStringLiteral("--rotate"), other}).status, 0);
    QCOMPARE(imageOf(drive.snapshot(), QStringLiteral("LOGO.SYS")), Fixtures::screenImage(16));
}

void TestCommandLine::rotateWithNothingToInstall_data() {
    // The "empty" folder holds only notes.txt, "missing" is never created, and "<outside>" is
    // created under the root but lies on no drive.
    QTest::addColumn<QString>("folder"); // below the pictures' drive D:, or "<outside>"
    QTest::addColumn<QString>("says");   // after "vanu-logo-manager: FOLDER: "
    QTest::newRow("no screen in it") << "empty"
                                     << "no 320 x 400 picture to install";
    QTest::newRow("no such folder") << "missing"
                                    << "no folder that can be listed";
    QTest::newRow("on no drive") << "<outside>"
                                 << "it lies on none of the program's drives";
}

void TestCommandLine::rotateWithNothingToInstall() {
    QFETCH(QString, folder);
    QFETCH(QString, says);
    writeSystemScreens();
    QVERIFY(TestEnvironment::writeFile(m_pictures + QStringLiteral("/empty/notes.txt"), "text\n"));
    QVERIFY(QDir().mkpath(m_env->root() + QStringLiteral("/outside")));
    const QString path = folder == QLatin1String("<outside>") ? m_env->root() + QStringLiteral("/outside")
                                                              : m_pictures + u'/' + folder;
    // Only drive C: is compared here, since that is where rotation would write.
    const auto before = TestEnvironment::snapshot(m_env->driveC());
    const Result result = run({QStringLiteral("--rotate"), path});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // The check uses endsWith because the "empty" case may first print a note about passing over
    // notes.txt.
    QVERIFY2(result.err.endsWith(QStringLiteral("vanu-logo-manager: %1: %2\n").arg(path, says)),
             qPrintable(result.err));
    QCOMPARE(TestEnvironment::snapshot(m_env->driveC()), before);
}

void TestCommandLine::plainInstallationKeepsTheBuiltInLogo_data() {
    QTest::addColumn<DriveKind>("driveKind");
    QTest::addColumn<bool>("rotate");
    for (const DriveKind kind : {DriveKind::Folder, DriveKind::PartitionedFat16}) {
        driveRow(kind, "--install") << false;
        driveRow(kind, "--rotate") << true;
    }
}

// A plain Windows 95 has no C:\LOGO.SYS: the boot shows its built-in logo. Three runs,
// each installing a startup screen, never take the screen the one before wrote for
// the system's own; the restore then offers the built-in logo back, and Yes brings
// it, leaving the user's pictures and the other screens as they were.
void TestCommandLine::plainInstallationKeepsTheBuiltInLogo() {
    QFETCH(DriveKind, driveKind);
    QFETCH(bool, rotate);
    // No LOGO.SYS is written, so at the start the system shows its built-in logo. Only a wait
    // screen exists.
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")),
                                       Fixtures::screenBmp(2)));
    const QString folder = m_pictures + QStringLiteral("/rotation");
    const QStringList names{QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(TestEnvironment::writeFile(folder + u'/' + names.at(i), Fixtures::screenBmp(21 + i)));
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    const auto picturesBefore = TestEnvironment::snapshot(m_pictures);

    for (int i = 0; i < names.size(); ++i) {
        // Rotation takes a, b, c in turn, and --install names file i directly, so both modes
        // install seed 21+i on run i.
        const Result result = rotate ? run({QStringLiteral("--rotate"), folder})
                                     : run({QStringLiteral("--install"),
                                            QStringLiteral("startup=") + folder + u'/' + names.at(i)});
        QCOMPARE(result.status, 0);
        // No run may back up: the first found no system screen, and the later ones must not take
        // the previous run's LOGO.SYS for the system's own.
        QVERIFY2(!result.out.contains(QStringLiteral("Backed up")), qPrintable(result.out));
        const auto after = drive.snapshot();
        QCOMPARE(imageOf(after, QStringLiteral("LOGO.SYS")), Fixtures::screenImage(21 + i));
        QVERIFY(fileOf(after, QStringLiteral("AltesLogo.sys")).isEmpty());
    }

    // The callback counts how often restore asks a question and answers Yes each time.
    int asked = 0;
    const RestoreOutcome restored = ScreenFileService::restore({}, [&asked] {
        ++asked;
        return true;
    });
    // Restore asks exactly once, which is the offer to bring back the built-in logo.
    QCOMPARE(asked, 1);
    QVERIFY(restored.failures.isEmpty());
    // Removing LOGO.SYS is how the built-in logo comes back. Its absence is checked on the drive
    // below.
    QVERIFY(restored.startupScreenRemoved);
    const auto after = drive.snapshot();
    QVERIFY(fileOf(after, QStringLiteral("LOGO.SYS")).isEmpty());
    QVERIFY(fileOf(after, QStringLiteral("AltesLogo.sys")).isEmpty());
    // The wait screen keeps its seed 2, and the user's pictures are byte-identical to before.
    QCOMPARE(imageOf(after, QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenImage(2));
    QCOMPARE(TestEnvironment::snapshot(m_pictures), picturesBefore);
}

// The test process itself needs no GUI application, which matches the missing display given to the
// child.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
