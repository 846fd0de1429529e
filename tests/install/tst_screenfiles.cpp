#include "Fixtures.h"
#include "MtoolsShim.h"
#include "OrdinaryUser.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "install/ScreenFileService.h"
#include "platform/files/FileResult.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Seeds of the fixtures: the live screens, the saved originals and the slots.
constexpr int LiveSeed = 1;
constexpr int BackupSeed = 11;
constexpr int SlotSeed = 21;

int indexOf(Screen screen) {
    return static_cast<int>(screen);
}

void makeReadOnly(const QString& hostPath) {
    ::chmod(QFile::encodeName(hostPath).constData(), 0444);
}

const QStringList LiveNames = {QStringLiteral("logo.sys"), QStringLiteral("logow.sys"),
                               QStringLiteral("logos.sys")};
const QStringList BackupNames = {QStringLiteral("AltesLogo.sys"), QStringLiteral("AltesLogow.sys"),
                                 QStringLiteral("AltesLogos.sys")};

// The six screen files as host paths, with the Windows directory on C: or on a
// second drive D:.
struct ScreenFolders {
    QString startupFolder;
    QString windowsFolder;

    QString folderOf(Screen screen) const {
        return screen == Screen::Startup ? startupFolder : windowsFolder;
    }
    QString live(Screen screen) const { return folderOf(screen) + u'/' + LiveNames.at(indexOf(screen)); }
    QString backup(Screen screen) const { return folderOf(screen) + u'/' + BackupNames.at(indexOf(screen)); }
};

QByteArray liveBmp(Screen screen) {
    return Fixtures::screenBmp(LiveSeed + indexOf(screen));
}
QByteArray backupBmp(Screen screen) {
    return Fixtures::screenBmp(BackupSeed + indexOf(screen));
}
// A slot picture written as a screen file: these fixtures already have its form.
QByteArray slotBmp(Screen screen) {
    return Fixtures::screenBmp(SlotSeed + indexOf(screen));
}

ScreenFileService::SlotPictures slotPictures() {
    return {Picture(Fixtures::screenImage(SlotSeed)), Picture(Fixtures::screenImage(SlotSeed + 1)),
            Picture(Fixtures::screenImage(SlotSeed + 2))};
}

// Answers the question about the startup screen and counts how often it was asked.
struct Question {
    bool answer = false;
    int asked = 0;
    ScreenFileService::RemoveStartupQuestion callback() {
        return [this] {
            ++asked;
            return answer;
        };
    }
};

QStringList failedFiles(const RestoreOutcome& outcome) {
    QStringList files;
    for (const ScreenFileFailure& failure : outcome.failures)
        files << failure.file;
    return files;
}

} // namespace

class TestScreenFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void backUp_data();
    void backUp();
    void installBacksUpFirst_data();
    void installBacksUpFirst();
    void backupIsOnlyEverCreated_data();
    void backupIsOnlyEverCreated();
    void writesFromAPictureTakeTheScreenForm();
    void onlyScreenSizedPicturesAreWritten_data();
    void onlyScreenSizedPicturesAreWritten();

    void copyBranch_data();
    void copyBranch();
    void rebuildBranch_data();
    void rebuildBranch();
    void plainInstallation_data();
    void plainInstallation();
    void failedBackupWriteLeavesNoHalfFile();
    void unlistableWindowsFolder_data();
    void unlistableWindowsFolder();

private:
    // Drive C: always; with windowsOnD the Windows directory is D:\WINDOWS.
    ScreenFolders folders(bool windowsOnD);
    void writeLiveScreens(const ScreenFolders& files);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestScreenFiles::init() {
    m_env = std::make_unique<TestEnvironment>();
}

void TestScreenFiles::cleanup() {
    m_env.reset();
}

ScreenFolders TestScreenFiles::folders(bool windowsOnD) {
    if (!windowsOnD)
        return {m_env->driveC(), m_env->onDriveC(QStringLiteral("WINDOWS"))};
    const QString driveD = m_env->root() + QStringLiteral("/drive_d");
    QDir().mkpath(driveD + QStringLiteral("/WINDOWS"));
    m_env->mapDrive(u'd', driveD);
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=D:\\WINDOWS\r\n");
    return {m_env->driveC(), driveD + QStringLiteral("/WINDOWS")};
}

void TestScreenFiles::writeLiveScreens(const ScreenFolders& files) {
    for (const Screen screen : ScreenFileService::Screens)
        TestEnvironment::writeFile(files.live(screen), liveBmp(screen));
}

// ---------------------------------------------------------------- backup and install

void TestScreenFiles::backUp_data() {
    QTest::addColumn<bool>("liveExists");
    QTest::addColumn<bool>("backupExists");
    QTest::newRow("first backup") << true << false;
    QTest::newRow("saved original stays") << true << true;
    QTest::newRow("no live screen") << false << false;
}

void TestScreenFiles::backUp() {
    QFETCH(bool, liveExists);
    QFETCH(bool, backupExists);
    const ScreenFolders files = folders(false);
    for (const Screen screen : ScreenFileService::Screens) {
        if (liveExists)
            TestEnvironment::writeFile(files.live(screen), liveBmp(screen));
        if (backupExists)
            TestEnvironment::writeFile(files.backup(screen), backupBmp(screen));
    }
    for (const Screen screen : ScreenFileService::Screens) {
        QVERIFY(ScreenFileService::backUp(screen));
        const QByteArray expected =
            backupExists ? backupBmp(screen) : (liveExists ? liveBmp(screen) : QByteArray());
        QCOMPARE(QFile::exists(files.backup(screen)), liveExists || backupExists);
        QCOMPARE(TestEnvironment::readFile(files.backup(screen)), expected);
    }
}

// Before a live screen is first replaced, it is saved as its backup; when that
// cannot be done the screen is not replaced.
void TestScreenFiles::installBacksUpFirst_data() {
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("backup made") << false;
    QTest::newRow("backup cannot be made") << true;
}

void TestScreenFiles::installBacksUpFirst() {
    QFETCH(bool, diskFull);
    const ScreenFolders files = folders(false);
    writeLiveScreens(files);
    FileResult installed = FileResult::success();
    {
        const FileSizeLimit limit(diskFull ? 1000 : 1 << 30);
        installed = ScreenFileService::install(Screen::Wait, Picture(Fixtures::screenImage(SlotSeed)));
    }
    QCOMPARE(installed.ok(), !diskFull);
    QCOMPARE(QFile::exists(files.backup(Screen::Wait)), !diskFull);
    if (diskFull) {
        QVERIFY2(installed.reason().startsWith(QStringLiteral("its backup C:\\WINDOWS\\AltesLogow.sys")),
                 qPrintable(installed.reason()));
        QCOMPARE(TestEnvironment::readFile(files.live(Screen::Wait)), liveBmp(Screen::Wait));
    } else {
        QCOMPARE(TestEnvironment::readFile(files.backup(Screen::Wait)), liveBmp(Screen::Wait));
        QCOMPARE(TestEnvironment::readFile(files.live(Screen::Wait)), Fixtures::screenBmp(SlotSeed));
    }
}

// Two runs install the wait screen at once. The second one stalls between its look
// for a backup and its read of the live screen (in its open of LOGOW.SYS on a folder,
// in its mtype on an image) while the first saves the original and installs its
// own screen. The second then reads the first's screen: its backup of it must not
// replace the saved original.
void TestScreenFiles::backupIsOnlyEverCreated_data() {
    QTest::addColumn<DriveKind>("driveKind");
    driveRow(DriveKind::Folder, "second run stalled in its open");
    driveRow(DriveKind::PartitionedFat16, "second run stalled in its mtype");
}

void TestScreenFiles::backupIsOnlyEverCreated() {
    QFETCH(DriveKind, driveKind);
    const ScreenFolders files = folders(false);
    writeLiveScreens(files);
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    const QString signal = m_env->root() + QStringLiteral("/stalled");
    const QString secondScreen = m_env->root() + QStringLiteral("/second.bmp");
    TestEnvironment::writeFile(secondScreen, slotBmp(Screen::Shutdown));
    MtoolsShim shim(m_env->root() + QStringLiteral("/shim"));
    QVERIFY(shim.wrap(QStringLiteral("mtype"),
                      QStringLiteral("if [ ! -e '%1.done' ]; then : > '%1.done'; : > '%1'; "
                                     "while [ -e '%1' ]; do sleep 0.01; done; fi\n"
                                     "exec \"$REAL\" \"$@\"")
                          .arg(signal)));
    QProcessEnvironment environment = shim.environment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VLM_STALLOPEN_LIBRARY));
    environment.insert(QStringLiteral("VLM_STALL_OPEN"), QStringLiteral("logow.sys"));
    environment.insert(QStringLiteral("VLM_STALL_SIGNAL"), signal);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VLM_SCREENINSTALLER), {QString::number(indexOf(Screen::Wait)), secondScreen});
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(signal); }, 30'000));

    QVERIFY(ScreenFileService::install(Screen::Wait, Picture(Fixtures::screenImage(SlotSeed))));
    QFile::remove(signal);
    QVERIFY(second.waitForFinished(30'000));
    QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());

    const auto onDrive = drive.snapshot();
    QCOMPARE(onDrive.value(QStringLiteral("WINDOWS/AltesLogow.sys")), liveBmp(Screen::Wait));
    QCOMPARE(onDrive.value(QStringLiteral("WINDOWS/logow.sys"),
                           onDrive.value(QStringLiteral("WINDOWS/LOGOW.SYS"))),
             slotBmp(Screen::Shutdown));
}

// A true-colour picture in a slot is written as an 8-bit screen with a full
// palette, by the install job and by the rebuilt backups alike.
void TestScreenFiles::writesFromAPictureTakeTheScreenForm() {
    const ScreenFolders files = folders(false);
    QImage trueColour(320, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            trueColour.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 399, 128));
    const Picture picture(trueColour);
    QVERIFY(ScreenFileService::install(Screen::Startup, picture));
    ScreenFileService::restore({Picture(), picture, Picture()}, [] { return false; });

    for (const QString& written : {files.live(Screen::Startup), files.backup(Screen::Wait)}) {
        const QByteArray data = TestEnvironment::readFile(written);
        QCOMPARE(data.size(), 129078);
        QCOMPARE(data.at(28), char(8)); // biBitCount
        QCOMPARE(PictureFile::decode(data).picture.image().colorCount(), 256);
    }
}

// A picture of any other size than 320 x 400 is no screen: neither a live screen nor
// a rebuilt backup is written from it, and the failure names the size.
void TestScreenFiles::onlyScreenSizedPicturesAreWritten_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("one row too many") << QSize(320, 401);
    QTest::newRow("640 x 480") << QSize(640, 480);
    QTest::newRow("turned on its side") << QSize(400, 320);
}

void TestScreenFiles::onlyScreenSizedPicturesAreWritten() {
    QFETCH(QSize, size);
    const ScreenFolders files = folders(false);
    TestEnvironment::writeFile(files.live(Screen::Startup), liveBmp(Screen::Startup));
    const Picture picture(Fixtures::screenImage(SlotSeed, size));
    const QString reason = QStringLiteral("The picture is %1 x %2 pixels; a screen is 320 x 400")
                               .arg(size.width())
                               .arg(size.height());

    const FileResult installed = ScreenFileService::install(Screen::Startup, picture);
    QCOMPARE(installed.reason(), reason);
    QCOMPARE(TestEnvironment::readFile(files.live(Screen::Startup)), liveBmp(Screen::Startup));
    QVERIFY(!QFile::exists(files.backup(Screen::Startup)));

    const RestoreOutcome outcome = ScreenFileService::restore({Picture(), picture, Picture()}, {});
    QCOMPARE(failedFiles(outcome), QStringList{ScreenFiles::backup(Screen::Wait)});
    QCOMPARE(outcome.failures.at(0).reason, reason);
    QVERIFY(!QFile::exists(files.backup(Screen::Wait)));
}

// ---------------------------------------------------------------- restore

// All three backups exist: each is copied byte for byte over its live screen,
// whatever the slots hold; nothing is asked and the backups stay as they are.
void TestScreenFiles::copyBranch_data() {
    QTest::addColumn<bool>("windowsOnD");
    QTest::addColumn<bool>("startupDeleted");
    QTest::addColumn<int>("readOnly"); // a read-only live screen, -1 none
    QTest::newRow("slots hold other pictures") << false << false << -1;
    QTest::newRow("startup screen deleted") << false << true << -1;
    QTest::newRow("Windows on drive D:") << true << false << -1;
    QTest::newRow("read-only wait screen") << false << false << indexOf(Screen::Wait);
}

void TestScreenFiles::copyBranch() {
    QFETCH(bool, windowsOnD);
    QFETCH(bool, startupDeleted);
    QFETCH(int, readOnly);
    const ScreenFolders files = folders(windowsOnD);
    writeLiveScreens(files);
    for (const Screen screen : ScreenFileService::Screens)
        TestEnvironment::writeFile(files.backup(screen), backupBmp(screen));
    if (startupDeleted)
        QFile::remove(files.live(Screen::Startup));
    if (readOnly >= 0)
        makeReadOnly(files.live(Screen(readOnly)));
    Question question;

    const RestoreOutcome outcome = ScreenFileService::restore(slotPictures(), question.callback());

    QVERIFY(outcome.fromBackups);
    QCOMPARE(question.asked, 0);
    for (const Screen screen : ScreenFileService::Screens) {
        QCOMPARE(TestEnvironment::readFile(files.backup(screen)), backupBmp(screen));
        const bool skipped = indexOf(screen) == readOnly;
        QCOMPARE(TestEnvironment::readFile(files.live(screen)),
                 skipped ? liveBmp(screen) : backupBmp(screen));
    }
    if (readOnly >= 0) {
        QCOMPARE(outcome.failures.size(), 1);
        QCOMPARE(outcome.failures.at(0).file, ScreenFiles::live(Screen(readOnly)));
        QCOMPARE(outcome.failures.at(0).reason, FileReason::ReadOnly);
    } else {
        QVERIFY(outcome.failures.isEmpty());
    }
    if (windowsOnD)
        QCOMPARE(QDir(m_env->onDriveC(QStringLiteral("WINDOWS"))).entryList(QDir::Files), QStringList());
}

// At least one backup is missing: only the missing ones are written from the
// slots (a saved original is never replaced, an empty slot writes nothing), then
// every backup there is is copied over its live screen.
void TestScreenFiles::rebuildBranch_data() {
    QTest::addColumn<QList<bool>>("backups"); // which backups exist beforehand
    QTest::addColumn<int>("emptySlot");       // -1 none
    QTest::addColumn<bool>("windowsOnD");
    QTest::newRow("no backups") << QList<bool>{false, false, false} << -1 << false;
    QTest::newRow("startup backup missing") << QList<bool>{false, true, true} << -1 << false;
    QTest::newRow("wait backup missing") << QList<bool>{true, false, true} << -1 << false;
    QTest::newRow("shutdown backup missing") << QList<bool>{true, true, false} << -1 << false;
    QTest::newRow("no backups, Windows on drive D:") << QList<bool>{false, false, false} << -1 << true;
    QTest::newRow("no backups, wait slot empty")
        << QList<bool>{false, false, false} << indexOf(Screen::Wait) << false;
}

void TestScreenFiles::rebuildBranch() {
    QFETCH(QList<bool>, backups);
    QFETCH(int, emptySlot);
    QFETCH(bool, windowsOnD);
    const ScreenFolders files = folders(windowsOnD);
    writeLiveScreens(files);
    for (const Screen screen : ScreenFileService::Screens) {
        if (backups.at(indexOf(screen)))
            TestEnvironment::writeFile(files.backup(screen), backupBmp(screen));
    }
    ScreenFileService::SlotPictures slots = slotPictures();
    if (emptySlot >= 0)
        slots[emptySlot] = Picture();
    Question question; // answers No: the startup screen is kept and saved

    const RestoreOutcome outcome = ScreenFileService::restore(slots, question.callback());

    QVERIFY(!outcome.fromBackups);
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(failedFiles(outcome).join(u' ')));
    QCOMPARE(question.asked, backups.at(0) ? 0 : 1);
    QVERIFY(!outcome.startupScreenRemoved);
    for (const Screen screen : ScreenFileService::Screens) {
        const int i = indexOf(screen);
        if (i == emptySlot) {
            QVERIFY(!QFile::exists(files.backup(screen)));
            QCOMPARE(TestEnvironment::readFile(files.live(screen)), liveBmp(screen));
            continue;
        }
        const QByteArray backup = backups.at(i) ? backupBmp(screen) : slotBmp(screen);
        QCOMPARE(TestEnvironment::readFile(files.backup(screen)), backup);
        QCOMPARE(TestEnvironment::readFile(files.live(screen)), backup);
    }
    if (windowsOnD)
        QCOMPARE(QDir(m_env->onDriveC(QStringLiteral("WINDOWS"))).entryList(QDir::Files), QStringList());
}

// The startup screen has no backup, but C:\LOGO.SYS exists: a plain installation
// had none, so the user is asked whether to remove it and bring back Windows' own
// logo.
void TestScreenFiles::plainInstallation_data() {
    QTest::addColumn<bool>("logoSysExists");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("liveAfter");
    QTest::addColumn<QByteArray>("backupAfter"); // empty: no backup
    const QByteArray installed = liveBmp(Screen::Startup);
    const QByteArray slot = slotBmp(Screen::Startup);
    QTest::newRow("Yes removes it") << true << false << true << 1 << true << QByteArray() << QByteArray();
    QTest::newRow("No saves it") << true << false << false << 1 << false << slot << slot;
    QTest::newRow("Yes, but it is read-only")
        << true << true << true << 1 << false << installed << QByteArray();
    QTest::newRow("no LOGO.SYS: nothing asked") << false << false << true << 0 << false << slot << slot;
}

void TestScreenFiles::plainInstallation() {
    QFETCH(bool, logoSysExists);
    QFETCH(bool, readOnly);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(bool, removed);
    QFETCH(QByteArray, liveAfter);
    QFETCH(QByteArray, backupAfter);
    const ScreenFolders files = folders(false);
    writeLiveScreens(files);
    if (!logoSysExists)
        QFile::remove(files.live(Screen::Startup));
    if (readOnly)
        makeReadOnly(files.live(Screen::Startup));
    for (const Screen screen : {Screen::Wait, Screen::Shutdown})
        TestEnvironment::writeFile(files.backup(screen), backupBmp(screen));
    Question question;
    question.answer = answer;

    const RestoreOutcome outcome = ScreenFileService::restore(slotPictures(), question.callback());

    QCOMPARE(question.asked, asked);
    QCOMPARE(outcome.startupScreenRemoved, removed);
    QCOMPARE(TestEnvironment::readFile(files.live(Screen::Startup)), liveAfter);
    QCOMPARE(QFile::exists(files.live(Screen::Startup)), !liveAfter.isEmpty());
    QCOMPARE(TestEnvironment::readFile(files.backup(Screen::Startup)), backupAfter);
    QCOMPARE(QFile::exists(files.backup(Screen::Startup)), !backupAfter.isEmpty());
    QCOMPARE(failedFiles(outcome),
             readOnly ? QStringList{ScreenFiles::live(Screen::Startup)} : QStringList());
    // The other two screens are restored from their saved originals either way.
    for (const Screen screen : {Screen::Wait, Screen::Shutdown})
        QCOMPARE(TestEnvironment::readFile(files.live(screen)), backupBmp(screen));
}

// A disk that fills up while a backup is written leaves no half backup behind:
// the failure is reported and its live screen is not touched.
void TestScreenFiles::failedBackupWriteLeavesNoHalfFile() {
    const ScreenFolders files = folders(false);
    writeLiveScreens(files);
    const auto before = TestEnvironment::snapshot(m_env->driveC());
    RestoreOutcome outcome;
    {
        const FileSizeLimit diskFull(50000);
        outcome = ScreenFileService::restore(slotPictures(), [] { return false; });
    }
    QCOMPARE(failedFiles(outcome),
             QStringList({ScreenFiles::backup(Screen::Startup), ScreenFiles::backup(Screen::Wait),
                          ScreenFiles::backup(Screen::Shutdown)}));
    for (const ScreenFileFailure& failure : outcome.failures)
        QVERIFY2(!failure.reason.isEmpty(), qPrintable(failure.file));
    QCOMPARE(TestEnvironment::snapshot(m_env->driveC()), before);
}

// C:\WINDOWS can be entered but not listed (a FUSE or network file system that fails
// listings, or mode 0311). A saved original found by its exact name is kept; where
// a backup cannot be told from no backup, none is written and the live screen is
// not replaced.
void TestScreenFiles::unlistableWindowsFolder_data() {
    QTest::addColumn<QString>("backupName"); // empty: no backup
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("liveAfter"); // "live", "slot" or "backup"
    QTest::newRow("first run keeps a saved original") << "AltesLogow.sys"
                                                      << "back up" << true << "live";
    QTest::newRow("first run keeps one spelled in another case") << "alteslogow.sys"
                                                                 << "back up" << true << "live";
    QTest::newRow("install replaces nothing without a known backup") << ""
                                                                     << "install" << false << "live";
    QTest::newRow("install after a saved original") << "AltesLogow.sys"
                                                    << "install" << true << "slot";
    QTest::newRow("restore keeps a saved original") << "AltesLogow.sys"
                                                    << "restore" << true << "backup";
}

void TestScreenFiles::unlistableWindowsFolder() {
    RUN_AS_ORDINARY_USER();
    QFETCH(QString, backupName);
    QFETCH(QString, action);
    QFETCH(bool, succeeds);
    QFETCH(QString, liveAfter);
    const ScreenFolders files = folders(false);
    TestEnvironment::writeFile(files.live(Screen::Wait), liveBmp(Screen::Wait));
    const QString backup = files.windowsFolder + u'/' + backupName;
    if (!backupName.isEmpty())
        TestEnvironment::writeFile(backup, backupBmp(Screen::Wait));
    const auto entriesBefore = QDir(files.windowsFolder).entryList(QDir::Files);

    FileResult result = FileResult::success();
    {
        const UnlistableFolder windows(files.windowsFolder);
        if (action == QLatin1String("back up"))
            result = ScreenFileService::backUp(Screen::Wait);
        else if (action == QLatin1String("install"))
            result = ScreenFileService::install(Screen::Wait, Picture(Fixtures::screenImage(SlotSeed)));
        else
            ScreenFileService::restore(slotPictures(), [] { return false; });
    }

    QVERIFY2(result.ok() == succeeds, qPrintable(result.reason()));
    if (!succeeds)
        QVERIFY2(result.reason().contains(QStringLiteral("C:\\WINDOWS\\AltesLogow.sys")),
                 qPrintable(result.reason()));
    if (!backupName.isEmpty())
        QCOMPARE(TestEnvironment::readFile(backup), backupBmp(Screen::Wait));
    const QByteArray live = liveAfter == QLatin1String("live")   ? liveBmp(Screen::Wait)
                            : liveAfter == QLatin1String("slot") ? Fixtures::screenBmp(SlotSeed)
                                                                 : backupBmp(Screen::Wait);
    QCOMPARE(TestEnvironment::readFile(files.live(Screen::Wait)), live);
    // No twin of a backup in another case, and no backup made where none was known.
    QStringList waitEntries = QDir(files.windowsFolder).entryList(QDir::Files);
    waitEntries.removeIf(
        [](const QString& name) { return name.contains(QStringLiteral("logos"), Qt::CaseInsensitive); });
    QCOMPARE(waitEntries, entriesBefore);
}

QTEST_MAIN(TestScreenFiles)
#include "tst_screenfiles.moc"
