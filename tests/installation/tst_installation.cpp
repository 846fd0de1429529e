// The window that chooses the Windows 95 installation drive C: points at, and the
// start that offers it.

#include "DiskImages.h"
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/ProgramSettings.h"
#include "bootcheck/BootCheckPanel.h"
#include "installation/frmInstallation.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// MSDOS.SYS for each test installation names C:\WIN95 as the Windows folder, so its wait and
// shutdown screens are looked for under WIN95, as the expectations in choose() show.
const QByteArray MsdosSys = "[Paths]\r\nWinDir=C:\\WIN95\r\n";

// An installation in a host folder: MSDOS.SYS naming C:\WIN95, and the startup and
// wait screens (seeds 4 and 5), no shutdown screen.
QString makeInstallation(const QString& folder) {
    // The && chain stops at the first write that fails; the result is empty on success and
    // otherwise a message naming the folder, so callers check it with isEmpty(). No LOGOS.SYS is
    // written, which leaves the chosen installation without a shutdown screen.
    const bool made =
        TestEnvironment::writeFile(folder + QStringLiteral("/MSDOS.SYS"), MsdosSys) &&
        TestEnvironment::writeFile(folder + QStringLiteral("/LOGO.SYS"), Fixtures::screenBmp(4)) &&
        TestEnvironment::writeFile(folder + QStringLiteral("/WIN95/LOGOW.SYS"), Fixtures::screenBmp(5));
    return made ? QString() : QStringLiteral("cannot make ") + folder;
}

// The c: entry in the dos devices directory; its symlink target tells where drive C: points, and
// refused() swaps it for a real folder.
QString driveLink() {
    return DriveMap::dosDevicesDir() + QStringLiteral("/c:");
}

// Collects the rows in display order, so a comparison also checks the most-recent-first order and
// that no entry is duplicated.
QStringList listed(const QListWidget* list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

} // namespace

// Each test gets a fresh environment and scripted dialogs from init(); the main window is made
// only when a test first needs it.
class TestInstallation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lastItemOfTheSettingsMenu();
    void choose_data();
    void choose();
    void refused_data();
    void refused();
    void usedBeforeMostRecentFirst();
    void offeredAtStart_data();
    void offeredAtStart();

private:
    frmInstallation& openWindow();
    // The other installation, as the kind of the row: its folder, or an image of it.
    QString otherInstallation(const QString& kind);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

// Drive C: starts with screens from seeds 1 to 3. These differ from seeds 4 and 5 in
// makeInstallation, so choose() can tell that the slots were reloaded from the chosen
// installation.
void TestInstallation::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/LOGOS.SYS")), Fixtures::screenBmp(3));
}

// Teardown runs in reverse order of use. The installation window goes before the main window run,
// and the working directory moves to the temp folder before the environment is torn down.
void TestInstallation::cleanup() {
    if (frmInstallation* window = frmInstallation::instance())
        delete window;
    m_run.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

// The main window is made on first use only. Triggering the settings action must leave an instance
// open, because the result is dereferenced without a null check.
frmInstallation& TestInstallation::openWindow() {
    if (!m_run)
        m_run = std::make_unique<MainWindowRun>(*m_env);
    m_run->window().umInstallation->trigger();
    return *frmInstallation::instance();
}

// A host folder is always built first, and the "folder" row returns it. Otherwise it is packed
// into a partitioned FAT16 raw image, returned for "raw disk", or converted to qcow2. An image
// step that fails yields an empty string, which choose() rejects with QVERIFY.
QString TestInstallation::otherInstallation(const QString& kind) {
    const QString folder = m_env->root() + QStringLiteral("/win95");
    if (!makeInstallation(folder).isEmpty() || kind == QLatin1String("folder"))
        return folder;
    const QString raw = m_env->root() + QStringLiteral("/win95.img");
    if (!DiskImages::make(DriveKind::PartitionedFat16, raw, folder).isEmpty())
        return {};
    if (kind == QLatin1String("raw disk"))
        return raw;
    const QString qcow2 = m_env->root() + QStringLiteral("/win95.qcow2");
    return DiskImages::convert(raw, QStringLiteral("qcow2"), qcow2).isEmpty() ? qcow2 : QString();
}

// The action must be the last item of the settings menu, its text carries the & accelerator, and
// opening the window must not change the main window's title.
void TestInstallation::lastItemOfTheSettingsMenu() {
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmMain& window = m_run->window();
    QCOMPARE(window.mSettings->actions().last(), window.umInstallation);
    QCOMPARE(window.umInstallation->text(), QStringLiteral("Windows 95 &installation..."));
    const frmInstallation& opened = openWindow();
    QCOMPARE(opened.windowTitle(), QStringLiteral("Windows 95 installation"));
    QCOMPARE(opened.windowModality(), Qt::WindowModal);
    QVERIFY(opened.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Vanu Logo Manager"));
}

// Chosen through its dialog, the installation becomes drive C: at once: the slots
// show its screens as a start does (a screen it lacks leaves its slot empty), the
// library and the preview stay, the window and the main window name it, it heads
// the list of installations used before, and the window says what its next boot shows.
void TestInstallation::choose_data() {
    // button is the push button that opens the dialog: Command2 asks for a folder and Command3 for
    // a file. kindLine is the expected second line of Text1.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kindLine");

    QTest::newRow("folder") << "folder"
                            << "Command2"
                            << "Kind: folder";
    QTest::newRow("raw disk") << "raw disk"
                              << "Command3"
                              << "Kind: raw disk image, FAT partition 1";
    QTest::newRow("qcow2") << "qcow2"
                           << "Command3"
                           << "Kind: qcow2 disk image (QEMU), FAT partition 1";
}

// Image rows are skipped when the image tools are missing, and the qcow2 row also when QEMU is
// missing, because otherInstallation() needs them.
void TestInstallation::choose() {
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, kindLine);
    if (kind != QLatin1String("folder") && !DiskImages::missingTools().isEmpty())
        QSKIP(qPrintable(DiskImages::missingTools()));
    if (kind == QLatin1String("qcow2") && !DiskImages::missingQemu().isEmpty())
        QSKIP(qPrintable(DiskImages::missingQemu()));
    const QString other = otherInstallation(kind);
    QVERIFY(!other.isEmpty());
    frmInstallation& window = openWindow();
    frmMain& main = m_run->window();
    // A library picture is selected first, so the test can show afterwards that the preview and
    // the tree's node count survived the change of drive C:.
    main.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    const Picture preview = main.CurrentPicture->picture();
    const int nodes = main.TV1->nodeCount();
    (button == QLatin1String("Command2") ? m_dialogs->chosenFolders : m_dialogs->chosenFiles) << other;

    window.findChild<QPushButton*>(button)->click();

    // No message box may appear; if one does, its first text becomes the failure message.
    QVERIFY2(m_dialogs->boxes.isEmpty(), qPrintable(m_dialogs->boxes.value(0).text));
    if (button == QLatin1String("Command3")) {
        // The dialog shows the emulators' disk images, from the home folder on.
        const OpenFileRequest& asked = m_dialogs->openRequests.at(0);
        for (const char* type : {"*.vdi", "*.vmdk", "*.qcow2", "*.vhd", "*.vhdx", "*.img"})
            QVERIFY2(asked.filter.contains(QLatin1String(type)), type);
        QCOMPARE(asked.folder, qEnvironmentVariable("HOME"));
    }
    // The c: link now points straight at the chosen folder or image.
    QCOMPARE(QFile::symLinkTarget(driveLink()), other);
    // Seeds 4 and 5 show that the slots were reloaded. The empty shutdown slot matches the
    // LOGOS.SYS that makeInstallation never writes.
    QCOMPARE(main.Startlogo->picture().image(), Fixtures::screenImage(4));
    QCOMPARE(main.WaitForShutdown->picture().image(), Fixtures::screenImage(5));
    QVERIFY(main.Shutdown->picture().isEmpty());
    QVERIFY(Fixtures::isSamePicture(main.CurrentPicture->picture(), preview));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(main.TV1->nodeCount(), nodes);
    QCOMPARE(main.windowTitle(), QStringLiteral("Vanu Logo Manager"));
    QCOMPARE(main.accessibleDescription(), QStringLiteral("Windows 95 installation on drive C: ") + other);
    // The chosen installation comes first, then drive C: as it was when the window opened. The
    // settings and the list must agree, with the new entry selected.
    QCOMPARE(ProgramSettings::installations(), QStringList({other, m_env->driveC()}));
    QCOMPARE(listed(window.List1), QStringList({other, m_env->driveC()}));
    QCOMPARE(window.List1->currentRow(), 0);
    const QStringList lines = window.Text1->toPlainText().split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("Drive C: ") + other);
    QCOMPARE(lines.value(1), kindLine);
    QVERIFY(lines.contains(QStringLiteral("Windows folder: C:\\WIN95, as C:\\MSDOS.SYS names it")));
    QVERIFY(lines.contains(QStringLiteral("Startup screen C:\\logo.sys: there")));
    QVERIFY(lines.contains(QStringLiteral("Its backup C:\\AltesLogo.sys: none")));
    QVERIFY(lines.contains(QStringLiteral("Shutdown screen C:\\WIN95\\logos.sys: none")));
    // Only a disk image gets the line about running virtual machines; a folder must not show it.
    QCOMPARE(lines.contains(QStringLiteral("In use: no running virtual machine holds the image")),
             kind != QLatin1String("folder"));
    // Whether its next boot shows each screen: the startup screen it has, no shutdown screen.
    QVERIFY2(window.Panel1->lblStartup->text().startsWith(QStringLiteral("Startup screen: shows C:\\")),
             qPrintable(window.Panel1->lblStartup->text()));
    QVERIFY2(window.Panel1->lblShutdown->text().startsWith(
                 QStringLiteral("Shutdown screen: no picture is shown, because there is no C:\\WIN95\\")),
             qPrintable(window.Panel1->lblShutdown->text()));
}

// What cannot be drive C: is refused with its reason, and nothing changes.
void TestInstallation::refused_data() {
    // <root> in each expected text is replaced with the environment's root at run time, so the
    // rows need no absolute paths.
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("said");

    QTest::newRow("file that is no disk image")
        << "text file"
        << "Drive C: (disk image <root>/notes.txt) is not a FAT volume, nor a disk with a FAT partition";
    QTest::newRow("installation gone") << "gone"
                                       << "Drive C: leads to <root>/gone, which does not exist";
    QTest::newRow("drive C: a folder of its own")
        << "c: is a folder"
        << "Drive C: cannot be pointed at <root>/win95: <root>/config/vanu-logo-manager/"
           "dosdevices/c: is a folder of its own, not a link";
}

// A valid installation is made at win95 first. The third row chooses it, so its refusal can come
// only from the c: entry.
void TestInstallation::refused() {
    QFETCH(QString, trouble);
    QFETCH(QString, said);
    const QString root = m_env->root();
    QString chosen = root + QStringLiteral("/win95");
    QVERIFY(makeInstallation(chosen).isEmpty());
    if (trouble == QLatin1String("text file")) {
        chosen = root + QStringLiteral("/notes.txt");
        QVERIFY(TestEnvironment::writeFile(chosen, "not a disk"));
    } else if (trouble == QLatin1String("gone")) {
        chosen = root + QStringLiteral("/gone");
    } else {
        // The c: link is removed and the drive C: folder moved into its place, leaving c: a real
        // directory that cannot be re-pointed.
        QVERIFY(QFile::remove(driveLink()));
        QVERIFY(QDir().rename(m_env->driveC(), driveLink()));
    }
    frmInstallation& window = openWindow();
    // The link target, the startup slot and the used list are recorded so the test can check that
    // the refusal changed none of them.
    const QString before = QFile::symLinkTarget(driveLink());
    const QImage startup = m_run->window().Startlogo->picture().image();
    const QStringList used = ProgramSettings::installations();

    // choose() is called directly, with no dialog, and returns false when refused; exactly one box
    // must give the reason.
    QVERIFY(!window.choose(chosen));
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QVERIFY2(m_dialogs->boxes.at(0).text.startsWith(said.replace(QStringLiteral("<root>"), root)),
             qPrintable(m_dialogs->boxes.at(0).text));
    QCOMPARE(QFile::symLinkTarget(driveLink()), before);
    QCOMPARE(m_run->window().Startlogo->picture().image(), startup);
    QCOMPARE(ProgramSettings::installations(), used);
}

// The list keeps what was used, most recent first, once each; "Use" chooses the
// selected entry again.
void TestInstallation::usedBeforeMostRecentFirst() {
    // Two installations are chosen in turn; the drive C: of the opening is expected as a third,
    // older entry.
    const QString first = m_env->root() + QStringLiteral("/first");
    const QString second = m_env->root() + QStringLiteral("/second");
    QVERIFY(makeInstallation(first).isEmpty());
    QVERIFY(makeInstallation(second).isEmpty());
    frmInstallation& window = openWindow();
    QVERIFY(window.Command1->isEnabled());
    QVERIFY(window.choose(first));
    QVERIFY(window.choose(second));
    // The installation drive C: was at when the window opened is one of them.
    QCOMPARE(listed(window.List1), QStringList({second, first, m_env->driveC()}));

    // Row 1 holds first. Using it again moves it to the top and keeps it once, in both the list
    // and the settings.
    window.List1->setCurrentRow(1);
    window.Command1->click();
    QCOMPARE(QFile::symLinkTarget(driveLink()), first);
    QCOMPARE(listed(window.List1), QStringList({first, second, m_env->driveC()}));
    QCOMPARE(ProgramSettings::installations(), QStringList({first, second, m_env->driveC()}));
    QVERIFY(m_dialogs->boxes.isEmpty());
}

// A start on the practice drive offers the window; one where drive C: cannot be
// read says why in one box first; one on a good installation shows neither.
void TestInstallation::offeredAtStart_data() {
    // driveC picks how drive C: is set up before the start, and offered is whether the
    // installation window must be open afterwards.
    QTest::addColumn<QString>("driveC");
    QTest::addColumn<QString>("said"); // empty: no box
    QTest::addColumn<bool>("offered");

    QTest::newRow("installation") << "folder" << QString() << false;
    QTest::newRow("practice drive") << "practice" << QString() << true;
    QTest::newRow("link to nothing") << "dangling"
                                     << "Drive C: leads to <root>/gone.vdi, which does not exist" << true;
    QTest::newRow("mtools missing") << "raw, no tools"
                                    << "Drive C: (disk image <root>/c.img) cannot be read: mtools is not "
                                       "installed (Debian package mtools)"
                                    << true;
    QTest::newRow("QEMU missing")
        << "qcow2, no tools"
        << "Drive C: (disk image <root>/c.qcow2) is no raw FAT disk image, and qemu-img, "
           "which reads the other formats, is not installed (Debian package qemu-utils)"
        << true;
}

// PATH is saved so that the rows which hide the tools can restore it.
void TestInstallation::offeredAtStart() {
    QFETCH(QString, driveC);
    QFETCH(QString, said);
    QFETCH(bool, offered);
    const QString root = m_env->root();
    const QByteArray path = qgetenv("PATH");
    if (driveC == QLatin1String("practice")) {
        // With the link removed, DriveMap::ensureExists() sets up drive C: afresh; this row
        // expects the window to be offered without a box.
        QVERIFY(QFile::remove(driveLink()));
        QVERIFY(DriveMap::ensureExists());
    } else if (driveC == QLatin1String("dangling")) {
        // Drive C: is mapped to gone.vdi and that path is then deleted, leaving a link to nothing.
        m_env->mapDrive(u'c', root + QStringLiteral("/gone.vdi"));
        QVERIFY(QDir(root + QStringLiteral("/gone.vdi")).removeRecursively());
    } else if (driveC != QLatin1String("folder")) {
        if (!DiskImages::missingTools().isEmpty())
            QSKIP(qPrintable(DiskImages::missingTools()));
        // The raw image is always built from the drive C: folder; the qcow2 row converts it. Both
        // need the tools present here, before PATH hides them.
        const QString image = root + (driveC.startsWith(QLatin1String("raw")) ? "/c.img" : "/c.qcow2");
        const QString raw = root + QStringLiteral("/c.img");
        QCOMPARE(DiskImages::make(DriveKind::PartitionedFat16, raw, m_env->driveC()), QString());
        if (image != raw)
            QCOMPARE(DiskImages::convert(raw, QStringLiteral("qcow2"), image), QString());
        m_env->mapDrive(u'c', image);
        // PATH points at a folder that does not exist, so neither mtools nor qemu-img can be found
        // during the start.
        qputenv("PATH", QFile::encodeName(root + QStringLiteral("/no-tools")));
    }
    m_run = std::make_unique<MainWindowRun>(*m_env);
    frmInstallation::offerAtStart(m_run->window());
    // PATH is restored right after the start, so later rows and tests find the tools again.
    qputenv("PATH", path);

    // A row with an empty text expects no box; every other row expects exactly one, carrying the
    // program's title and an exclamation icon.
    QCOMPARE(m_dialogs->boxes.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) {
        const MessageBoxRequest& box = m_dialogs->boxes.at(0);
        QCOMPARE(box.title, QStringLiteral("Vanu Logo Manager"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QVERIFY2(box.text.startsWith(said.replace(QStringLiteral("<root>"), root)), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("Windows 95 installation")), qPrintable(box.text));
    }
    // The window is open exactly when the row expects it to be offered.
    QCOMPARE(frmInstallation::instance() != nullptr, offered);
}

QTEST_MAIN(TestInstallation)
#include "tst_installation.moc"
