/*
 * Tests the install job that "Save and exit" and the other ways out of the main window start. For
 * each test, init makes a fresh TestEnvironment and ScriptedDialogs. The test then starts the
 * window through MainWindowRun, fills the three slots, runs install() or another exit path, and
 * checks the screen files on drive C:, the message boxes ScriptedDialogs recorded and how often
 * the run ended. The job blocks in its modal hint window, so a HintAnswerer must exist before the
 * job starts; it answers that window from a polling timer. LabelTexts collects what the install
 * window's label paints, and cleanup releases the run before the environment it uses.
 */
#include "ColourError.h"
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "MtoolsShim.h"
#include "ScriptedDialogs.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/SettingsStore.h"
#include "install/Form2.h"
#include "install/Form3.h"
#include "main_window/PictureControl.h"
#include "platform/drives/LongWriteNotice.h"
#include "platform/files/FileAttributes.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/PictureFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

namespace {

// Paths relative to drive C: of the startup, wait and shutdown screens; onC and
// TestEnvironment::onDriveC resolve them under the environment's drive C: directory.
const QString StartupFile = QStringLiteral("logo.sys");
const QString WaitFile = QStringLiteral("WINDOWS/logow.sys");
const QString ShutdownFile = QStringLiteral("WINDOWS/logos.sys");

// Answers the hint window when the install job shows it: ticks its box if asked,
// then presses OK (or closes it another way). Also notes what the install window
// showed while the hint was up.
class HintAnswerer : public QObject {
public:
    // Ok presses OK with the box unticked, TickAndOk ticks it first, and TickAndClose ticks it and
    // then closes the window without pressing a button; hintCheckBox expects only TickAndOk to
    // store the setting.
    enum class Answer { Ok, TickAndOk, TickAndClose };

    // The timer starts here, so the object must exist before the job is started: the click that
    // starts it does not return until the hint is answered, and the timer fires inside the modal
    // window's own event loop.
    explicit HintAnswerer(Answer answer) : m_answer(answer) {
        connect(&m_poll, &QTimer::timeout, this, &HintAnswerer::poll);
        m_poll.start(5);
    }

    // Counts the polls that found a hint window; each one is answered at once, so a single hint
    // counts as 1.
    int shown = 0;
    // Recorded on the last hint seen, and true only when the bar is both hidden and still at 0.
    bool progressHidden = false;
    bool labelVisible = false;

private:
    void poll() {
        // Any other modal window, such as a message box, or none at all gives null here, and that
        // poll does nothing.
        auto* hint = qobject_cast<Form3*>(QApplication::activeModalWidget());
        if (!hint)
            return;
        ++shown;
        // Only a hint owned by the install window updates the two flags; otherwise they keep their
        // last values.
        if (auto* install = qobject_cast<Form2*>(hint->parentWidget())) {
            progressHidden = !install->ProgressBar1->isVisible() && install->ProgressBar1->value() == 0;
            labelVisible = install->Label1->isVisible();
        }
        // The box is ticked before the window is closed, so its state is set at the moment the
        // hint goes away.
        if (m_answer != Answer::Ok)
            hint->Check1->setChecked(true);
        if (m_answer == Answer::TickAndClose)
            hint->close();
        else
            QTest::mouseClick(hint->Command1, Qt::LeftButton);
    }

    Answer m_answer;
    // Destroyed with the answerer at the end of the test's scope, which stops the polling.
    QTimer m_poll;
};

// The texts the install window's label shows each time it is painted (an event
// filter of the whole application).
class LabelTexts : public QObject {
public:
    // Consecutive repeats are dropped, so many paints of one text add a single entry, while a text
    // shown again after another text is added again.
    QStringList texts;

protected:
    // The filter is installed on the application, so it sees every object's events and keeps only
    // paints of a QLabel whose parent is the install window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Paint && label && qobject_cast<Form2*>(label->parentWidget()) &&
            (texts.isEmpty() || texts.last() != label->text()))
            texts << label->text();
        // Returning false lets every event go on to its target, so the label is still painted.
        return false;
    }
};

// Shows a standard screen in the preview and drops it on all three slots.
void putInEverySlot(frmMain& window, const QString& standardScreen) {
    window.TV1_NodeClick(standardScreen);
    // All three slots get the same picture, so an install writes all three screen files.
    for (PictureControl* slot : {window.Startlogo, window.WaitForShutdown, window.Shutdown})
        slot->setPicture(window.CurrentPicture->picture());
}

// Mode 0444 removes every write bit, so the install's write of this file fails with the read-only
// reason.
void makeReadOnly(const QString& hostPath) {
    ::chmod(QFile::encodeName(hostPath).constData(), 0444);
}

} // namespace

// QTest calls init before and cleanup after each test function and each of its data rows, so every
// row starts with new files, settings and dialogs.
class TestInstall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void exitPaths_data();
    void exitPaths();
    void installWritesTheSlots();
    void trueColourSlotIsInstalledAsAScreen();
    void emptySlotLeavesItsFileAlone();
    void nothingWrittenIsNoInstall_data();
    void nothingWrittenIsNoInstall();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void systemScreensAreBackedUpBeforeTheFirstInstall();
    void existingBackupsAreNeverTouched();
    void hintSetting_data();
    void hintSetting();
    void hintCheckBox_data();
    void hintCheckBox();
    void installWindowIsCentredAndCannotBeClosed();
    void slowWriteIsShownAndWaitedFor();

private:
    // Puts screens of seeds 1, 2 and 3 in the three files, so a file still equal to its seed's
    // bytes shows that no install wrote it.
    void writeScreens();
    // Runs the install job through "Save and exit"; a HintAnswerer answers the hint.
    void install();
    QByteArray onC(const QString& relative) const {
        return TestEnvironment::readFile(m_env->onDriveC(relative));
    }

    // Declared before m_run, so the run, which uses the environment, is destroyed first; cleanup
    // also releases them in that order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

void TestInstall::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestInstall::cleanup() {
    m_run.reset();
    // Moves the process's working directory out of the environment's tree before the environment
    // is released.
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

void TestInstall::writeScreens() {
    TestEnvironment::writeFile(m_env->onDriveC(StartupFile), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(m_env->onDriveC(WaitFile), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(m_env->onDriveC(ShutdownFile), Fixtures::screenBmp(3));
}

void TestInstall::install() {
    // The flag is set because "Save and exit" with no change installs nothing, as the "no change"
    // row of exitPaths checks.
    UnsavedChanges = true;
    m_run->window().Command1->click();
}

// ---------------------------------------------------------------- ways out

void TestInstall::exitPaths_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer"); // to "Save changes?": 1 Yes, 0 No, -1 not asked
    QTest::addColumn<bool>("installs");
    // Save and exit and toolbar Save install whenever something changed, without asking; the Exit
    // button and the close box never install; the two Exit items ask only when something changed,
    // and install on Yes.
    QTest::newRow("Save and exit, no change") << "Command1" << false << -1 << false;
    QTest::newRow("Save and exit, changed") << "Command1" << true << -1 << true;
    QTest::newRow("toolbar Save, changed") << "Toolbar Save" << true << -1 << true;
    QTest::newRow("Exit button, changed") << "Command2" << true << -1 << false;
    QTest::newRow("Exit item, no change") << "umExit" << false << -1 << false;
    QTest::newRow("Exit item, Yes") << "umExit" << true << 1 << true;
    QTest::newRow("Exit item, No") << "umExit" << true << 0 << false;
    QTest::newRow("popup Exit, Yes") << "umEnde" << true << 1 << true;
    QTest::newRow("close box, changed") << "close" << true << -1 << false;
}

void TestInstall::exitPaths() {
    QFETCH(QString, way);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, installs);
    writeScreens();
    // A stored recent entry that is checked afterwards to confirm that each way out kept it.
    SettingsStore().save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"),
                         QStringLiteral("C:\\mine.bmp"));
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    // The startup slot gets VanuBoot, so an install makes logo.sys differ from seed 1's bytes.
    window.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    window.Startlogo->setPicture(window.CurrentPicture->picture());
    UnsavedChanges = changed;
    // Only rows that expect the "Save changes?" question queue an answer for it.
    if (answer >= 0)
        m_dialogs->answers << (answer == 1 ? MsgAnswer::Yes : MsgAnswer::No);
    HintAnswerer hint(HintAnswerer::Answer::Ok);

    if (way == QLatin1String("Command1"))
        window.Command1->click();
    else if (way == QLatin1String("Toolbar Save"))
        window.Toolbar1_ButtonClick(QStringLiteral("Save"));
    else if (way == QLatin1String("Command2"))
        window.Command2->click();
    else if (way == QLatin1String("umExit"))
        window.umExit->trigger();
    else if (way == QLatin1String("umEnde"))
        window.umEnde->trigger();
    else
        window.close();

    // Each way out ends the run exactly once.
    QCOMPARE(m_run->ends(), 1);
    QCOMPARE(m_dialogs->boxes.size(), answer >= 0 ? 1 : 0);
    if (answer >= 0) {
        QCOMPARE(m_dialogs->boxes.at(0).text, QStringLiteral("Save changes?"));
        QCOMPARE(m_dialogs->boxes.at(0).title, QStringLiteral("Vanu Logo Manager"));
        QCOMPARE(m_dialogs->boxes.at(0).icon, MsgIcon::Question);
        QCOMPARE(m_dialogs->boxes.at(0).buttons, MsgButtons::YesNo);
    }
    // An install is detected by logo.sys no longer holding seed 1's bytes.
    QCOMPARE(onC(StartupFile) != Fixtures::screenBmp(1), installs);
    QCOMPARE(hint.shown, installs ? 1 : 0);
    // Every way out saves the user imports.
    QCOMPARE(SettingsStore().get(QStringLiteral("Recent"), QStringLiteral("RecentFile7")),
             QStringLiteral("C:\\mine.bmp"));
    // Ending twice is not possible: a later close does nothing more.
    window.close();
    // The close after the run has ended must not end it again or reach the job once more.
    QCOMPARE(m_run->ends(), 1);
}

// ---------------------------------------------------------------- the job

// Each slot's picture is written over its screen file, as the picture itself (not
// the shrunk view) with its palette and biClrImportant.
void TestInstall::installWritesTheSlots() {
    writeScreens();
    // The library's VanuBoot.bmp is replaced by a 320 x 400 screen of seed 100 and 236, so the
    // byte comparison below shows the startup file was written with that file's exact bytes.
    TestEnvironment::writeFile(m_env->root() + QStringLiteral("/program/VanuBoot.bmp"),
                               Fixtures::screenBmp(100, QSize(320, 400), 236));
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    window.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    window.Startlogo->setPicture(window.CurrentPicture->picture());
    // The shutdown slot takes the wait slot's picture, which is screen 2 from writeScreens, so
    // both files decode to screen image 2.
    window.Shutdown->setPicture(window.WaitForShutdown->picture());
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    QCOMPARE(onC(StartupFile), Fixtures::screenBmp(100, QSize(320, 400), 236));
    // Compared as decoded images, so only the pixels are checked here, not the bytes.
    QCOMPARE(PictureFile::decode(onC(ShutdownFile)).picture.image(), Fixtures::screenImage(2));
    QCOMPARE(PictureFile::decode(onC(WaitFile)).picture.image(), Fixtures::screenImage(2));
    QCOMPARE(hint.shown, 1);
    // While the hint is up, the progress bar is hidden and back at 0, and the label is visible.
    QVERIFY(hint.progressHidden);
    QVERIFY(hint.labelVisible);
    QVERIFY(m_dialogs->boxes.isEmpty());
    QCOMPARE(m_run->ends(), 1);
}

// A 24-bit picture from the library, dropped on the startup slot and installed,
// becomes a screen Windows 95 shows: 8-bit, 320 x 400, close to the picture (its
// blurred mean squared error, see ColourError, at most 3; Qt's dithered conversion
// gives about 15 on it). The user's file and the slot keep the true-colour picture.
void TestInstall::trueColourSlotIsInstalledAsAScreen() {
    writeScreens();
    const QImage photo = Fixtures::photoImage();
    // Writes a 24-bit file with 0 as the third argument, so the slot starts from a true-colour
    // picture.
    const QByteArray photoFile = BmpWriter::encode(photo, 24, 0);
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("PHOTO.BMP")), photoFile);
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    window.TV1_NodeClick(QStringLiteral("C:\\PHOTO.BMP"));
    QCOMPARE(window.CurrentPicture->picture().bitsPerPixel(), 24);
    window.Startlogo->setPicture(window.CurrentPicture->picture());
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    const QByteArray logoSys = onC(StartupFile);
    // 129078 bytes = 14 (file header) + 40 (info header) + 1024 (256 palette entries of 4 bytes) +
    // 128000 (320 x 400 pixels of one byte, with rows of 320 needing no padding).
    QCOMPARE(logoSys.size(), 129078);
    const Picture installed = PictureFile::decode(logoSys).picture;
    QCOMPARE(installed.bitsPerPixel(), 8);
    QCOMPARE(installed.size(), QSize(320, 400));
    // The test fails above 3, and the message then shows the measured error.
    const double error = ColourError::blurredMeanSquared(photo, installed.image());
    QVERIFY2(error <= 3, qPrintable(QString::number(error)));
    // Conversion happens only in the written screen: the user's file is byte for byte the same,
    // and the slot still holds a 24-bit picture.
    QCOMPARE(onC(QStringLiteral("PHOTO.BMP")), photoFile);
    QCOMPARE(window.Startlogo->picture().bitsPerPixel(), 24);
    QVERIFY(m_dialogs->boxes.isEmpty());
}

void TestInstall::emptySlotLeavesItsFileAlone() {
    writeScreens();
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    // The wait slot is emptied, so its file must keep seed 2's bytes; the startup slot gets the
    // shutdown screen, seed 3.
    window.WaitForShutdown->setPicture(Picture());
    window.Startlogo->setPicture(window.Shutdown->picture());
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    QCOMPARE(onC(WaitFile), Fixtures::screenBmp(2));
    QCOMPARE(PictureFile::decode(onC(StartupFile)).picture.image(), Fixtures::screenImage(3));
    QCOMPARE(hint.shown, 1);
    QVERIFY(m_dialogs->boxes.isEmpty());
}

// Three empty slots write nothing: no hint says the screens were installed, one
// box says that none was, and the program ends as after any save.
void TestInstall::nothingWrittenIsNoInstall_data() {
    QTest::addColumn<QString>("driveC");
    QTest::newRow("drive C: without screens") << "empty";
    QTest::newRow("drive C: leads nowhere") << "gone";
}

void TestInstall::nothingWrittenIsNoInstall() {
    QFETCH(QString, driveC);
    // In the "gone" row drive C: is mapped to gone.img under the root, which the next line
    // removes, so drive C: leads nowhere.
    if (driveC == QLatin1String("gone"))
        m_env->mapDrive(u'c', m_env->root() + QStringLiteral("/gone.img"));
    // removeRecursively also returns true when the directory does not exist, so both rows pass
    // this check.
    QVERIFY(QDir(m_env->root() + QStringLiteral("/gone.img")).removeRecursively());
    // No screens were written, so all three slots start empty.
    const auto before = TestEnvironment::snapshot(m_env->root());
    m_run = std::make_unique<MainWindowRun>(*m_env);
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    QCOMPARE(hint.shown, 0);
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_dialogs->boxes.at(0).text,
             QStringLiteral("No action screen was installed: the three slots are empty."));
    QCOMPARE(m_dialogs->boxes.at(0).icon, MsgIcon::Information);
    QCOMPARE(m_run->ends(), 1);
    auto after = TestEnvironment::snapshot(m_env->root());
    // Only entries whose keys start with drive_c are compared, so changes elsewhere, such as
    // stored settings, do not count.
    after.removeIf([](const auto& entry) { return !entry.key().startsWith(QLatin1String("drive_c")); });
    auto expected = before;
    expected.removeIf([](const auto& entry) { return !entry.key().startsWith(QLatin1String("drive_c")); });
    QCOMPARE(after, expected);
}

// A write that fails is named in one error message; the other writes are still
// made, no hint claims success, and the program still ends.
void TestInstall::failedWritesAreReported_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only startup screen")
        << "read-only" << QStringList{QStringLiteral("C:\\logo.sys")} << "The file is read-only";
    QTest::newRow("no Windows directory")
        << "no windows"
        << QStringList{QStringLiteral("C:\\WIN\\logow.sys"), QStringLiteral("C:\\WIN\\logos.sys")}
        << "No such file or directory";
    // A crafted drive: the screen file links to a file of the user's outside it.
    QTest::newRow("startup screen links outside the drive")
        << "outside" << QStringList{QStringLiteral("C:\\logo.sys")}
        << "It leads outside drive C: to <root>/home/notes.txt";
    // A library entry whose file is no longer 320 x 400, dragged onto the slot.
    QTest::newRow("picture not 320 x 400") << "wrong size" << QStringList{QStringLiteral("C:\\logo.sys")}
                                           << "The picture is 640 x 480 pixels; a screen is 320 x 400";
}

void TestInstall::failedWritesAreReported() {
    QFETCH(QString, failure);
    QFETCH(QStringList, named);
    QFETCH(QString, reason);
    writeScreens();
    const QString outsideFile = m_env->root() + QStringLiteral("/home/notes.txt");
    // The reason's <root> is replaced by the real root, so it matches the path in the message.
    reason.replace(QStringLiteral("<root>"), m_env->root());
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    // VanuBoot decodes to screen image 100, which is the boot image the later checks expect in the
    // files that were written.
    putInEverySlot(window, QStringLiteral("VanuBoot.bmp"));
    if (failure == QLatin1String("read-only")) {
        makeReadOnly(m_env->onDriveC(StartupFile));
    } else if (failure == QLatin1String("wrong size")) {
        // A 640 x 480 picture is placed directly in the startup slot, which the size check then
        // rejects.
        window.Startlogo->setPicture(Picture(Fixtures::screenImage(7, QSize(640, 480))));
    } else if (failure == QLatin1String("outside")) {
        TestEnvironment::writeFile(outsideFile, "not a screen");
        QFile::remove(m_env->onDriveC(StartupFile));
        // logo.sys is replaced by a symbolic link to a file outside drive C:, and the test expects
        // that link to be left in place.
        QVERIFY(QFile::link(outsideFile, m_env->onDriveC(StartupFile)));
    } else {
        // MSDOS.SYS gives C:\WIN as the Windows directory, which does not exist, so both the wait
        // and the shutdown writes fail and both files are named.
        TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                                   "[Paths]\r\nWinDir=C:\\WIN\r\n");
    }
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    QCOMPARE(hint.shown, 0);
    QCOMPARE(m_dialogs->boxes.size(), 1);
    const MessageBoxRequest& box = m_dialogs->boxes.at(0);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, MsgIcon::Critical);
    for (const QString& file : named)
        QVERIFY2(box.text.contains(file), qPrintable(box.text));
    // Counting ".sys" and the reason ensures that each named file appears once with its reason and
    // that no other screen file is named. For example, "no windows" gives two of each.
    QCOMPARE(box.text.count(QStringLiteral(".sys")), named.size());
    QCOMPARE(box.text.count(reason), named.size());
    QCOMPARE(m_run->ends(), 1);
    const QImage boot = Fixtures::screenImage(100);
    if (failure == QLatin1String("outside")) {
        QCOMPARE(TestEnvironment::readFile(outsideFile), QByteArray("not a screen"));
        QVERIFY(QFileInfo(m_env->onDriveC(StartupFile)).isSymLink());
        QCOMPARE(PictureFile::decode(onC(WaitFile)).picture.image(), boot);
    } else if (failure == QLatin1String("read-only") || failure == QLatin1String("wrong size")) {
        QCOMPARE(onC(StartupFile), Fixtures::screenBmp(1));
        QCOMPARE(PictureFile::decode(onC(WaitFile)).picture.image(), boot);
        QCOMPARE(PictureFile::decode(onC(ShutdownFile)).picture.image(), boot);
    } else {
        QCOMPARE(PictureFile::decode(onC(StartupFile)).picture.image(), boot);
        // A failed write does not create the missing Windows directory.
        QVERIFY(!QDir(m_env->onDriveC(QStringLiteral("WIN"))).exists());
    }
}

// Drive C: pointed at an installation whose screens were never backed up (the
// store already had its first run): the install backs them up before replacing them.
void TestInstall::systemScreensAreBackedUpBeforeTheFirstInstall() {
    // The "1st time" setting is stored first, so starting up does not make the backups; the check
    // after startup confirms that none exists yet.
    SettingsStore().save(QStringLiteral("Main"), QStringLiteral("1st time"), QStringLiteral("True"));
    writeScreens();
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    QVERIFY(!QFile::exists(m_env->onDriveC(QStringLiteral("AltesLogo.sys"))));
    putInEverySlot(window, QStringLiteral("VanuWait.bmp"));
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    // The backups hold the replaced screens' exact bytes, seeds 1 to 3, while VanuWait, image 101,
    // becomes the new startup screen.
    QCOMPARE(onC(QStringLiteral("AltesLogo.sys")), Fixtures::screenBmp(1));
    QCOMPARE(onC(QStringLiteral("WINDOWS/AltesLogow.sys")), Fixtures::screenBmp(2));
    QCOMPARE(onC(QStringLiteral("WINDOWS/AltesLogos.sys")), Fixtures::screenBmp(3));
    QCOMPARE(PictureFile::decode(onC(StartupFile)).picture.image(), Fixtures::screenImage(101));
}

void TestInstall::existingBackupsAreNeverTouched() {
    writeScreens();
    { MainWindowRun firstRun(*m_env); } // makes the backups
    // The startup screen is changed to seed 9, so a new backup of it would no longer match seed 1.
    TestEnvironment::writeFile(m_env->onDriveC(StartupFile), Fixtures::screenBmp(9));
    QFile::remove(m_env->onDriveC(QStringLiteral("WINDOWS/AltesLogos.sys")));
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    putInEverySlot(window, QStringLiteral("Roreror.bmp"));
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();

    // The existing startup backup still holds seed 1, not the seed 9 screen that was replaced.
    QCOMPARE(onC(QStringLiteral("AltesLogo.sys")), Fixtures::screenBmp(1));
    QCOMPARE(onC(QStringLiteral("WINDOWS/AltesLogow.sys")), Fixtures::screenBmp(2));
    // The missing one is made from the screen that is being replaced.
    QCOMPARE(onC(QStringLiteral("WINDOWS/AltesLogos.sys")), Fixtures::screenBmp(3));
    // Roreror decodes to screen image 103.
    QCOMPARE(PictureFile::decode(onC(ShutdownFile)).picture.image(), Fixtures::screenImage(103));
}

// ---------------------------------------------------------------- the hint

void TestInstall::hintSetting_data() {
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<bool>("hintShown");
    QTest::newRow("absent") << QString() << true;
    QTest::newRow("True") << QStringLiteral("True") << false;
    QTest::newRow("nonzero number") << QStringLiteral("-1") << false;
    QTest::newRow("False") << QStringLiteral("false") << true;
    QTest::newRow("zero") << QStringLiteral("0") << true;
    QTest::newRow("not a Boolean") << QStringLiteral("sometimes") << true;
}

void TestInstall::hintSetting() {
    QFETCH(QString, stored);
    QFETCH(bool, hintShown);
    // An empty row value leaves the key unset, which is the "absent" case.
    if (!stored.isEmpty())
        SettingsStore().save(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain"), stored);
    writeScreens();
    m_run = std::make_unique<MainWindowRun>(*m_env);
    HintAnswerer hint(HintAnswerer::Answer::Ok);
    install();
    // Only "True" and a nonzero number hide the hint; "false", "0", other text and an absent key
    // all let it show.
    QCOMPARE(hint.shown, hintShown ? 1 : 0);
    QCOMPARE(m_run->ends(), 1);
}

void TestInstall::hintCheckBox_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("OK, not ticked") << int(HintAnswerer::Answer::Ok) << QString();
    QTest::newRow("ticked, OK") << int(HintAnswerer::Answer::TickAndOk) << QStringLiteral("True");
    QTest::newRow("ticked, closed") << int(HintAnswerer::Answer::TickAndClose) << QString();
}

void TestInstall::hintCheckBox() {
    QFETCH(int, answer);
    QFETCH(QString, stored);
    writeScreens();
    m_run = std::make_unique<MainWindowRun>(*m_env);
    // The answer is stored in the data column as an int and cast back here.
    HintAnswerer hint(static_cast<HintAnswerer::Answer>(answer));
    install();
    QCOMPARE(hint.shown, 1);
    // Only TickAndOk stores "True"; after the other answers the key stays unset and reading it
    // gives an empty string.
    QCOMPARE(SettingsStore().get(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain")), stored);
}

void TestInstall::installWindowIsCentredAndCannotBeClosed() {
    // The true argument shows the main window, which the geometry and key checks need.
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
    frmMain& window = m_run->window();
    Form2 form(window);
    // With an interval of an hour the timer that starts the job does not fire during the test.
    form.Timer1->setInterval(60 * 60 * 1000); // keep the job from starting
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect main = window.frameGeometry();
    const QRect own = form.frameGeometry();
    // A difference of one pixel is allowed, for the rounding of frame centres.
    QVERIFY(qAbs(own.center().x() - main.center().x()) <= 1);
    QVERIFY(qAbs(own.center().y() - main.center().y()) <= 1);
    // Neither close() nor Escape may hide the window, as the visibility check confirms.
    form.close();
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Installing..."));
}

// A disk image whose write takes long (a stand-in for mcopy stalls before the first
// one): the install waits for it, and the window says that it is still writing.
void TestInstall::slowWriteIsShownAndWaitedFor() {
    writeScreens();
    // Drive C: for this test is a partitioned FAT16 disk image that is written through mcopy.
    VLM_PREPARE_DRIVE(drive, *m_env, DriveKind::PartitionedFat16);
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
    for (PictureControl* slot :
         {m_run->window().Startlogo, m_run->window().WaitForShutdown, m_run->window().Shutdown})
        slot->setPicture(Picture(Fixtures::screenImage(40)));
    MtoolsShim shim(m_env->root() + QStringLiteral("/shim"));
    const QString once = m_env->root() + QStringLiteral("/stalled");
    // After's count is divided by 1000 and 2 is added, so the sleep lasts longer than the delay
    // before the long-write notice appears.
    const int stallSeconds = int(LongWriteNotice::After.count() / 1000) + 2;
    // The wrapper sleeps only when the marker file is missing and creates that file first, so only
    // the first mcopy call stalls; every call then runs the real mcopy with its arguments.
    QVERIFY(shim.wrap(QStringLiteral("mcopy"),
                      QStringLiteral("[ -e '%1' ] || { : > '%1'; sleep %2; }\nexec \"$REAL\" \"$@\"")
                          .arg(once)
                          .arg(stallSeconds)));
    shim.activate();
    LabelTexts painted;
    qApp->installEventFilter(&painted);
    HintAnswerer hint(HintAnswerer::Answer::Ok);

    install();
    // The marker exists only if the wrapped mcopy actually ran.
    QVERIFY(QFile::exists(once));
    QCOMPARE(hint.shown, 1);
    QVERIFY2(painted.texts.contains(QStringLiteral("Still writing, please wait...")),
             qPrintable(painted.texts.join(u'|')));
    // After the stall, the label goes back to the copying text, which is the last text painted.
    QCOMPARE(painted.texts.last(), QStringLiteral("Copying screen files..."));
    // The image's LOGO.SYS holds seed 40's exact bytes once the slow write has finished.
    QCOMPARE(drive.snapshot().value(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(40));
}

// QTEST_MAIN creates the application object and runs each private slot of TestInstall as a test.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
