/*
 * Tests of the main window and the start around it: the splash handing over, the checks run before
 * the first window, the first-run backup of the three screen files, finding the Windows folder
 * from MSDOS.SYS, the image library tree and how its user imports are saved to the settings store,
 * and the window's mouse, toolbar and painting behaviour. Each test gets a fresh TestEnvironment
 * and ScriptedDialogs from init, and most start the window through a Run. Ending a Run closes the
 * window, and the tests expect the imports to be saved then. Tests read the recorded events and
 * boxes of ScriptedDialogs to see what was told.
 */
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/LOGO.h"
#include "app/Program.h"
#include "app/ProgramSettings.h"
#include "app/SettingsStore.h"
#include "install/ScreenFileService.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "main_window/PictureHolder.h"
#include "main_window/frmMain.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <sys/stat.h>

namespace {

// The startup, wait and shutdown screen files, relative to drive C:. Index i pairs with
// BackupFiles at i, and the tests write each with seed i + 1.
const QStringList ScreenFileNames = {QStringLiteral("logo.sys"), QStringLiteral("WINDOWS/logow.sys"),
                                     QStringLiteral("WINDOWS/logos.sys")};
// Backup names, matched by index with ScreenFileNames. The first run is expected to fill each one
// with its screen file's bytes as they were then.
const QStringList BackupFiles = {QStringLiteral("AltesLogo.sys"), QStringLiteral("WINDOWS/AltesLogow.sys"),
                                 QStringLiteral("WINDOWS/AltesLogos.sys")};

// One run of the program; the standard screens are seeds 100 to 103.
struct Run {
    // Declared before window on purpose: members are initialised in declaration order, and window
    // is taken from run.window().
    MainWindowRun run;
    frmMain* window;
    // Building a Run starts the window, and destroying it ends the run. A Run made in its own
    // block therefore saves before the code after that block.
    explicit Run(TestEnvironment& environment) : run(environment), window(&run.window()) {}
    // How often the run ended. toolbarDispatchesByKey expects 0 until "Save", then 1.
    int ends() const { return run.ends(); }
};

// QVERIFY inside a void helper returns only from the helper. The test is marked failed but goes
// on.
void writeScreen(TestEnvironment& env, const QString& relative, int seed) {
    QVERIFY(TestEnvironment::writeFile(env.onDriveC(relative), Fixtures::screenBmp(seed)));
}

} // namespace

// Each private slot is a QtTest case. init runs before each one and cleanup after it, so no case
// sees another's files or settings.
class TestFrmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void splashHandsOverOnceAfterItIsShown();
    void startIsChecked_data();
    void startIsChecked();
    void mainWindowIsCentredByItsFrame();
    void firstRun_data();
    void firstRun();
    void laterRunsLeaveBackupsAlone();
    void markerThatIsNotABooleanRepeatsTheBackup();
    void windowsDirectoryFromMsdosSys();
    void windowsDirectoryWithoutDriveStaysOnC();

    void treeHoldsCategoriesAndStandardScreens();
    void userImportsComeBackInOrder();
    void userImportNamedInBytesThatAreNotUtf8IsKept();
    void savedImportsAreExactlyTheTree_data();
    void savedImportsAreExactlyTheTree();
    void longLibraryIsSavedAtOnce();
    void importsWrittenOnlyWhenChanged_data();
    void importsWrittenOnlyWhenChanged();
    void importsAnotherCopySavedAreKept();
    void clickingAFileShowsIt();
    void clickingAMissingFileReports();
    void clickingANonPictureNamesItSilently();
    void clickingACategoryDoesNothing();
    void clearRemovesUserImports();

    void bareWindowPutsMainAreaOnTheStatusBar_data();
    void bareWindowPutsMainAreaOnTheStatusBar();
    void labelsAreNotTheBareWindow();
    void rightReleasePopsUpMenus();
    void toolbarDispatchesByKey();
    void tilesTheBackground();
    void tileOfZeroSizePaintsNothing();

private:
    // Made before m_dialogs in init and released after it in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

// A fresh practice environment for every case, then the dialog recorder whose events and boxes the
// cases compare.
void TestFrmMain::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

// Leaves whatever folder a case made current, then releases the objects in the reverse of init's
// order.
void TestFrmMain::cleanup() {
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

// ---------------------------------------------------------------- load step

void TestFrmMain::splashHandsOverOnceAfterItIsShown() {
    // Made without a parent. The case never deletes it: the splash is expected to be released once
    // closed, which the QPointer below reveals.
    auto* splash = new LOGO;
    // QPointer turns null when the LOGO object is destroyed, and QTRY_VERIFY below waits for that.
    QPointer<LOGO> alive = splash;
    int handOvers = 0;
    // splash is captured as a raw pointer. That is sound only because handOver is called while the
    // splash still exists.
    splash->handOver = [&handOvers, splash] {
        ++handOvers;
        splash->close();
    };
    // Checked before show(): the splash must already be centred on the primary screen when
    // constructed, within a Manhattan distance of 2 pixels.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint offCentre = splash->geometry().center() - screen.center();
    QVERIFY(offCentre.manhattanLength() <= 2);
    QCOMPARE(handOvers, 0);
    splash->show();
    // QTRY_COMPARE polls, processing events, until the hand-over happens or the default timeout
    // passes.
    QTRY_COMPARE(handOvers, 1);
    QTRY_VERIFY(alive.isNull()); // closed splashes are released
    // A short wait with events processed: a second hand-over would show up here as 2.
    QTest::qWait(20);
    QCOMPARE(handOvers, 1);
}

// Before the first window: a practice drive that cannot be made, or a settings file
// that cannot be used, is told once, and the program still runs.
void TestFrmMain::startIsChecked_data() {
    // The setup each row needs is chosen by this text in the test body. A value of "" sets nothing
    // up.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QStringList>("told"); // what the one box says; empty: no box
    QTest::newRow("all well") << "" << true << QStringList();
    // The data home is made a plain file, so the folder expected beneath it cannot be created. The
    // box must name that path and the system's reason.
    QTest::newRow("practice drive cannot be made")
        << "data folder is a file" << true
        << QStringList{"<root>/blocked/vanu-logo-manager/drive_c", "Not a directory"};
    // A folder name that is not UTF-8 would be replaced by another folder: the
    // program names the variable and does not run.
    QTest::newRow("configuration folder not UTF-8")
        << "XDG_CONFIG_HOME" << false << QStringList{"XDG_CONFIG_HOME"};
    // In these rows the problem text is also the name of the environment variable that the test
    // sets.
    QTest::newRow("data folder not UTF-8") << "XDG_DATA_HOME" << false << QStringList{"XDG_DATA_HOME"};
    QTest::newRow("home folder not UTF-8") << "HOME" << false << QStringList{"HOME"};
    // A Windows folder on the host's own drive is not taken, and the start says so.
    QTest::newRow("Windows folder on z:")
        << "Windows folder on z:" << true
        << QStringList{"C:\\MSDOS.SYS names Z:\\home\\me as the Windows folder", "C:\\WINDOWS"};
    // Too large to be a settings file: it is left alone, and the program runs without it.
    QTest::newRow("settings file too large")
        << "settings file too large" << true
        << QStringList{"<root>/config/vanu-logo-manager/Vanu Bootlogo.ini", "257 MiB"};
}

// Sets up the row's problem, runs the same checks the start runs, and restores HOME before any
// comparison. A failing QCOMPARE returns at once, so restoring later could leave HOME changed for
// the cases after it.
void TestFrmMain::startIsChecked() {
    QFETCH(QString, problem);
    QFETCH(bool, runs);
    QFETCH(QStringList, told);
    // The dosdevices folder is removed so that the practice drive has to be made again, under a
    // data home that is a file.
    if (problem == QLatin1String("data folder is a file")) {
        QVERIFY(QDir(m_env->configDir() + QStringLiteral("/dosdevices")).removeRecursively());
        const QString dataHome = m_env->root() + QStringLiteral("/blocked");
        QVERIFY(TestEnvironment::writeFile(dataHome, "not a folder"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    }
    // A valid settings file grown to (256 << 20) + 1 = 268435457 bytes, one byte over 256 MiB. The
    // row expects "257 MiB" in the box.
    if (problem == QLatin1String("settings file too large")) {
        QVERIFY(TestEnvironment::writeFile(SettingsStore().filePath(), "[Main]\n"));
        QVERIFY(QFile::resize(SettingsStore().filePath(), (qint64(256) << 20) + 1));
    }
    // Z: is mapped to the host root. MSDOS.SYS then names a Windows folder on Z:, which the row
    // expects the start to refuse, naming C:\WINDOWS in the same box.
    if (problem == QLatin1String("Windows folder on z:")) {
        m_env->mapDrive(u'z', QStringLiteral("/"));
        QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                                           "[Paths]\r\nWinDir=Z:\\home\\me\r\n"));
    }
    // Kept so that HOME can be put back after the HOME row replaces it.
    const QByteArray oldHome = qgetenv("HOME");
    // A path under the environment root whose name is not UTF-8, as the existing row comments
    // require.
    const QByteArray latin1 = QFile::encodeName(m_env->root()) + "/f\xE4";
    // The XDG variables are cleared so that both folders come from HOME and nothing else.
    if (problem == QLatin1String("HOME")) {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", latin1);
    } else if (problem.startsWith(QLatin1String("XDG"))) {
        // The row's problem text names the XDG variable to set.
        qputenv(problem.toLatin1().constData(), latin1);
    }
    // checkWindowsDir runs only when checkStart allowed the run. The Z: row is told through this
    // second check.
    const bool ran = Program::checkStart();
    if (ran) // as the start does once the splash is shown
        Program::checkWindowsDir();
    qputenv("HOME", oldHome);

    QCOMPARE(ran, runs);
    // When the program refuses to run, the root must still hold exactly the four folders the
    // environment made. A folder made under a replaced name would be a fifth entry.
    if (!runs) // nothing was made in another folder's name
        QCOMPARE(QDir(m_env->root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"config", "data", "drive_c", "runtime"}));
    // At most one box in every row. An empty told list means no box at all.
    QCOMPARE(m_dialogs->boxes.size(), told.isEmpty() ? 0 : 1);
    // Each expected part must appear in the single box, with <root> replaced by the real root. On
    // failure QVERIFY2 prints the box's text.
    for (QString part : told) {
        part.replace(QStringLiteral("<root>"), m_env->root());
        QVERIFY2(m_dialogs->boxes.at(0).text.contains(part), qPrintable(m_dialogs->boxes.at(0).text));
    }
}

// The frame is only known once the window is shown and framed; the outer rectangle,
// frame included, ends up centred on the screen.
void TestFrmMain::mainWindowIsCentredByItsFrame() {
    // The window is shown by the run itself, so the frame is known once the window manager has
    // framed it.
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Frame and client sizes differ only once a frame exists. Centring before that would be
    // measured without it.
    QTRY_VERIFY(window.frameGeometry().size() != window.size());
    // 2·(a − b) with a Manhattan length of at most 2 means the centres differ by at most one pixel
    // in all. An offset of (1,0) gives (2,0) and passes; an offset of (1,1) gives (2,2), length 4,
    // and fails.
    QTRY_VERIFY2((2 * window.frameGeometry().center() - 2 * screen.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("outer %1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
}

void TestFrmMain::firstRun_data() {
    QTest::addColumn<bool>("startupExists");
    QTest::addColumn<bool>("startupCutShort");
    QTest::newRow("all three screens") << true << false;
    QTest::newRow("no startup screen") << false << false;
    // No picture: its slot stays empty; the file is still the system's and is saved.
    QTest::newRow("startup screen cut short") << true << true;
}

// Writes the wait and shutdown screens with seeds 2 and 3, and the startup screen with seed 1 only
// when the row keeps it.
void TestFrmMain::firstRun() {
    QFETCH(bool, startupExists);
    QFETCH(bool, startupCutShort);
    for (int i = 0; i < 3; ++i) {
        if (i > 0 || startupExists)
            writeScreen(*m_env, ScreenFileNames.at(i), i + 1);
    }
    // Cut to 5000 bytes, the startup file still exists but no longer holds a picture.
    if (startupCutShort)
        QVERIFY(QFile::resize(m_env->onDriveC(ScreenFileNames.at(0)), 5000));
    Run run(*m_env);

    // The run leaves "True" under [Main] "1st time", the same value the later cases write
    // themselves to skip the first-run backup.
    QCOMPARE(SettingsStore().get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));
    // The startup slot is empty when its file is missing or cut short. The other two slots always
    // hold their screens.
    QCOMPARE(run.window->Startlogo->picture().isEmpty(), !startupExists || startupCutShort);
    QVERIFY(!run.window->WaitForShutdown->picture().isEmpty());
    QVERIFY(!run.window->Shutdown->picture().isEmpty());
    // A startup backup exists exactly when the file existed, including when it was cut short.
    QCOMPARE(QFile::exists(m_env->onDriveC(BackupFiles.at(0))), startupExists);
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(TestEnvironment::readFile(m_env->onDriveC(BackupFiles.at(i))),
                 TestEnvironment::readFile(m_env->onDriveC(ScreenFileNames.at(i))));
    }
    // No node was clicked, so the label names no current image.
    QCOMPARE(run.window->Label4->text(), QStringLiteral("CurrentImage[]"));
}

// The first run ends inside its block, making the backups. The screens are then rewritten with
// seeds 50 to 52, and the second run must leave every backup as the first run made it.
void TestFrmMain::laterRunsLeaveBackupsAlone() {
    for (int i = 0; i < 3; ++i)
        writeScreen(*m_env, ScreenFileNames.at(i), i + 1);
    { Run first(*m_env); }
    QByteArray originals[3];
    for (int i = 0; i < 3; ++i) {
        originals[i] = TestEnvironment::readFile(m_env->onDriveC(BackupFiles.at(i)));
        writeScreen(*m_env, ScreenFileNames.at(i), i + 50);
    }
    Run second(*m_env);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(TestEnvironment::readFile(m_env->onDriveC(BackupFiles.at(i))), originals[i]);
}

// A damaged marker repeats the backup, but a backup that exists keeps the system's
// own screen: only the missing one is made.
void TestFrmMain::markerThatIsNotABooleanRepeatsTheBackup() {
    // The marker is "maybe", backups 0 and 2 are missing, and backup 1 holds seed 77 instead of
    // its screen's seed 2.
    for (int i = 0; i < 3; ++i)
        writeScreen(*m_env, ScreenFileNames.at(i), i + 1);
    writeScreen(*m_env, BackupFiles.at(1), 77);
    SettingsStore().save(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("maybe"));

    Run run(*m_env);
    QCOMPARE(SettingsStore().get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));
    // The missing backups are made from the current screens. The one that existed keeps seed 77
    // rather than being overwritten.
    QCOMPARE(TestEnvironment::readFile(m_env->onDriveC(BackupFiles.at(0))),
             TestEnvironment::readFile(m_env->onDriveC(ScreenFileNames.at(0))));
    QCOMPARE(TestEnvironment::readFile(m_env->onDriveC(BackupFiles.at(1))), Fixtures::screenBmp(77));
    QVERIFY(QFile::exists(m_env->onDriveC(BackupFiles.at(2))));
}

// WinDir names "win95" while the files are written under "Win95" in upper-case names. The case
// expects both screens found anyway, and the backups made in that same folder.
void TestFrmMain::windowsDirectoryFromMsdosSys() {
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                                       "[Paths]\r\nWinDir=C:\\win95\r\nWinBootDir=C:\\WIN95\r\n"));
    writeScreen(*m_env, QStringLiteral("Win95/LOGOW.SYS"), 5);
    writeScreen(*m_env, QStringLiteral("Win95/LOGOS.SYS"), 6);
    Run run(*m_env);
    QCOMPARE(run.window->WaitForShutdown->picture().image(), Fixtures::screenImage(5));
    QCOMPARE(run.window->Shutdown->picture().image(), Fixtures::screenImage(6));
    QVERIFY(QFile::exists(m_env->onDriveC(QStringLiteral("Win95/AltesLogow.sys"))));
    QVERIFY(QFile::exists(m_env->onDriveC(QStringLiteral("Win95/AltesLogos.sys"))));
}

// A WinDir= without a drive letter is taken on C: from its root: its ".." never
// reaches the folder the program runs in or anything above it.
void TestFrmMain::windowsDirectoryWithoutDriveStaysOnC() {
    // A WinDir of "..\victim" with no drive letter.
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                                       "[Paths]\r\nWinDir=..\\victim\r\n"));
    // The target folder lies under the environment root, outside drive C:. A LOGOW.SYS is placed
    // there so that a lookup reaching it would load seed 9.
    const QString victim = m_env->root() + QStringLiteral("/victim");
    QVERIFY(TestEnvironment::writeFile(victim + QStringLiteral("/LOGOW.SYS"), Fixtures::screenBmp(9)));
    // Taken before the run and compared after the install attempt. Any write, removal or change
    // under the folder makes the snapshots differ.
    const auto before = TestEnvironment::snapshot(victim);

    Run run(*m_env);
    // The wait slot stays empty, and installing a wait screen fails instead of writing into the
    // folder.
    QVERIFY(run.window->WaitForShutdown->picture().isEmpty());
    QVERIFY(!ScreenFileService::install(Screen::Wait, Picture(Fixtures::screenImage(3))));
    QCOMPARE(TestEnvironment::snapshot(victim), before);
}

// ---------------------------------------------------------------- image library

void TestFrmMain::treeHoldsCategoriesAndStandardScreens() {
    // Node numbers count from 1 in order of addition, not tree order. Both categories come first
    // (1 and 2), then the four standard screens (3 to 6), and user imports start at 7.
    Run run(*m_env);
    ImageLibrary* tree = run.window->TV1;
    QCOMPARE(tree->nodeCount(), 6);
    const QStringList expected = {QStringLiteral("Standard screens"), QStringLiteral("User imports"),
                                  QStringLiteral("VanuBoot.bmp"),     QStringLiteral("VanuWait.bmp"),
                                  QStringLiteral("VanuShut.bmp"),     QStringLiteral("Roreror.bmp")};
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(tree->nodeText(n), expected.at(n - 1));
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 4);
    QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
    // The standard screens' category starts collapsed.
    QVERIFY(!tree->topLevelItem(0)->isExpanded());
}

// Keys RecentFile7 to RecentFile9 match the node numbers the imports take in the tree.
void TestFrmMain::userImportsComeBackInOrder() {
    const QStringList paths = {QStringLiteral("Z:\\b\\second.bmp"), QStringLiteral("Z:\\a\\first.bmp"),
                               QStringLiteral("C:\\third.bmp")};
    SettingsStore store;
    for (int i = 0; i < 3; ++i)
        store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile") + QString::number(7 + i),
                   paths.at(i));
    // Two starts: the second sees only what the first saved when it ended.
    for (int start = 0; start < 2; ++start) {
        Run run(*m_env);
        QCOMPARE(run.window->TV1->nodeCount(), 9);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(run.window->TV1->nodeText(7 + i), paths.at(i));
        QCOMPARE(run.window->TV1->topLevelItem(1)->childCount(), 3);
    }
    // Closing saved them under their tree positions, and nothing else.
    const auto saved = SettingsStore().getAll(QStringLiteral("Recent"));
    QCOMPARE(saved.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(saved.at(i).first, QStringLiteral("RecentFile") + QString::number(7 + i));
        QCOMPARE(saved.at(i).second, paths.at(i));
    }
}

void TestFrmMain::savedImportsAreExactlyTheTree_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("imports");
    // RecentFile1 is below the first import node. It is still loaded, and saved back as
    // RecentFile7.
    QTest::newRow("hand-edited RecentFile1")
        << QByteArray("[Recent]\nRecentFile1=C:\\a.bmp\n") << QStringList{QStringLiteral("C:\\a.bmp")};
    // Imports follow the keys' order in the file, not their numbers: 9 before 7 gives b, then a.
    QTest::newRow("keys out of order")
        << QByteArray("[Recent]\nRecentFile9=C:\\b.bmp\nRecentFile7=C:\\a.bmp\n")
        << QStringList{QStringLiteral("C:\\b.bmp"), QStringLiteral("C:\\a.bmp")};
    // A key not named RecentFile is taken as an import too, in file order.
    QTest::newRow("key of another name, beside a program's key")
        << QByteArray("[Recent]\nRecentFile7=C:\\a.bmp\nmy picture=C:\\c.bmp\n")
        << QStringList{QStringLiteral("C:\\a.bmp"), QStringLiteral("C:\\c.bmp")};
    // Keys 8 and 9 are saved back as 7 and 8, and no key 9 may remain.
    QTest::newRow("fewer imports than keys of an earlier run")
        << QByteArray("[Recent]\nRecentFile8=C:\\b.bmp\nRecentFile9=C:\\c.bmp\n")
        << QStringList{QStringLiteral("C:\\b.bmp"), QStringLiteral("C:\\c.bmp")};
}

// Whatever keys a hand-edited store holds, every run saves exactly the tree's user
// imports under their positions, so that nothing is loaded twice the next time.
void TestFrmMain::savedImportsAreExactlyTheTree() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, imports);
    // The [Main] marker is already True, so this is not a first run.
    QVERIFY(TestEnvironment::writeFile(SettingsStore().filePath(), "[Main]\n1st time=True\n" + file));
    // Expected keys are renumbered from 7 in tree order, whatever the file held.
    QList<QPair<QString, QString>> expected;
    for (int i = 0; i < imports.size(); ++i)
        expected.append({QStringLiteral("RecentFile") + QString::number(7 + i), imports.at(i)});
    // Three starts in a row: each saves on ending, and the next must load exactly that many nodes,
    // not the stored ones twice.
    for (int start = 0; start < 3; ++start) {
        Run run(*m_env);
        QCOMPARE(run.window->TV1->nodeCount(), 6 + imports.size());
        for (int i = 0; i < imports.size(); ++i)
            QCOMPARE(run.window->TV1->nodeText(7 + i), imports.at(i));
    }
    QCOMPARE(SettingsStore().getAll(QStringLiteral("Recent")), expected);
    QCOMPARE(SettingsStore().get(QStringLiteral("Main"), QStringLiteral("1st time")), QStringLiteral("True"));
}

void TestFrmMain::importsWrittenOnlyWhenChanged_data() {
    QTest::addColumn<QString>("added"); // an import added while the window runs
    QTest::addColumn<bool>("written");
    QTest::newRow("library unchanged") << QString() << false;
    QTest::newRow("one import added") << QStringLiteral("C:\\c.bmp") << true;
}

// Quitting writes the settings store only where the library changed: the file keeps
// its inode (every write replaces it) and its contents otherwise.
void TestFrmMain::importsWrittenOnlyWhenChanged() {
    QFETCH(QString, added);
    QFETCH(bool, written);
    // Two imports already stored. A save that rewrites them unchanged would still show as a new
    // inode.
    const QByteArray stored =
        "[Main]\n1st time=True\n\n[Recent]\nRecentFile7=C:\\a.bmp\nRecentFile8=C:\\b.bmp\n";
    QVERIFY(TestEnvironment::writeFile(SettingsStore().filePath(), stored));
    // The settings file's inode, or 0 when stat fails. Checking before != 0 makes sure the file
    // existed.
    const auto inode = [] {
        struct stat file {};
        return stat(QFile::encodeName(SettingsStore().filePath()).constData(), &file) == 0 ? file.st_ino : 0;
    };
    const ino_t before = inode();
    QVERIFY(before != 0);
    {
        // The run ends inside the block, so its save happens before the checks below.
        Run run(*m_env);
        if (!added.isEmpty())
            run.window->TV1->addUserImport(added);
    }
    // The inode, the bytes and the stored imports change together, and only when an import was
    // added.
    QCOMPARE(inode() != before, written);
    QCOMPARE(TestEnvironment::readFile(SettingsStore().filePath()) != stored, written);
    QCOMPARE(ProgramSettings::userImports().contains(added), written);
}

void TestFrmMain::longLibraryIsSavedAtOnce() {
    // 20000 imports become keys RecentFile7 to RecentFile20006 and nodes 7 to 20006.
    constexpr int Imports = 20000;
    QList<QPair<QString, QString>> expected;
    {
        Run run(*m_env);
        for (int i = 0; i < Imports; ++i) {
            const QString path = QStringLiteral("C:\\Bilder\\Sammlung\\bild%1.bmp").arg(i);
            run.window->TV1->addUserImport(path);
            expected.append({QStringLiteral("RecentFile") + QString::number(7 + i), path});
        }
        QElapsedTimer timer;
        timer.start();
        // Called directly and timed while the window is open. Ending the run saves once more
        // afterwards.
        run.window->SAVERecentFiles();
        // Far above the few milliseconds this takes; a save per import takes minutes.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }
    // The store holds every key in tree order. A new run loads all of them, the last node holding
    // bild19999.
    QCOMPARE(SettingsStore().getAll(QStringLiteral("Recent")), expected);
    Run again(*m_env);
    QCOMPARE(again.window->TV1->nodeCount(), 6 + Imports);
    QCOMPARE(again.window->TV1->nodeText(6 + Imports), expected.constLast().second);
}

// Two copies at once (where a later start could not reach the running one): each
// saves its own imports and keeps those the other saved meanwhile, after its own.
void TestFrmMain::importsAnotherCopySavedAreKept() {
    const QString old = QStringLiteral("C:\\old.bmp");
    SettingsStore().save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"), old);
    // Both runs load only RecentFile7 before either one saves.
    auto first = std::make_unique<Run>(*m_env);
    auto second = std::make_unique<Run>(*m_env);
    first->window->TV1->addUserImport(QStringLiteral("C:\\first.bmp"));
    second->window->TV1->addUserImport(QStringLiteral("C:\\second.bmp"));
    // first saves C:\first.bmp as key 8. When second saves, it writes what it loaded (old), then
    // its own second.bmp, then first.bmp, which appeared meanwhile. This gives keys 7, 8 and 9 as
    // expected.
    first.reset();
    second.reset();
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("RecentFile7"), old},
        {QStringLiteral("RecentFile8"), QStringLiteral("C:\\second.bmp")},
        {QStringLiteral("RecentFile9"), QStringLiteral("C:\\first.bmp")}};
    QCOMPARE(SettingsStore().getAll(QStringLiteral("Recent")), expected);
}

void TestFrmMain::clickingAFileShowsIt() {
    Run run(*m_env);
    run.window->show();
    // A real mouse click needs the window exposed. The tree is expanded so that the child has a
    // visible rectangle to click.
    QVERIFY(QTest::qWaitForWindowExposed(run.window));
    ImageLibrary* tree = run.window->TV1;
    tree->expandAll();
    QTreeWidgetItem* boot = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(boot).center());

    // VanuBoot is seed 100 of the standard screens.
    QCOMPARE(run.window->CurrentPicture->picture().image(), Fixtures::screenImage(100));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(run.window->Label4->text(), QStringLiteral("CurrentImage[VanuBoot.bmp]"));
    QVERIFY(m_dialogs->boxes.isEmpty());
}

// A hand-edited import whose path is Latin-1: it shows in the library, is never taken
// for another file (no DOS path reaches it), and goes back to the store byte for byte.
void TestFrmMain::userImportNamedInBytesThatAreNotUtf8IsKept() {
    // The file that Qt's reading of the name would open instead.
    QVERIFY(
        TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("caf\uFFFD.bmp")), Fixtures::screenBmp(4)));
    // The name's byte is not UTF-8. The test also creates the file whose name holds the
    // replacement character, so a lookup that replaced the byte would find a picture there.
    const QByteArray store =
        "[Main]\n1st time=True\n\n[Recent]\nRecentFile7=C:\\caf\xE9.bmp\nRecentFile8=C:\\b.bmp\n";
    QVERIFY(TestEnvironment::writeFile(SettingsStore().filePath(), store));
    {
        Run run(*m_env);
        // Both imports are loaded, and the second one is node 8.
        QCOMPARE(run.window->TV1->nodeCount(), 8);
        QCOMPARE(run.window->TV1->nodeText(8), QStringLiteral("C:\\b.bmp"));
        // Clicking by the node's own text must end in "File not found", not load the other file.
        run.window->TV1_NodeClick(run.window->TV1->nodeText(7));
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QVERIFY(m_dialogs->boxes.at(0).text.startsWith(QStringLiteral("File not found: C:\\caf")));
        QVERIFY(run.window->CurrentPicture->picture().isEmpty());
    }
    // Saved back byte for byte, including the name's original byte.
    QCOMPARE(TestEnvironment::readFile(SettingsStore().filePath()), store);
}

void TestFrmMain::clickingAMissingFileReports() {
    Run run(*m_env);
    // VanuWait (seed 101) becomes current first, so the case can see that the failed click leaves
    // it.
    run.window->TV1_NodeClick(QStringLiteral("VanuWait.bmp"));
    const QString missing = QStringLiteral("C:\\gone.bmp");
    run.window->TV1_NodeClick(missing);

    // A beep, then a single critical box with only OK. The current path, label and picture stay
    // those of VanuWait.
    QCOMPARE(m_dialogs->events, QStringList({QStringLiteral("beep"), QStringLiteral("box:Error")}));
    const MessageBoxRequest& box = m_dialogs->boxes.constFirst();
    QCOMPARE(box.text, QStringLiteral("File not found: C:\\gone.bmp"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
    QCOMPARE(run.window->Label4->text(), QStringLiteral("CurrentImage[VanuWait.bmp]"));
    QCOMPARE(run.window->CurrentPicture->picture().image(), Fixtures::screenImage(101));
}

void TestFrmMain::clickingANonPictureNamesItSilently() {
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("notes.txt")), "not a picture\n"));
    Run run(*m_env);
    run.window->TV1_NodeClick(QStringLiteral("VanuShut.bmp"));
    // The path and label change to the text file without any box or beep, while the preview keeps
    // seed 102 from VanuShut.
    run.window->TV1_NodeClick(QStringLiteral("C:\\notes.txt"));

    QVERIFY(m_dialogs->events.isEmpty());
    QCOMPARE(CurrentImagePath, QStringLiteral("C:\\notes.txt"));
    QCOMPARE(run.window->Label4->text(), QStringLiteral("CurrentImage[C:\\notes.txt]"));
    QCOMPARE(run.window->CurrentPicture->picture().image(), Fixtures::screenImage(102));
}

void TestFrmMain::clickingACategoryDoesNothing() {
    Run run(*m_env);
    // Roreror (seed 103) is current. Clicks on both category names must leave it current and raise
    // nothing.
    run.window->TV1_NodeClick(QStringLiteral("Roreror.bmp"));
    run.window->TV1_NodeClick(QStringLiteral("Standard screens"));
    run.window->TV1_NodeClick(QStringLiteral("User imports"));
    QCOMPARE(CurrentImagePath, QStringLiteral("Roreror.bmp"));
    QCOMPARE(run.window->CurrentPicture->picture().image(), Fixtures::screenImage(103));
    QVERIFY(m_dialogs->events.isEmpty());
}

void TestFrmMain::clearRemovesUserImports() {
    // Five imports stored as keys 7 to 11.
    SettingsStore store;
    for (int n = 7; n <= 11; ++n)
        store.save(QStringLiteral("Recent"), QStringLiteral("RecentFile") + QString::number(n),
                   QStringLiteral("C:\\import%1.bmp").arg(n));
    {
        Run run(*m_env);
        run.window->TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
        // The store's Recent section is emptied at once, not only when the run ends.
        run.window->umZuruecksetzen->trigger();
        QCOMPARE(run.window->TV1->nodeCount(), 6);
        QVERIFY(SettingsStore().getAll(QStringLiteral("Recent")).isEmpty());
        // A second clear on an empty library changes nothing and raises no box.
        run.window->umZuruecksetzen->trigger();
        QCOMPARE(run.window->TV1->nodeCount(), 6);
        QVERIFY(m_dialogs->events.isEmpty());
        // The current image is not touched by the clear.
        QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
        QVERIFY(!run.window->CurrentPicture->picture().isEmpty());
    }
    // After the run ends, the file has no [Recent] section at all, and a new run finds only the
    // six fixed nodes.
    QVERIFY(!TestEnvironment::readFile(SettingsStore().filePath()).contains("[Recent]"));
    Run again(*m_env);
    QCOMPARE(again.window->TV1->nodeCount(), 6);
}

// ---------------------------------------------------------------- window events

void TestFrmMain::bareWindowPutsMainAreaOnTheStatusBar_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("timerStops");
    QTest::newRow("empty") << QString() << false;
    // The case expects Timer2 to stop only for this row, where a tip was showing.
    QTest::newRow("a tip") << QStringLiteral("Your startup action screen[C:\\LOGO.SYS]") << true;
    QTest::newRow("already Main Area") << QStringLiteral("Main Area") << false;
}

void TestFrmMain::bareWindowPutsMainAreaOnTheStatusBar() {
    QFETCH(QString, before);
    QFETCH(bool, timerStops);
    Run run(*m_env);
    frmMain& window = *run.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.StatusBar1->showMessage(before);
    window.Timer2->start();

    // A move to where the pointer already is would not be delivered.
    QWidget* client = window.centralWidget();
    // Two points one pixel apart, near the right edge at height 60. The case takes this spot as
    // bare window area.
    QTest::mouseMove(client, QPoint(client->width() - 4, 61));
    QTest::mouseMove(client, QPoint(client->width() - 5, 60));
    QTRY_COMPARE(window.StatusBar1->currentMessage(), QStringLiteral("Main Area"));
    // Empty or "Main Area" before leaves the timer running.
    QCOMPARE(window.Timer2->isActive(), !timerStops);
}

void TestFrmMain::labelsAreNotTheBareWindow() {
    Run run(*m_env);
    frmMain& window = *run.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A move and a right-click on a label must neither set the status text nor pop up MP.
    QTest::mouseMove(window.Label1, QPoint(3, 3));
    QTest::mouseClick(window.Label1, Qt::RightButton, {}, QPoint(3, 3));
    QTest::qWait(20);
    QCOMPARE(window.StatusBar1->currentMessage(), QString());
    QVERIFY(!window.MP->isVisible());
}

void TestFrmMain::rightReleasePopsUpMenus() {
    Run run(*m_env);
    frmMain& window = *run.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* client = window.centralWidget();
    // The same bare spot as in the status bar case.
    const QPoint bare(client->width() - 5, 60);

    // A left click pops up nothing. Only the right button brings MP.
    QTest::mouseClick(client, Qt::LeftButton, {}, bare);
    QVERIFY(!window.MP->isVisible());
    QTest::mouseClick(client, Qt::RightButton, {}, bare);
    QTRY_VERIFY(window.MP->isVisible());
    window.MP->hide();

    // Anywhere on the tree, also on a node.
    ImageLibrary* tree = window.TV1;
    // A right click on the first category's row, then one near the viewport's bottom-left corner.
    // Both must show umBackset.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QTRY_VERIFY(window.umBackset->isVisible());
    window.umBackset->hide();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 5));
    QTRY_VERIFY(window.umBackset->isVisible());
    window.umBackset->hide();
}

void TestFrmMain::toolbarDispatchesByKey() {
    Run run(*m_env);
    frmMain& window = *run.window;
    window.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    // Keys are matched case for case: "delete" and an empty key do nothing, the preview keeps
    // VanuBoot, and the run does not end.
    window.Toolbar1_ButtonClick(QStringLiteral("delete"));
    window.Toolbar1_ButtonClick(QStringLiteral(""));
    QVERIFY(!window.CurrentPicture->picture().isEmpty());
    QCOMPARE(run.ends(), 0);

    // The exact key clears the preview.
    window.Toolbar1_ButtonClick(QStringLiteral("Delete"));
    QVERIFY(window.CurrentPicture->picture().isEmpty());

    // The toolbar's buttons carry these keys, and "Save" ends an unchanged run.
    QStringList keys;
    // Only actions carrying data are counted as keyed buttons, and their order must be the one
    // listed.
    for (QAction* action : window.Toolbar1->actions())
        if (action->data().isValid())
            keys << action->data().toString();
    QCOMPARE(keys, QStringList({QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Delete"),
                                QStringLiteral("Find"), QStringLiteral("Restore")}));
    window.Toolbar1_ButtonClick(QStringLiteral("Save"));
    QCOMPARE(run.ends(), 1);
}

void TestFrmMain::tilesTheBackground() {
    Run run(*m_env);
    frmMain& window = *run.window;
    // A red 64×48 tile with a single blue pixel at its origin, so every tile's top-left corner
    // shows blue.
    QImage tile(64, 48, QImage::Format_RGB32);
    tile.fill(Qt::red);
    tile.setPixel(0, 0, qRgb(0, 0, 255));
    window.Bild->setPicture(Picture(tile));
    QWidget* client = window.centralWidget();
    const QImage shot = client->grab().toImage();
    // Each tile starts at a multiple of its size; the last ones are cut at the edges.
    QCOMPARE(shot.pixel(64, 48), qRgb(0, 0, 255));
    QCOMPARE(shot.pixel(64 * 4, 48 * 8), qRgb(0, 0, 255));
    // At the right edge, height 60 lies 12 rows into a tile row, so the pixel is never an origin
    // and must be red.
    QCOMPARE(shot.pixel(client->width() - 1, 60), qRgb(255, 0, 0));
}

void TestFrmMain::tileOfZeroSizePaintsNothing() {
    Run run(*m_env);
    frmMain& window = *run.window;
    // A 0×10 image is given as the tile.
    window.Bild->setPicture(Picture(QImage(0, 10, QImage::Format_RGB32)));
    const QImage shot = window.centralWidget()->grab().toImage();
    // The expected colour is grey 192, with no tile painted near the right edge.
    QCOMPARE(shot.pixel(shot.width() - 2, 60), qRgb(192, 192, 192));
}

// QTEST_MAIN makes the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
