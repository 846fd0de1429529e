#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "main_window/PictureControl.h"

#include <QAction>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

const QStringList LiveFiles = {QStringLiteral("logo.sys"), QStringLiteral("WINDOWS/logow.sys"),
                               QStringLiteral("WINDOWS/logos.sys")};
const QStringList BackupFiles = {QStringLiteral("AltesLogo.sys"), QStringLiteral("WINDOWS/AltesLogow.sys"),
                                 QStringLiteral("WINDOWS/AltesLogos.sys")};
// The system's own screens are seeds 1 to 3, the screens installed since 50 to 52.
constexpr int OriginalSeed = 1;
constexpr int InstalledSeed = 50;

QList<PictureControl*> slotsOf(frmMain& window) {
    return {window.Startlogo, window.WaitForShutdown, window.Shutdown};
}

QList<QImage> slotImages(frmMain& window) {
    QList<QImage> images;
    for (PictureControl* slot : slotsOf(window))
        images << slot->picture().image();
    return images;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void everyPlaceRestoresTheOriginals_data();
    void everyPlaceRestoresTheOriginals();
    void readOnlyScreenShowsAsItIs();
    void twiceIsOnce_data();
    void twiceIsOnce();
    void plainInstallation_data();
    void plainInstallation();

private:
    QString onC(int i, const QStringList& files) const { return m_env->onDriveC(files.at(i)); }
    // A first run that backs up the system's screens (those whose seed is given),
    // then the given screens installed over them; the second run is m_run.
    void startAfterAnInstall(const QList<int>& originals, const QList<int>& installed, bool show = false);
    void restore() { m_run->window().umRestoreLogos->trigger(); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

void TestRestore::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestRestore::cleanup() {
    m_run.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

void TestRestore::startAfterAnInstall(const QList<int>& originals, const QList<int>& installed, bool show) {
    for (int i = 0; i < 3; ++i) {
        if (originals.at(i) > 0)
            TestEnvironment::writeFile(onC(i, LiveFiles), Fixtures::screenBmp(originals.at(i)));
    }
    { MainWindowRun firstRun(*m_env); }
    for (int i = 0; i < 3; ++i)
        TestEnvironment::writeFile(onC(i, LiveFiles), Fixtures::screenBmp(installed.at(i)));
    m_run = std::make_unique<MainWindowRun>(*m_env, show);
}

// With the three backups, each place that offers the command puts them back and
// the slots show them, whatever was dropped there. The preview, the current image
// and the unsaved-changes flag stay as they were; nothing is asked or shown.
void TestRestore::everyPlaceRestoresTheOriginals_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("File menu") << "umRestoreLogos";
    QTest::newRow("background popup") << "umRestoreLogos2";
    QTest::newRow("toolbar") << "Toolbar1_Restore";
    QTest::newRow("Ctrl+R") << "Ctrl+R";
}

void TestRestore::everyPlaceRestoresTheOriginals() {
    QFETCH(QString, place);
    startAfterAnInstall({1, 2, 3}, {50, 51, 52}, place == QLatin1String("Ctrl+R"));
    frmMain& window = m_run->window();
    window.TV1_NodeClick(QStringLiteral("VanuWait.bmp"));
    const Picture preview = window.CurrentPicture->picture();
    window.Startlogo->setPicture(preview);
    UnsavedChanges = true;

    if (place == QLatin1String("Ctrl+R")) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    } else {
        auto* action = window.findChild<QAction*>(place);
        QVERIFY(action);
        action->trigger();
    }

    for (int i = 0; i < 3; ++i) {
        QCOMPARE(TestEnvironment::readFile(onC(i, LiveFiles)), Fixtures::screenBmp(OriginalSeed + i));
        QCOMPARE(slotsOf(window).at(i)->picture().image(), Fixtures::screenImage(OriginalSeed + i));
    }
    QVERIFY(Fixtures::isSamePicture(window.CurrentPicture->picture(), preview));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
    QVERIFY(UnsavedChanges);
    QVERIFY(m_dialogs->boxes.isEmpty());
    QCOMPARE(m_run->ends(), 0);
}

// A live screen that cannot be replaced is skipped; its slot shows the file as it
// is, the others are restored.
void TestRestore::readOnlyScreenShowsAsItIs() {
    startAfterAnInstall({1, 2, 3}, {50, 51, 52});
    frmMain& window = m_run->window();
    ::chmod(QFile::encodeName(onC(1, LiveFiles)).constData(), 0444);
    window.WaitForShutdown->setPicture(window.Shutdown->picture());
    restore();

    QCOMPARE(TestEnvironment::readFile(onC(1, LiveFiles)), Fixtures::screenBmp(51));
    QCOMPARE(slotImages(window),
             QList<QImage>({Fixtures::screenImage(1), Fixtures::screenImage(51), Fixtures::screenImage(3)}));
    QVERIFY(m_dialogs->boxes.isEmpty());
}

// A second restore right after the first changes neither files nor slots, whether
// the first copied the backups back or rebuilt a missing one from a dropped picture.
void TestRestore::twiceIsOnce_data() {
    QTest::addColumn<bool>("waitBackupMissing");
    QTest::newRow("all backups") << false;
    QTest::newRow("wait backup missing") << true;
}

void TestRestore::twiceIsOnce() {
    QFETCH(bool, waitBackupMissing);
    startAfterAnInstall({1, 2, 3}, {50, 51, 52});
    frmMain& window = m_run->window();
    if (waitBackupMissing)
        QFile::remove(onC(1, BackupFiles));
    window.TV1_NodeClick(QStringLiteral("VanuShut.bmp"));
    window.WaitForShutdown->setPicture(window.CurrentPicture->picture());

    restore();
    const auto filesOnce = TestEnvironment::snapshot(m_env->driveC());
    const QList<QImage> slotsOnce = slotImages(window);
    QCOMPARE(slotsOnce.at(1), Fixtures::screenImage(waitBackupMissing ? 102 : 2));
    restore();
    QCOMPARE(TestEnvironment::snapshot(m_env->driveC()), filesOnce);
    QCOMPARE(slotImages(window), slotsOnce);
}

// Windows as installed has no C:\LOGO.SYS, so the first run saved no startup
// screen; one was installed since. The restore asks whether to bring back
// Windows' own logo.
void TestRestore::plainInstallation_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestRestore::plainInstallation() {
    QFETCH(bool, yes);
    startAfterAnInstall({0, 2, 3}, {50, 51, 52});
    frmMain& window = m_run->window();
    QVERIFY(!QFile::exists(onC(0, BackupFiles)));
    m_dialogs->answers << (yes ? MsgAnswer::Yes : MsgAnswer::No);
    restore();

    QCOMPARE(m_dialogs->boxes.size(), 1);
    const MessageBoxRequest& box = m_dialogs->boxes.at(0);
    QCOMPARE(box.title, QStringLiteral("Vanu Logo Manager"));
    QCOMPARE(box.text, QStringLiteral("No original startup screen was saved: Windows shows its own built-in "
                                      "logo when C:\\LOGO.SYS is absent. Remove C:\\LOGO.SYS to bring that "
                                      "logo back?"));
    QCOMPARE(box.icon, MsgIcon::Question);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    if (yes) {
        QVERIFY(!QFile::exists(onC(0, LiveFiles)));
        QVERIFY(!QFile::exists(onC(0, BackupFiles)));
        QVERIFY(window.Startlogo->picture().isEmpty());
    } else {
        QCOMPARE(TestEnvironment::readFile(onC(0, BackupFiles)), Fixtures::screenBmp(50));
        QCOMPARE(TestEnvironment::readFile(onC(0, LiveFiles)), Fixtures::screenBmp(50));
        QCOMPARE(window.Startlogo->picture().image(), Fixtures::screenImage(50));
    }
    for (int i = 1; i < 3; ++i)
        QCOMPARE(TestEnvironment::readFile(onC(i, LiveFiles)), Fixtures::screenBmp(OriginalSeed + i));

    // Once the choice is made the question does not come back.
    restore();
    QCOMPARE(m_dialogs->boxes.size(), 1);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
