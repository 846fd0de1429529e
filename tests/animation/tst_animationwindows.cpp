/*
 * Drives the picture viewer, the full-screen boot preview and the animation window through the
 * main window, checking what they show and what a save writes. The helpers build 8-bit screens
 * whose clrImportant marks the first animated palette entry, plus a 24-bit photo. chooseBand sets
 * the animation window to a moving bar, and SaveAnswerer polls for the "Will it show?" window and
 * answers it. Each test gets a fresh TestEnvironment with drive Z: mapped to the host root, and
 * scripted message boxes. cleanup deletes the singleton windows before the environment is reset.
 */
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "animation/frmAnimation.h"
#include "animation/frmBootPreview.h"
#include "app/Globals.h"
#include "app/ProgramSettings.h"
#include "bootcheck/BootCheck.h"
#include "bootcheck/BootCheckPanel.h"
#include "bootcheck/ScreenFileForm.h"
#include "bootcheck/frmBootCheck.h"
#include "images/PaletteAnimation.h"
#include "images/frmFullSize.h"
#include "install/ScreenFileService.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/PictureFile.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Encodes the image as an 8-bit bitmap carrying the given clrImportant and decodes it again, so
// the Picture holds that value just as a file read from disk would.
Picture screenWith(quint32 clrImportant, const QImage& image = Fixtures::screenImage(5)) {
    return PictureFile::decode(BmpWriter::encode(image, 8, clrImportant)).picture;
}

// The photo fixture as a 24-bit bitmap with clrImportant 0, so nothing in it animates; it goes
// through encode and decode like a loaded file.
Picture photo() {
    return PictureFile::decode(BmpWriter::encode(Fixtures::photoImage(), 24, 0)).picture;
}

// The rows of an image that differ between two frames.
QList<int> changedRows(const QImage& a, const QImage& b) {
    QList<int> rows;
    // Both frames go to RGB32 first, so indexed frames compare by the colours they show rather
    // than by their palette indices.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    // Each row is cut out as a one-pixel-high image and compared whole; the height is taken from
    // a, so b must be at least as tall.
    for (int y = 0; y < first.height(); ++y)
        if (first.copy(0, y, first.width(), 1) != second.copy(0, y, second.width(), 1))
            rows << y;
    return rows;
}

// Consecutive rows starting at first: rowsFrom(380, 20) yields 380 through 399, the rows of the
// band that chooseBand sets.
QList<int> rowsFrom(int first, int count) {
    QList<int> rows;
    for (int y = first; y < first + count; ++y)
        rows << y;
    return rows;
}

// Sets the animation window to a moving bar at the bottom, from entry 236.
void chooseBand(frmAnimation& window) {
    // Animation is switched on first, because while it is off the band option is disabled. From
    // entry 236 through 255 the band cycles 20 colours, over rows 380 to 399.
    window.chkAnimate->setChecked(true);
    window.spnFirst->setValue(236);
    window.optBand->setChecked(true);
    window.cboBand->setCurrentIndex(0);
    window.spnTop->setValue(380);
    window.spnHeight->setValue(20);
}

// Answers the windows a save opens: the hint with OK, and the window "Will it
// show?" by noting what it says, pressing its button for the startup screen where
// asked, and then OK.
class SaveAnswerer : public QObject {
public:
    // The timer fires every 5 ms for the object's whole life. It must therefore exist before the
    // click that opens the modal windows, whose event loop keeps the timer running.
    explicit SaveAnswerer(bool turnLogoOn) : m_turnLogoOn(turnLogoOn) {
        connect(&m_poll, &QTimer::timeout, this, &SaveAnswerer::poll);
        m_poll.start(5);
    }

    QStringList checksShown; // the panel's description, each time the window came up
    // Whether the startup-screen button was visible the last time the check window came up.
    bool buttonShown = false;

private:
    void poll() {
        // Only a frmBootCheck is handled; on any other modal widget, or none, the tick does
        // nothing.
        QWidget* modal = QApplication::activeModalWidget();
        auto* check = qobject_cast<frmBootCheck*>(modal);
        if (!check)
            return;
        checksShown << check->Panel1->accessibleDescription();
        // isVisibleTo(check) asks whether the panel's own layout shows the button, whether or not
        // the window itself is mapped yet.
        buttonShown = check->Panel1->cmdLogoOn->isVisibleTo(check);
        // The startup-screen button is pressed before OK, so its effect comes first and the window
        // then closes.
        if (m_turnLogoOn && buttonShown)
            QTest::mouseClick(check->Panel1->cmdLogoOn, Qt::LeftButton);
        QTest::mouseClick(check->Command1, Qt::LeftButton);
    }

    bool m_turnLogoOn;
    QTimer m_poll;
};

} // namespace

class TestAnimationWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void bootPreviewFromTheViewer_data();
    void bootPreviewFromTheViewer();
    void bootPreviewOfAStillPicture();
    void animationWindowFromTheViewer();
    void animationWindowPlaysAsItIsSet();
    void savingMakesANewScreenAndImportsIt();
    void photoWithABandInstallsAndAnimates_data();
    void photoWithABandInstallsAndAnimates();
    void slotsSayWhetherTheyAnimate_data();
    void slotsSayWhetherTheyAnimate();
    void afterASaveTheCheckShows_data();
    void afterASaveTheCheckShows();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestAnimationWindows::init() {
    m_env = std::make_unique<TestEnvironment>();
    // As the program's first start maps it: the host's own files are drive Z:.
    m_env->mapDrive(u'z', QStringLiteral("/"));
    // The scripted dialogs take their answers from the queued answers list and record each box
    // shown in boxes, which the tests read afterwards.
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestAnimationWindows::cleanup() {
    // The preview, animation window and viewer are singletons reached through instance(). Deleting
    // them here keeps one test's window out of the next, and it happens while the environment
    // still exists.
    delete frmBootPreview::instance();
    delete frmAnimation::instance();
    delete frmFullSize::instance();
    m_dialogs.reset();
    // The current folder is moved out of the environment's tree before m_env is reset.
    QDir::setCurrent(QDir::tempPath());
    m_env.reset();
}

// F11 in the viewer shows its picture full screen, stretched to 4:3 and centred,
// its palette rotating one step per 55 ms; any key or click ends it.
void TestAnimationWindows::bootPreviewFromTheViewer_data() {
    // Both rows end the preview the same way apart from the input, so each ending is checked
    // separately.
    QTest::addColumn<bool>("byClick");
    QTest::newRow("ended by a key") << false;
    QTest::newRow("ended by a click") << true;
}

void TestAnimationWindows::bootPreviewFromTheViewer() {
    QFETCH(bool, byClick);
    MainWindowRun run(*m_env, true);
    frmFullSize& viewer = frmFullSize::load(&run.window());
    // Entry 236 onward animates, so each frame rotates the last 20 palette entries.
    const Picture picture = screenWith(236);
    viewer.setPicture(picture);
    viewer.showViewer();
    viewer.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &viewer);
    // F11 works only once the viewer is the active window, hence the QTRY_COMPARE above.
    QTest::keyClick(&viewer, Qt::Key_F11);

    frmBootPreview* preview = frmBootPreview::instance();
    QVERIFY(preview);
    QVERIFY(preview->isFullScreen());
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect area = preview->pictureArea();
    // The area keeps exactly 4:3 (width times 3 equals height times 4), fills the window in one
    // dimension and is centred in the other.
    QCOMPARE(area.width() * 3, area.height() * 4);
    QVERIFY(area.width() == preview->width() || area.height() == preview->height());
    QCOMPARE(area.center(), preview->rect().center());

    auto* animation = preview->findChild<PaletteAnimation*>();
    QVERIFY(animation);
    QCOMPARE(animation->isRunning(), true);
    QSignalSpy steps(animation, &PaletteAnimation::frameChanged);
    QTRY_VERIFY(steps.count() >= 3);
    // The expected palette is the picture's colour table stepped once for each frameChanged signal
    // counted, from entry 236.
    QList<QRgb> palette = picture.image().colorTable();
    for (int i = 0; i < steps.count(); ++i)
        palette = PaletteAnimation::step(palette, 236);
    QCOMPARE(preview->frame().colorTable(), palette);

    // The QPointer tracks the widget itself: instance() is cleared at once, but the window is gone
    // only later, hence the QTRY_VERIFY.
    QPointer<frmBootPreview> open(preview);
    if (byClick)
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    else
        QTest::keyClick(preview, Qt::Key_A);
    QVERIFY(!frmBootPreview::instance());
    QTRY_VERIFY(!open);
    // Ending the preview leaves the viewer open.
    QVERIFY(frmFullSize::instance());
}

// A true-colour picture shows as the install writes it, quantised, and still.
void TestAnimationWindows::bootPreviewOfAStillPicture() {
    // The viewer is loaded without a main window; the menu action alone opens the preview.
    frmFullSize& viewer = frmFullSize::load(nullptr);
    viewer.setPicture(photo());
    viewer.umBootPreview->trigger();
    frmBootPreview* preview = frmBootPreview::instance();
    QVERIFY(preview);
    // A true-colour picture is quantised to 8-bit indices, as the install writes it.
    QCOMPARE(preview->frame().format(), QImage::Format_Indexed8);
    QVERIFY(!preview->findChild<PaletteAnimation*>()->isRunning());
    // The area depends only on the size. For 1920 x 1080 the height limits it: the width is 1080 *
    // 4 / 3 = 1440, offset (1920 - 1440) / 2 = 240. For 1024 x 1280 the width limits it: the
    // height is 768, offset (1280 - 768) / 2 = 256.
    QCOMPARE(frmBootPreview::pictureArea(QSize(1920, 1080)), QRect(240, 0, 1440, 1080));
    QCOMPARE(frmBootPreview::pictureArea(QSize(1024, 1280)), QRect(0, 256, 1024, 768));
}

// Ctrl+E in the viewer opens the animation window on its picture, starting from
// the picture's own animation.
void TestAnimationWindows::animationWindowFromTheViewer() {
    MainWindowRun run(*m_env, true);
    frmFullSize& viewer = frmFullSize::load(&run.window());
    viewer.setPicture(screenWith(240));
    viewer.showViewer();
    viewer.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &viewer);
    QTest::keyClick(&viewer, Qt::Key_E, Qt::ControlModifier);
    frmAnimation* window = frmAnimation::instance();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->chkAnimate->isChecked());
    QCOMPARE(window->spnFirst->value(), 240);
    QVERIFY(window->optPalette->isChecked());
    // The window starts from the picture's own clrImportant, 240, and its result keeps the
    // picture's pixels unchanged.
    QCOMPARE(window->result().clrImportant(), std::optional<quint32>(240));
    QCOMPARE(window->result().image(), screenWith(240).image());

    // Without a picture there is nothing to preview or animate.
    viewer.setPicture(Picture());
    QVERIFY(!viewer.umBootPreview->isEnabled());
    QVERIFY(!viewer.umAnimation->isEnabled());
}

// The picture plays as it is set: the first entry, a band, none.
void TestAnimationWindows::animationWindowPlaysAsItIsSet() {
    MainWindowRun run(*m_env);
    frmAnimation& window = frmAnimation::open(run.window(), photo());
    QVERIFY(!window.chkAnimate->isChecked());
    QVERIFY(!window.optBand->isEnabled());
    // The photo's clrImportant 0 means no animation, so the checkbox starts off and the band is
    // disabled.
    QCOMPARE(window.result().clrImportant(), std::optional<quint32>(0));
    auto* animation = window.findChild<PaletteAnimation*>();
    QVERIFY(!animation->isRunning());

    chooseBand(window);
    // The result is polled with QTRY, so it need not follow the controls at once. 236 is the value
    // chooseBand put into spnFirst.
    QTRY_COMPARE(window.result().clrImportant(), std::optional<quint32>(236));
    QVERIFY(window.spnTop->isEnabled());
    QVERIFY(!window.cmdLayer->isEnabled());
    QVERIFY(animation->isRunning());
    // copy() detaches the snapshot, so a later frame cannot show through the implicitly shared
    // image.
    const QImage before = window.frame().copy();
    QTRY_VERIFY(window.frame() != before);
    // Only the band's rows change, from the top of 380 for the height of 20.
    QCOMPARE(changedRows(before, window.frame()), rowsFrom(380, 20));
    // 236 to 255 inclusive is 20 entries, matching the 20 colours reported.
    QVERIFY(window.lblInfo->text().contains(QStringLiteral("Entries 236 to 255 (20 colours) animate")));

    // Without animation the band goes too.
    window.chkAnimate->setChecked(false);
    // Turning animation off returns the choice to the palette option, and clrImportant back to 0.
    QVERIFY(window.optPalette->isChecked());
    QTRY_COMPARE(window.result().clrImportant(), std::optional<quint32>(0));
    QVERIFY(!animation->isRunning());
}

// "Save as new screen" writes a new bitmap in the boot's one form into the data
// folder, under a name no file has yet, and imports it; the picture it came from
// stays as it was.
void TestAnimationWindows::savingMakesANewScreenAndImportsIt() {
    const QString userFile = m_env->onDriveC(QStringLiteral("pictures/photo.bmp"));
    // The user's own file is written to drive C and its bytes are kept, so the end of the test can
    // prove the save left it alone.
    const QByteArray userBytes = BmpWriter::encode(Fixtures::photoImage(), 24, 0);
    TestEnvironment::writeFile(userFile, userBytes);
    MainWindowRun run(*m_env);
    frmMain& main = run.window();
    const PictureLoad loaded = DosFileSystem::loadPicture(QStringLiteral("C:\\pictures\\photo.bmp"));
    QVERIFY(loaded.ok());
    frmAnimation& window = frmAnimation::open(main, loaded.picture);
    chooseBand(window);

    const QString dataDir = m_env->root() + QStringLiteral("/data/vanu-logo-manager/");
    // Two saves in a row. The first takes "Animated screen.bmp"; the second finds that name taken
    // and gets "Animated screen 2.bmp".
    for (const QString& name :
         {QStringLiteral("Animated screen.bmp"), QStringLiteral("Animated screen 2.bmp")}) {
        window.cmdSave->click();
        // No message box may come up; if one does, its text becomes the failure message.
        QVERIFY2(m_dialogs->boxes.isEmpty(), qPrintable(m_dialogs->boxes.value(0).text));
        const QByteArray saved = TestEnvironment::readFile(dataDir + name);
        QCOMPARE(ScreenFileForm::problems(saved), QStringList());
        QCOMPARE(ScreenFileForm::firstAnimatedEntry(saved), std::optional<int>(236));
        // The data folder is reached through drive Z:, which is mapped to the host root, so its
        // DOS path is Z: plus the host path with backslashes. It is compared upper-case.
        const QString dosPath = QStringLiteral("Z:") + QString(dataDir + name).replace(u'/', u'\\');
        QCOMPARE(CurrentImagePath.toUpper(), dosPath.toUpper());
        // The imported screen is the last node of the tree, named by its path.
        QCOMPARE(main.TV1->nodeText(main.TV1->nodeCount()), CurrentImagePath);
        QCOMPARE(main.CurrentPicture->picture().clrImportant(), std::optional<quint32>(236));
        QVERIFY(window.lblStatus->text().startsWith(QStringLiteral("Saved as ") + CurrentImagePath));
    }
    QCOMPARE(TestEnvironment::readFile(userFile), userBytes);
}

// A 24-bit photo with a band, saved and put into the startup slot, is installed in
// the boot's one form, will show animated, and animates in the viewer: only the
// band's rows change.
void TestAnimationWindows::photoWithABandInstallsAndAnimates_data() {
    QTest::addColumn<DriveKind>("driveKind");
    // One row for each kind of disk image, so the install is checked on every drive form.
    for (const DriveKind kind : DiskImages::Kinds)
        driveRow(kind, "photo and moving bar");
}

void TestAnimationWindows::photoWithABandInstallsAndAnimates() {
    QFETCH(DriveKind, driveKind);
    VLM_PREPARE_DRIVE(drive, *m_env, driveKind);
    MainWindowRun run(*m_env);
    frmMain& main = run.window();
    frmAnimation& window = frmAnimation::open(main, photo());
    chooseBand(window);
    window.cmdSave->click();
    // The screen just imported into the preview slot is copied into the startup slot and installed
    // from there.
    main.Startlogo->setPicture(main.CurrentPicture->picture());
    QVERIFY(ScreenFileService::install(Screen::Startup, main.Startlogo->picture()));

    // The installed file is read with a limit of 1 MiB (1 << 20), well above its expected size.
    const QByteArray installed = DosFileSystem::readFile(QStringLiteral("C:\\LOGO.SYS"), 1 << 20).data;
    // The size is checked before the form, so a file of the wrong length fails here first.
    QCOMPARE(installed.size(), 129078);
    QCOMPARE(ScreenFileForm::problems(installed), QStringList());
    QCOMPARE(ScreenFileForm::firstAnimatedEntry(installed), std::optional<int>(236));
    QCOMPARE(
        BootCheck::check().screens[0].text,
        QStringLiteral("Startup screen: shows C:\\LOGO.SYS, animated (palette entries 236 to 255 cycle)."));

    frmFullSize& viewer = frmFullSize::load(&main);
    viewer.setPicture(DosFileSystem::loadPicture(QStringLiteral("C:\\LOGO.SYS")).picture);
    // This snapshot is taken before showViewer, which starts the animation.
    const QImage before = viewer.Image1->pixmap().toImage();
    viewer.showViewer();
    QTRY_VERIFY(viewer.Image1->pixmap().toImage() != before);
    // In the viewer, just as in the animation window, only rows 380 to 399 change.
    QCOMPARE(changedRows(before, viewer.Image1->pixmap().toImage()), rowsFrom(380, 20));
}

// The tip of a slot, and what a screen reader says of it, add whether its screen
// animates after the design's text; Windows animates only the startup screen.
void TestAnimationWindows::slotsSayWhetherTheyAnimate_data() {
    QTest::addColumn<QString>("slot");
    // This column holds the TipIndex value that selects the tip for the slot under test.
    QTest::addColumn<int>("tip");
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QString>("tipText");
    QTest::addColumn<QString>("description");
    const QString holds = QStringLiteral("Holds a picture of 320 x 400 pixels");
    const QString startupTip = QStringLiteral("Your startup action screen[C:\\LOGO.SYS]");
    const QString waitTip = QStringLiteral("Your wait action screen[C:\\WINDOWS\\LOGOW.SYS]");
    QTest::newRow("startup, animated")
        << "Startlogo" << 3 << screenWith(236) << startupTip + " (animated)"
        << holds + "; animated: its palette entries 236 to 255 cycle while Windows "
                   "starts";
    QTest::newRow("startup, still") << "Startlogo" << 3 << screenWith(0) << startupTip << holds;
    // A wait screen with clrImportant 10 still reports itself as still, since only the startup
    // screen animates.
    QTest::newRow("wait, with an animation")
        << "WaitForShutdown" << 4 << screenWith(10) << waitTip + " (still: only the startup screen animates)"
        << holds + "; it stays still here: only the startup screen animates";
    QTest::newRow("shutdown, empty") << "Shutdown" << 5 << Picture()
                                     << QStringLiteral("Your shutdown action screen[C:\\WINDOWS\\LOGOS.SYS]")
                                     << QStringLiteral("Empty");
    // The preview slot states its cycle range, 200 to 255, conditionally: it animates only as the
    // startup screen.
    QTest::newRow("preview, animated")
        << "CurrentPicture" << 6 << screenWith(200) << QStringLiteral("CurrentImage[]")
        << holds + "; its palette entries 200 to 255 cycle when it is the startup screen";
}

void TestAnimationWindows::slotsSayWhetherTheyAnimate() {
    QFETCH(QString, slot);
    QFETCH(int, tip);
    QFETCH(Picture, picture);
    QFETCH(QString, tipText);
    QFETCH(QString, description);
    MainWindowRun run(*m_env);
    frmMain& main = run.window();
    auto* control = main.findChild<PictureControl*>(slot);
    QVERIFY(control);
    control->setPicture(picture);
    // TipIndex is a global that ShowTipsOnBar reads to choose which tip goes to the status bar.
    TipIndex = qint16(tip);
    main.ShowTipsOnBar();
    QCOMPARE(main.StatusBar1->currentMessage(), tipText);
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description), description);
}

// After a save, the window "Will it show?" comes up where a screen will not show,
// and offers to turn the startup screen back on where Logo=0 hides it; MSDOS.SYS
// changes only when the user agrees.
void TestAnimationWindows::afterASaveTheCheckShows_data() {
    QTest::addColumn<QByteArray>("msdosSys");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QByteArray>("afterwards");
    const QByteArray logoOff = "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=0\r\n";
    const QByteArray logoOn = "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n";
    QTest::newRow("Logo=0, the user agrees") << logoOff << MsgAnswer::Yes << true << logoOn;
    QTest::newRow("Logo=0, the user declines") << logoOff << MsgAnswer::No << true << logoOff;
    QTest::newRow("nothing in the way") << logoOn << MsgAnswer::Yes << false << logoOn;
}

void TestAnimationWindows::afterASaveTheCheckShows() {
    QFETCH(QByteArray, msdosSys);
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, shown);
    QFETCH(QByteArray, afterwards);
    const QString msdosSysFile = m_env->onDriveC(QStringLiteral("MSDOS.SYS"));
    TestEnvironment::writeFile(msdosSysFile, msdosSys);
    // MSDOS.SYS is made read-only for everyone. The agreeing row still expects Logo=1 afterwards,
    // so the change has to be written despite the read-only flag.
    QFile::setPermissions(msdosSysFile,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ProgramSettings::turnHintOff();
    MainWindowRun run(*m_env);
    frmMain& main = run.window();
    main.Startlogo->setPicture(screenWith(236));
    // This answer goes to the message box asking to change the line to Logo=1.
    m_dialogs->answers << answer;
    // With true, the answerer presses the startup-screen button whenever it is visible, which
    // leads to that message box.
    SaveAnswerer answerer(true);
    // UnsavedChanges gives Command1 something to save, so the save and its check window come
    // before the run ends.
    UnsavedChanges = true;
    main.Command1->click();

    // The run must end exactly once, whatever the answer.
    QCOMPARE(run.ends(), 1);
    QCOMPARE(TestEnvironment::readFile(msdosSysFile), afterwards);
    QCOMPARE(answerer.checksShown.size(), shown ? 1 : 0);
    if (!shown)
        return;
    QVERIFY(answerer.buttonShown);
    // Only the first line of the panel's description is compared; it names the Logo=0 line as the
    // reason.
    QCOMPARE(answerer.checksShown[0].section(u'\n', 0, 0),
             QStringLiteral(
                 "Startup screen: will not show, because Logo=0 in the [Options] of C:\\MSDOS.SYS turns it "
                 "off."));
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QVERIFY(m_dialogs->boxes[0].text.contains(QStringLiteral("Change that line to Logo=1?")));
}

QTEST_MAIN(TestAnimationWindows)
#include "tst_animationwindows.moc"
