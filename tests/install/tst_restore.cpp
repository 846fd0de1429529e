#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/ProgramSettings.h"
#include "images/ImageImport.h"
#include "main_window/PictureControl.h"
#include "platform/ui/QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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
    void realQuestionAnswersReturnWithItsDefault_data();
    void realQuestionAnswersReturnWithItsDefault();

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

// Windows as installed has no C:\LOGO.SYS: the first run saves no startup screen.
// The user installs a picture of their own in each of three runs, then restores:
// the program asks whether to bring back Windows' own logo, with No as the button
// Return presses, and Yes does. The user's own pictures stay as they were.
void TestRestore::plainInstallation_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestRestore::plainInstallation() {
    QFETCH(bool, yes);
    ProgramSettings::turnHintOff();
    const QString pictures = m_env->onDriveC(QStringLiteral("PICTURES"));
    for (int i = 0; i < 3; ++i)
        TestEnvironment::writeFile(pictures + QStringLiteral("/mine%1.bmp").arg(i),
                                   Fixtures::screenBmp(60 + i));
    for (int i = 1; i < 3; ++i)
        TestEnvironment::writeFile(onC(i, LiveFiles), Fixtures::screenBmp(OriginalSeed + i));
    const auto picturesBefore = TestEnvironment::snapshot(pictures);
    for (int i = 0; i < 3; ++i) {
        MainWindowRun run(*m_env);
        frmMain& window = run.window();
        ImageImport::ImportImage(window, QStringLiteral("C:\\PICTURES\\mine%1.bmp").arg(i));
        window.Startlogo->setPicture(window.CurrentPicture->picture());
        UnsavedChanges = true;
        window.Command1->click();
        QCOMPARE(run.ends(), 1);
        QVERIFY(!QFile::exists(onC(0, BackupFiles)));
    }
    QCOMPARE(TestEnvironment::readFile(onC(0, LiveFiles)), Fixtures::screenBmp(62));

    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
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
    QCOMPARE(box.defaultButton, std::optional(MsgAnswer::No));
    QCOMPARE(QFile::exists(onC(0, LiveFiles)), !yes);
    QVERIFY(!QFile::exists(onC(0, BackupFiles)));
    if (yes) {
        QVERIFY(window.Startlogo->picture().isEmpty());
    } else {
        QCOMPARE(TestEnvironment::readFile(onC(0, LiveFiles)), Fixtures::screenBmp(62));
        QCOMPARE(window.Startlogo->picture().image(), Fixtures::screenImage(62));
    }
    for (int i = 1; i < 3; ++i)
        QCOMPARE(TestEnvironment::readFile(onC(i, LiveFiles)), Fixtures::screenBmp(OriginalSeed + i));
    QCOMPARE(TestEnvironment::snapshot(pictures), picturesBefore);

    // Once the logo is back the question has no reason to come again; after No it
    // does, since no original startup screen exists.
    restore();
    QCOMPARE(m_dialogs->boxes.size(), yes ? 1 : 2);
}

// Return in the real box presses the button the question names, Yes otherwise.
void TestRestore::realQuestionAnswersReturnWithItsDefault_data() {
    QTest::addColumn<std::optional<MsgAnswer>>("defaultButton");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("No named") << std::optional(MsgAnswer::No) << MsgAnswer::No;
    QTest::newRow("none named") << std::optional<MsgAnswer>() << MsgAnswer::Yes;
}

void TestRestore::realQuestionAnswersReturnWithItsDefault() {
    QFETCH(std::optional<MsgAnswer>, defaultButton);
    QFETCH(MsgAnswer, answer);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(5);
    const MessageBoxRequest question(QStringLiteral("Vanu Logo Manager"), QStringLiteral("Remove it?"),
                                     MsgIcon::Question, MsgButtons::YesNo, defaultButton);
    QCOMPARE(QtDialogs().messageBox(nullptr, question), answer);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
