/*
 * Drives the main window with real mouse events and timers, and checks its picture controls. It
 * covers which left presses begin a drag, how the drag icon and override cursor change, where a
 * drop copies a picture, what right clicks, double clicks and other buttons do, the status-bar
 * tips and the full-size viewer. init writes two screen files onto drive C: before MainWindowRun
 * starts the window, so Startlogo and WaitForShutdown start with pictures and Shutdown is empty.
 * cleanup tears down in reverse and deletes any viewer left open. The tests also read shared
 * globals such as UnsavedChanges, PopupTarget, TipIndex and CurrentImagePath.
 */
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "images/frmFullSize.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "main_window/PictureHolder.h"
#include "platform/drives/WindowsDir.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// QTest's QWindow overloads take positions relative to the window, so the control's centre is
// mapped into the window's coordinates.
QPoint centreIn(QWidget* window, QWidget* control) {
    return control->mapTo(window, control->rect().center());
}

// Mouse input through the window system, as a real pointer gives it: a pressed
// button keeps sending moves and the release to the control it was pressed on.
struct Pointer {
    // Every event goes to this window's QWindow, and every position is computed against this
    // window.
    frmMain& window;

    QWindow* handle() const { return window.windowHandle(); }
    void press(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(handle(), button, {}, centreIn(&window, control));
    }
    // Two steps, since a move to where the pointer already is is not delivered.
    void moveTo(QWidget* control, QPoint offset = QPoint()) {
        // Moving first to a point one pixel off means the second move always changes position.
        // Calling moveTo twice on the same control therefore still sends a real move.
        QTest::mouseMove(handle(), centreIn(&window, control) + offset + QPoint(1, 1));
        QTest::mouseMove(handle(), centreIn(&window, control) + offset);
    }
    void release(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(handle(), button, {}, centreIn(&window, control));
    }
    void click(QWidget* control, Qt::MouseButton button) {
        press(control, button);
        release(control, button);
    }
    // Presses the left button on one control and moves over another, still pressed.
    void dragOver(QWidget* from, QWidget* to) {
        // The pointer first rests over the source, so the press lands where the pointer already
        // is. The small 3,3 move while still pressed gives the source a move with the button down
        // before the pointer leaves it.
        moveTo(from);
        press(from);
        moveTo(from, QPoint(3, 3));
        moveTo(to);
    }
    void drag(QWidget* from, QWidget* to) {
        dragOver(from, to);
        // One more small move over the target, with the button held, comes before the release, as
        // a real pointer hovers before letting go.
        moveTo(to, QPoint(2, 2));
        release(to);
    }
};

// The tests use this to tell which picture the drag shows: window.Image1's or window.Image2's.
bool isIcon(const PictureControl* control, const PictureHolder* holder) {
    return Fixtures::isSamePicture(control->DragIcon(), holder->picture());
}

} // namespace

class TestSlots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void leftPressBeginsADragOnlyWithAPicture_data();
    void leftPressBeginsADragOnlyWithAPicture();
    void dragIconFollowsTheTargets();
    void dropSharesThePicture();
    void dropOnItselfChangesNothing();
    void dropElsewhereChangesNothing();
    void dropOnlyOnTheWindowOnTop_data();
    void dropOnlyOnTheWindowOnTop();
    void rightClickDuringADragOpensNoPopup();
    void releaseTakenByAPopupEndsTheDrag();
    void otherButtonsDoNothing();
    void rightReleaseSetsThePopupTarget_data();
    void rightReleaseSetsThePopupTarget();
    void doubleClickShowsTheViewer();

    void tipsAppearAfterTheDelay();
    void tipTexts_data();
    void tipTexts();
    void tipFollowsTheCurrentImage();
    void bareWindowStopsTheTip();

    void viewerHasOneInstance();
    void viewerFitsTheScreenAndItsButton_data();
    void viewerFitsTheScreenAndItsButton();

private:
    // The lookup is by object name on each call, so data rows can name controls. It returns null
    // when no PictureControl has that name.
    PictureControl* control(const QString& name) { return m_run->window().findChild<PictureControl*>(name); }

    // cleanup resets these explicitly, in a fixed order: the run first, then the dialogs, then the
    // environment they depend on.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

void TestSlots::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Only two screen files are written, logo.sys in the root and WINDOWS/logow.sys, with fixture
    // indices 1 and 2 so the two pictures differ. No shutdown file exists, which is why Shutdown
    // starts empty.
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("logo.sys")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/logow.sys")), Fixtures::screenBmp(2));
    // The run is made only after the files exist, so the window finds them when it starts.
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
}

void TestSlots::cleanup() {
    // The window goes first, while the environment it reads from still exists.
    m_run.reset();
    // Tests may leave the viewer open, and later tests expect frmFullSize::instance() to be null,
    // so any instance is deleted here.
    if (frmFullSize* viewer = frmFullSize::instance())
        delete viewer;
    // The working directory is moved to the system temp folder before the environment is reset.
    // This way the process does not stay in a folder the environment may have made current.
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

// ---------------------------------------------------------------- drag and drop

void TestSlots::leftPressBeginsADragOnlyWithAPicture_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("drags");
    // Startlogo has a picture from logo.sys, Shutdown has no file behind it, and CurrentPicture
    // stays empty until a tree node is clicked.
    QTest::newRow("slot with a picture") << QStringLiteral("Startlogo") << true;
    QTest::newRow("empty slot") << QStringLiteral("Shutdown") << false;
    QTest::newRow("empty preview") << QStringLiteral("CurrentPicture") << false;
}

void TestSlots::leftPressBeginsADragOnlyWithAPicture() {
    QFETCH(QString, source);
    QFETCH(bool, drags);
    frmMain& window = m_run->window();
    Pointer pointer{window};
    // The flag is false after setup, so the check below shows it was this press that set it.
    QVERIFY(!UnsavedChanges);

    pointer.moveTo(control(source));
    pointer.press(control(source));
    // A drag shows as two things at once: an override cursor is set, and the drag icon is
    // window.Image2's picture. An empty source gets neither.
    QCOMPARE(QApplication::overrideCursor() != nullptr, drags);
    QCOMPARE(isIcon(control(source), window.Image2), drags);
    // Any left press counts as a change, with or without a drag.
    QVERIFY(UnsavedChanges);
    pointer.release(control(source));
    // The release ends any drag and removes the override cursor, whether or not anything was
    // dropped.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Over the source itself the carry icon stays; entering another picture control
// shows the drop icon, leaving it the carry icon again.
void TestSlots::dragIconFollowsTheTargets() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    PictureControl* source = window.Startlogo;
    pointer.moveTo(source);
    pointer.press(source);
    pointer.moveTo(source, QPoint(4, 4));
    QVERIFY(isIcon(source, window.Image2));
    // WaitForShutdown is another picture control, so entering it switches the icon to
    // window.Image1's. A further 5,0 move inside it keeps that icon.
    pointer.moveTo(window.WaitForShutdown);
    QVERIFY(isIcon(source, window.Image1));
    pointer.moveTo(window.WaitForShutdown, QPoint(5, 0));
    QVERIFY(isIcon(source, window.Image1));
    // Moving on to Command1 leaves the picture controls, so the icon goes back to window.Image2's.
    pointer.moveTo(window.Command1);
    QVERIFY(isIcon(source, window.Image2));
    pointer.moveTo(source);
    QVERIFY(isIcon(source, window.Image2));
    pointer.release(source);
}

void TestSlots::dropSharesThePicture() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    // Clicking a node by file name loads that file into CurrentPicture and sets CurrentImagePath,
    // so the preview has a picture to drag.
    window.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));

    pointer.drag(window.CurrentPicture, window.Shutdown);
    QVERIFY(Fixtures::isSamePicture(window.Shutdown->picture(), window.CurrentPicture->picture()));
    // WaitForShutdown holds the picture from WINDOWS/logow.sys, fixture 2, so after this drop
    // Startlogo shows screenImage(2) as well.
    pointer.drag(window.WaitForShutdown, window.Startlogo);
    QVERIFY(Fixtures::isSamePicture(window.Startlogo->picture(), window.WaitForShutdown->picture()));
    QCOMPARE(window.Startlogo->picture().image(), Fixtures::screenImage(2));

    // A drop on the preview changes neither the current image nor its caption.
    pointer.drag(window.Startlogo, window.CurrentPicture);
    QCOMPARE(window.CurrentPicture->picture().image(), Fixtures::screenImage(2));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window.Label4->text(), QStringLiteral("CurrentImage[VanuBoot.bmp]"));

    // Shared pictures do not follow a later change of either control.
    window.TV1_NodeClick(QStringLiteral("VanuShut.bmp"));
    pointer.drag(window.CurrentPicture, window.WaitForShutdown);
    // After VanuShut.bmp is loaded, the preview's new picture, screenImage(102), goes to
    // WaitForShutdown. Startlogo keeps fixture 2, and Shutdown keeps screenImage(100), the
    // VanuBoot.bmp picture it got in the first drop.
    QCOMPARE(window.WaitForShutdown->picture().image(), Fixtures::screenImage(102));
    QCOMPARE(window.Startlogo->picture().image(), Fixtures::screenImage(2));
    QCOMPARE(window.Shutdown->picture().image(), Fixtures::screenImage(100));
}

void TestSlots::dropOnItselfChangesNothing() {
    frmMain& window = m_run->window();
    const Picture before = window.Startlogo->picture();
    Pointer pointer{window};
    // Press and release both fall on Startlogo. The drag ends with the picture unchanged and the
    // cursor restored.
    pointer.drag(window.Startlogo, window.Startlogo);
    QVERIFY(Fixtures::isSamePicture(window.Startlogo->picture(), before));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestSlots::dropElsewhereChangesNothing() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    // The releases over TV1 and Label2 end both drags without copying Startlogo's picture
    // anywhere. WaitForShutdown still holds fixture 2.
    pointer.drag(window.Startlogo, window.TV1);
    pointer.drag(window.Startlogo, window.Label2);
    QVERIFY(window.Shutdown->picture().isEmpty());
    QVERIFY(window.CurrentPicture->picture().isEmpty());
    QCOMPARE(window.WaitForShutdown->picture().image(), Fixtures::screenImage(2));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// A window over a slot hides it from the drag: no drop icon there and no drop.
void TestSlots::dropOnlyOnTheWindowOnTop_data() {
    QTest::addColumn<bool>("covered");
    QTest::newRow("viewer over the slot") << true;
    QTest::newRow("viewer beside the slot") << false;
}

void TestSlots::dropOnlyOnTheWindowOnTop() {
    QFETCH(bool, covered);
    frmMain& window = m_run->window();
    // frmFullSize::load hands back the viewer instance. Once given a picture and shown, it is a
    // top-level window that can lie over the main window.
    frmFullSize& viewer = frmFullSize::load(&window);
    viewer.setPicture(window.WaitForShutdown->picture());
    viewer.showViewer();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const QPoint slotCentre = window.Startlogo->mapToGlobal(window.Startlogo->rect().center());
    // In the covered row, the viewer's top left goes 60 px up and left of the slot centre. In the
    // other row, it goes 20 px right of the main window's frame.
    viewer.move(covered ? slotCentre - QPoint(60, 60) : window.frameGeometry().topRight() + QPoint(20, 0));
    // The window system may apply the move later, so the check waits until the geometry is as
    // wanted.
    QTRY_COMPARE(viewer.geometry().contains(slotCentre), covered);

    Pointer pointer{window};
    // The pointer ends over Startlogo's centre with the left button held; the viewer either covers
    // that point or not.
    pointer.dragOver(window.WaitForShutdown, window.Startlogo);
    // The drop icon, window.Image1's picture, shows only where the slot is not covered.
    QCOMPARE(isIcon(window.WaitForShutdown, window.Image1), !covered);
    pointer.release(window.Startlogo);
    // The picture is copied only onto an uncovered slot. In both rows the cursor is restored
    // afterwards.
    QCOMPARE(Fixtures::isSamePicture(window.Startlogo->picture(), window.WaitForShutdown->picture()),
             !covered);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The drag lasts until the left button is released; the right button does nothing
// meanwhile, so no popup takes the left release away from the drag.
void TestSlots::rightClickDuringADragOpensNoPopup() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.dragOver(window.Startlogo, window.WaitForShutdown);
    // Outside a drag, this right click over a slot would set PopupTarget and pop up OtherPop, as
    // rightReleaseSetsThePopupTarget checks.
    pointer.click(window.WaitForShutdown, Qt::RightButton);
    // Gives any popup time to appear before the checks that none did.
    QTest::qWait(20);
    QVERIFY(!window.OtherPop->isVisible());
    QVERIFY(!window.CP->isVisible());
    // PopupTarget is still 0, the value it has before any right release in these tests.
    QCOMPARE(PopupTarget, qint16(0));
    QVERIFY(frmFullSize::instance() == nullptr);

    // The drag is still live: moving on to Shutdown shows the drop icon, and the left release
    // drops there.
    pointer.moveTo(window.Shutdown);
    QVERIFY(isIcon(window.Startlogo, window.Image1));
    pointer.release(window.Shutdown);
    QVERIFY(Fixtures::isSamePicture(window.Shutdown->picture(), window.Startlogo->picture()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The source's tip works again.
    TipIndex = 0;
    pointer.moveTo(window.Startlogo);
    QCOMPARE(TipIndex, qint16(3));
}

// Should anything else take the left release (a popup, a modal box), the drag ends
// without a drop at the next mouse event that finds the button up.
void TestSlots::releaseTakenByAPopupEndsTheDrag() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.dragOver(window.Startlogo, window.Shutdown);
    // The menu opens outside the window, at its frame's bottom right plus 10,10, so the pointer
    // never touches it. While the menu is visible, it takes the left release.
    window.MP->popup(window.frameGeometry().bottomRight() + QPoint(10, 10));
    QTRY_VERIFY(window.MP->isVisible());
    // This release goes to the popup, so the window never sees the drag end.
    pointer.release(window.Shutdown);
    window.MP->hide();

    TipIndex = 0;
    // This move, with the button up, is the next mouse event the window gets. The drag must end
    // here without a drop.
    pointer.moveTo(window.Startlogo);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(window.Shutdown->picture().isEmpty());
    QCOMPARE(TipIndex, qint16(3));
    // A fresh drag then works as usual, so the aborted one left no state behind.
    pointer.drag(window.Startlogo, window.Shutdown);
    QVERIFY(Fixtures::isSamePicture(window.Shutdown->picture(), window.Startlogo->picture()));
}

void TestSlots::otherButtonsDoNothing() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.moveTo(window.Startlogo);
    // A middle click sets nothing: no change flag, no popup target, no drag cursor, no menu and no
    // viewer.
    pointer.click(window.Startlogo, Qt::MiddleButton);
    QVERIFY(!UnsavedChanges);
    QCOMPARE(PopupTarget, qint16(0));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!window.OtherPop->isVisible());
    QVERIFY(frmFullSize::instance() == nullptr);
}

void TestSlots::rightReleaseSetsThePopupTarget_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("menu");
    // Targets run 1 to 4 in row order. The three slots share OtherPop, while the preview uses CP;
    // both are looked up by name as QMenu children.
    QTest::newRow("startup slot") << QStringLiteral("Startlogo") << 1 << QStringLiteral("OtherPop");
    QTest::newRow("wait slot") << QStringLiteral("WaitForShutdown") << 2 << QStringLiteral("OtherPop");
    QTest::newRow("shutdown slot, empty") << QStringLiteral("Shutdown") << 3 << QStringLiteral("OtherPop");
    QTest::newRow("preview") << QStringLiteral("CurrentPicture") << 4 << QStringLiteral("CP");
}

// The right click sets the target, gives the viewer the picture without showing it,
// and pops up the control's menu, whose "View full size" then shows that picture.
void TestSlots::rightReleaseSetsThePopupTarget() {
    QFETCH(QString, name);
    QFETCH(int, target);
    QFETCH(QString, menu);
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.moveTo(control(name));
    pointer.click(control(name), Qt::RightButton);

    QCOMPARE(PopupTarget, qint16(target));
    // A right click, unlike a left press, does not mark unsaved changes.
    QVERIFY(!UnsavedChanges);
    auto* popup = window.findChild<QMenu*>(menu);
    QTRY_VERIFY(popup->isVisible());
    // The menu is hidden by hand so the test can trigger its action directly.
    popup->hide();
    frmFullSize* viewer = frmFullSize::instance();
    // At this point the viewer exists and holds the control's picture, but it is still hidden.
    QVERIFY(viewer && !viewer->isVisible());
    QVERIFY(Fixtures::isSamePicture(viewer->picture(), control(name)->picture()));

    (menu == QLatin1String("CP") ? window.umOSize : window.umOSize2)->trigger();
    QVERIFY(viewer->isVisible());
    // For the empty Shutdown and CurrentPicture rows, the viewer's label has no pixmap; for the
    // others it has one.
    QCOMPARE(viewer->Image1->pixmap().isNull(), control(name)->picture().isEmpty());
}

// The first press of the double click begins a drag that ends on the same control;
// the double click still opens the viewer.
void TestSlots::doubleClickShowsTheViewer() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.moveTo(window.Startlogo);
    QTest::mouseDClick(pointer.handle(), Qt::LeftButton, {}, centreIn(&window, window.Startlogo));
    // The viewer appears only once the event loop has run, hence the waiting check.
    QTRY_VERIFY(frmFullSize::instance() && frmFullSize::instance()->isVisible());
    QVERIFY(Fixtures::isSamePicture(frmFullSize::instance()->picture(), window.Startlogo->picture()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// ---------------------------------------------------------------- status-bar tips

void TestSlots::tipsAppearAfterTheDelay() {
    frmMain& window = m_run->window();
    // Timer2 stays idle until the pointer rests on a control, so nothing reaches the bar in 600
    // ms.
    QVERIFY(!window.Timer2->isActive());
    QTest::qWait(600);
    QCOMPARE(window.StatusBar1->currentMessage(), QString());

    Pointer pointer{window};
    pointer.moveTo(window.Startlogo);
    // Entering Startlogo starts Timer2. The tip is still absent after 300 ms but must appear
    // within the next second.
    QVERIFY(window.Timer2->isActive());
    QTest::qWait(300);
    QCOMPARE(window.StatusBar1->currentMessage(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusBar1->currentMessage(),
                              QStringLiteral("Your startup action screen[C:\\LOGO.SYS]"), 1000);
    QCOMPARE(TipIndex, qint16(3));
}

void TestSlots::tipTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    const QString windowsDir = QStringLiteral("C:\\WIN95");
    QTest::newRow("Save and exit") << QStringLiteral("Command1")
                                   << QStringLiteral("This will save all changes and exit the program");
    QTest::newRow("Exit") << QStringLiteral("Command2")
                          << QStringLiteral("This will exit the program without saving your changes");
    // Slot tips give the DOS path of the slot's file. The wait and shutdown paths follow the
    // WinDir that tipTexts writes into MSDOS.SYS.
    QTest::newRow("startup slot") << QStringLiteral("Startlogo")
                                  << QStringLiteral("Your startup action screen[C:\\LOGO.SYS]");
    QTest::newRow("wait slot") << QStringLiteral("WaitForShutdown")
                               << QStringLiteral("Your wait action screen[C:\\WIN95\\LOGOW.SYS]");
    QTest::newRow("shutdown slot") << QStringLiteral("Shutdown")
                                   << QStringLiteral("Your shutdown action screen[C:\\WIN95\\LOGOS.SYS]");
    QTest::newRow("preview") << QStringLiteral("CurrentPicture")
                             << QStringLiteral("CurrentImage[VanuWait.bmp]");
}

void TestSlots::tipTexts() {
    QFETCH(QString, name);
    QFETCH(QString, tip);
    // MSDOS.SYS is written after the run has started. The expected C:\WIN95 paths show that WinDir
    // is read when the tip is made.
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=C:\\WIN95\r\n");
    frmMain& window = m_run->window();
    // VanuWait.bmp is loaded so that the preview's tip has a name to show.
    window.TV1_NodeClick(QStringLiteral("VanuWait.bmp"));
    Pointer pointer{window};
    pointer.moveTo(window.findChild<QWidget*>(name));
    // The tip routine is called directly rather than waiting for Timer2, so the message can be
    // checked at once.
    window.ShowTipsOnBar();
    QCOMPARE(window.StatusBar1->currentMessage(), tip);
}

void TestSlots::tipFollowsTheCurrentImage() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    window.TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    pointer.moveTo(window.CurrentPicture);
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusBar1->currentMessage(),
                              QStringLiteral("CurrentImage[VanuBoot.bmp]"), 1000);
    // The tree has no tip: resting there keeps the tip and the timer.
    pointer.moveTo(window.TV1);
    // A new node click while the pointer rests on TV1 still updates the preview's tip within a
    // second, because the timer keeps running.
    window.TV1_NodeClick(QStringLiteral("Roreror.bmp"));
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusBar1->currentMessage(),
                              QStringLiteral("CurrentImage[Roreror.bmp]"), 1000);
    // Text put there by anything else is replaced again within a tick.
    window.StatusBar1->showMessage(QStringLiteral("something else"));
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusBar1->currentMessage(),
                              QStringLiteral("CurrentImage[Roreror.bmp]"), 1000);
}

void TestSlots::bareWindowStopsTheTip() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.moveTo(window.Shutdown);
    QTRY_VERIFY_WITH_TIMEOUT(window.StatusBar1->currentMessage().startsWith(QStringLiteral("Your shutdown")),
                             1000);
    QWidget* client = window.centralWidget();
    // The point is 4 px in from the client area's right edge and 60 px down. There the bar shows
    // "Main Area" at once and Timer2 stops, so the text is unchanged 600 ms later.
    QTest::mouseMove(pointer.handle(), client->mapTo(&window, QPoint(client->width() - 4, 60)));
    QCOMPARE(window.StatusBar1->currentMessage(), QStringLiteral("Main Area"));
    QVERIFY(!window.Timer2->isActive());
    QTest::qWait(600);
    QCOMPARE(window.StatusBar1->currentMessage(), QStringLiteral("Main Area"));
}

// ---------------------------------------------------------------- viewer

void TestSlots::viewerHasOneInstance() {
    frmMain& window = m_run->window();
    Pointer pointer{window};
    pointer.moveTo(window.Startlogo);
    QTest::mouseDClick(pointer.handle(), Qt::LeftButton, {}, centreIn(&window, window.Startlogo));
    QTRY_VERIFY(frmFullSize::instance() && frmFullSize::instance()->isVisible());
    frmFullSize* viewer = frmFullSize::instance();
    // Startlogo's picture is shown at 320 by 400, the size the viewer tests use for a whole
    // screen.
    QCOMPARE(viewer->Image1->pixmap().size(), QSize(320, 400));
    const QPoint place = viewer->pos();

    // A double click elsewhere replaces the picture in the same window, which stays put.
    pointer.moveTo(window.WaitForShutdown);
    QTest::mouseDClick(pointer.handle(), Qt::LeftButton, {}, centreIn(&window, window.WaitForShutdown));
    // The same instance takes the new picture, and it keeps its position.
    QTRY_VERIFY(Fixtures::isSamePicture(viewer->picture(), window.WaitForShutdown->picture()));
    QCOMPARE(frmFullSize::instance(), viewer);
    QCOMPARE(viewer->pos(), place);

    // A new drop on the shown slot does not change the viewer.
    const Picture shown = viewer->picture();
    // The drag copies Startlogo into WaitForShutdown, but the viewer keeps the picture it was
    // given.
    pointer.drag(window.Startlogo, window.WaitForShutdown);
    QVERIFY(Fixtures::isSamePicture(viewer->picture(), shown));

    // An empty slot gives an empty viewer.
    pointer.moveTo(window.Shutdown);
    pointer.click(window.Shutdown, Qt::RightButton);
    // As in rightReleaseSetsThePopupTarget, the menu is hidden and its action triggered directly.
    window.OtherPop->hide();
    window.umOSize2->trigger();
    QVERIFY(viewer->picture().isEmpty());
    QVERIFY(viewer->Image1->pixmap().isNull());

    // "OK" discards it; the next use makes a fresh one.
    QPointer<frmFullSize> old = viewer;
    QTest::mouseClick(viewer->Command1, Qt::LeftButton);
    QTRY_VERIFY(old.isNull());
    QVERIFY(frmFullSize::instance() == nullptr);
    pointer.moveTo(window.Startlogo);
    pointer.click(window.Startlogo, Qt::RightButton);
    window.OtherPop->hide();
    window.umOSize2->trigger();
    // Triggering the action after that makes a new, visible instance holding Startlogo's picture.
    QVERIFY(frmFullSize::instance() && frmFullSize::instance()->isVisible());
    QVERIFY(Fixtures::isSamePicture(frmFullSize::instance()->picture(), window.Startlogo->picture()));
}

// The viewer shows a screen whole at its design place; a picture too large for the
// screen scrolls, and the window is moved as far as needed to keep it and its "OK"
// on the screen.
void TestSlots::viewerFitsTheScreenAndItsButton_data() {
    QTest::addColumn<QSize>("size");
    // The rows cover a picture that fits, one too large both ways, and one too large in a single
    // direction each way.
    QTest::newRow("a screen") << QSize(320, 400);
    QTest::newRow("larger than the screen") << QSize(2000, 2000);
    QTest::newRow("wide") << QSize(2000, 200);
    QTest::newRow("tall") << QSize(200, 2000);
}

void TestSlots::viewerFitsTheScreenAndItsButton() {
    QFETCH(QSize, size);
    frmFullSize& viewer = frmFullSize::load(&m_run->window());
    // The viewer is used on its own, loaded with a generated fixture picture of the row's size.
    viewer.setPicture(Picture(Fixtures::screenImage(1, size)));
    viewer.showViewer();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // availableGeometry leaves out desktop panels. Both the whole frame and Command1's global
    // rectangle must lie inside it.
    const QRect area = viewer.screen()->availableGeometry();
    QVERIFY2(area.contains(viewer.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(viewer.frameGeometry().x())
                                                                   .arg(viewer.frameGeometry().y())
                                                                   .arg(viewer.frameGeometry().width())
                                                                   .arg(viewer.frameGeometry().height())));
    QVERIFY(area.contains(QRect(viewer.Command1->mapToGlobal(QPoint(0, 0)), viewer.Command1->size())));
    QVERIFY(viewer.rect().contains(viewer.Command1->geometry()));
    // The part of the picture on view.
    const QWidget* view = viewer.Image1->parentWidget();
    const QRect shown(view->mapTo(&viewer, QPoint(0, 0)), view->size());
    QVERIFY(viewer.rect().contains(shown));
    QVERIFY(!shown.intersects(viewer.Command1->geometry()));
    // boundedTo takes the smaller value in each direction, so this holds only when shown is no
    // bigger than the picture both ways. For example, with 2000 by 200 the view may be narrower
    // than 2000 but no taller than 200.
    QCOMPARE(shown.size(), size.boundedTo(shown.size()));
    if (size == QSize(320, 400)) {
        QCOMPARE(shown.size(), size);
        // For the screen-sized picture, the view is exactly the picture and the frame sits at the
        // position Twips::point gives for these design values.
        QCOMPARE(viewer.frameGeometry().topLeft(), Twips::point(2424, 2016));
    }
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Full size"));
}

QTEST_MAIN(TestSlots)
#include "tst_slots.moc"
