// The main window without a mouse: the Tab order and the visible focus of the preview
// and the slots, Space and Return on a slot, the Menu key and Shift+F10, and the
// library tree under the arrow keys. Keys go through the window system, as a
// keyboard's do.

#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/Program.h"
#include "images/frmFullSize.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

// Each test gets a new environment, scripted dialogs and main window from init(), and cleanup()
// destroys them in the reverse order, so no focus, popup or unsaved flag carries over from one
// test to the next.
class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabGoesFromTheLibraryThroughPreviewAndSlotsToTheButtons();
    void focusIsShownOnThePicture_data();
    void focusIsShownOnThePicture();
    void putKeyPutsThePreviewIntoTheSlot_data();
    void putKeyPutsThePreviewIntoTheSlot();
    void putKeyWithoutAPictureChangesNothing_data();
    void putKeyWithoutAPictureChangesNothing();
    void menuKeyOpensTheFocusedControlsPopup_data();
    void menuKeyOpensTheFocusedControlsPopup();
    void arrowKeysInTheLibraryShowThePicture();

private:
    // Dereferences m_run, so it is valid only between init() and cleanup().
    frmMain& window() { return m_run->window(); }
    QWidget* control(const QString& name) { return window().findChild<QWidget*>(name); }
    // The key goes to the window handle rather than to a widget, so Qt routes it to whichever
    // control has the focus, just as a real keyboard's keys are routed; data columns hold keys as
    // int, hence the cast.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window().windowHandle(), Qt::Key(key), modifiers);
    }
    void focus(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        // QTRY_COMPARE keeps polling until the focus change has arrived, because setFocus alone
        // does not make it visible at once.
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }
    // With Tab from the library, as a keyboard user gets there.
    void tabTo(QWidget* widget) {
        focus(window().TV1);
        // The bound of 8 ends the loop if the widget is never reached, and the QCOMPARE below then
        // fails; for example, reaching Shutdown from TV1 takes 3 Tabs (CurrentPicture, Startlogo,
        // WaitForShutdown, then Shutdown is the fourth control).
        for (int i = 0; i < 8 && QApplication::focusWidget() != widget; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget);
    }
    // As the X11 and Wayland platforms deliver the Menu key: a context-menu request
    // for the focused control first, then the key itself.
    void pressMenuKey() {
        QWindow* handle = window().windowHandle();
        // The false argument marks the request as keyboard-made rather than from the mouse; the
        // point (1,1) is given in window coordinates and in global ones.
        QWindowSystemInterface::handleContextMenuEvent(handle, false, QPoint(1, 1),
                                                       handle->mapToGlobal(QPoint(1, 1)), Qt::NoModifier);
        // The flush delivers the context-menu request before the key press that follows, keeping
        // the order the platforms use.
        QWindowSystemInterface::flushWindowSystemEvents();
        press(Qt::Key_Menu);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

// The focus is drawn as the program's own style draws it.
void TestKeyboard::initTestCase() {
    Program::applyLook();
}

void TestKeyboard::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // The file is written before the window is created, so the startup slot opens with a screen
    // already in it; the focus row "startup slot, with its screen" and the unchanged startup image
    // in putKeyWithoutAPictureChangesNothing both depend on this.
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("logo.sys")), Fixtures::screenBmp(1));
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
    window().activateWindow();
    // Keys sent to the window handle reach the widgets only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window()));
}

void TestKeyboard::cleanup() {
    // A popup left open by a failed menu test would otherwise keep grabbing keys.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    m_run.reset();
    // The menu test expects the viewer to exist after a popup opens, so it is deleted here to make
    // each test start without one.
    delete frmFullSize::instance();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

void TestKeyboard::tabGoesFromTheLibraryThroughPreviewAndSlotsToTheButtons() {
    const QStringList order = {QStringLiteral("TV1"),       QStringLiteral("CurrentPicture"),
                               QStringLiteral("Startlogo"), QStringLiteral("WaitForShutdown"),
                               QStringLiteral("Shutdown"),  QStringLiteral("Command1"),
                               QStringLiteral("Command2")};
    // The library has the focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), control(order.constFirst()));
    // The list starts with the focused TV1; the six Tabs that follow add the other six names.
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order);
    // This starts at Command2, and prepending after each Backtab rebuilds the list front to back,
    // so it must match the same order.
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, order);
}

void TestKeyboard::focusIsShownOnThePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("preview, empty") << QStringLiteral("CurrentPicture");
    QTest::newRow("startup slot, with its screen") << QStringLiteral("Startlogo");
    QTest::newRow("shutdown slot, empty") << QStringLiteral("Shutdown");
}

// A dotted rectangle just inside the frame, over the picture, once the keyboard is in
// use (as on Windows); it goes with the focus.
void TestKeyboard::focusIsShownOnThePicture() {
    QFETCH(QString, name);
    QWidget* picture = control(name);
    // Grabbed before the focus arrives, this image is the baseline for every comparison below.
    const QImage without = picture->grab().toImage();
    tabTo(picture);
    const QImage with = picture->grab().toImage();
    QVERIFY(with != without);
    // The contents rect is shrunk by 3 px on every side; the centre column inside it is sampled
    // every 7 px and must be unchanged, so the focus mark may lie only within 3 px of the edge.
    const QRect inside = picture->contentsRect().adjusted(3, 3, -3, -3);
    for (int y = inside.top(); y <= inside.bottom(); y += 7)
        QCOMPARE(with.pixel(inside.center().x(), y), without.pixel(inside.center().x(), y));
    focus(window().TV1);
    // Once the focus moves away, every pixel must return to the baseline.
    QCOMPARE(picture->grab().toImage(), without);
}

void TestKeyboard::putKeyPutsThePreviewIntoTheSlot_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("key");
    QTest::newRow("startup slot, Space") << QStringLiteral("Startlogo") << int(Qt::Key_Space);
    QTest::newRow("wait slot, Return") << QStringLiteral("WaitForShutdown") << int(Qt::Key_Return);
    QTest::newRow("shutdown slot, keypad Enter") << QStringLiteral("Shutdown") << int(Qt::Key_Enter);
}

// As a drop from the preview: the picture is shared and the change is marked.
void TestKeyboard::putKeyPutsThePreviewIntoTheSlot() {
    QFETCH(QString, slot);
    QFETCH(int, key);
    // Selecting this node gives the preview a picture to put.
    window().TV1_NodeClick(QStringLiteral("VanuShut.bmp"));
    tabTo(control(slot));
    // Keypad Enter reaches the slot as Key_Enter only with KeypadModifier, as a real keypad sends
    // it.
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    auto* target = static_cast<PictureControl*>(control(slot));
    QVERIFY(Fixtures::isSamePicture(target->picture(), window().CurrentPicture->picture()));
    QVERIFY(UnsavedChanges);
    // No dialog or beep may be recorded.
    QVERIFY(m_dialogs->events.isEmpty());
}

void TestKeyboard::putKeyWithoutAPictureChangesNothing_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("beeps");
    // A slot beeps when the preview is empty; the preview gets Space too but puts nothing and
    // stays silent.
    QTest::newRow("slot, the preview empty") << QStringLiteral("Startlogo") << true;
    QTest::newRow("the preview itself") << QStringLiteral("CurrentPicture") << false;
}

void TestKeyboard::putKeyWithoutAPictureChangesNothing() {
    QFETCH(QString, focused);
    QFETCH(bool, beeps);
    // logo.sys gave the startup slot a picture, so this comparison shows that Space did not empty
    // it.
    const QImage startup = window().Startlogo->picture().image();
    tabTo(control(focused));
    press(Qt::Key_Space);
    QCOMPARE(window().Startlogo->picture().image(), startup);
    QVERIFY(window().CurrentPicture->picture().isEmpty());
    QVERIFY(!UnsavedChanges);
    QCOMPARE(m_dialogs->beeps, beeps ? 1 : 0);
}

void TestKeyboard::menuKeyOpensTheFocusedControlsPopup_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("shiftF10");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("target");
    // The last column is the PopupTarget value that each control's popup is expected to leave; the
    // library expects 0.
    QTest::newRow("preview, Menu key")
        << QStringLiteral("CurrentPicture") << false << QStringLiteral("CP") << 4;
    QTest::newRow("startup slot, Shift+F10")
        << QStringLiteral("Startlogo") << true << QStringLiteral("OtherPop") << 1;
    QTest::newRow("wait slot, Menu key")
        << QStringLiteral("WaitForShutdown") << false << QStringLiteral("OtherPop") << 2;
    QTest::newRow("shutdown slot, Shift+F10")
        << QStringLiteral("Shutdown") << true << QStringLiteral("OtherPop") << 3;
    QTest::newRow("library, Menu key") << QStringLiteral("TV1") << false << QStringLiteral("umBackset") << 0;
}

// As a right click does: the popup target and the viewer's picture are set, and the
// popup opens (once) at the control.
void TestKeyboard::menuKeyOpensTheFocusedControlsPopup() {
    QFETCH(QString, focused);
    QFETCH(bool, shiftF10);
    QFETCH(QString, menu);
    QFETCH(int, target);
    auto* popup = window().findChild<QMenu*>(menu);
    // The Menu key path sends both a context-menu request and the key, so the spy checks that the
    // popup is shown only once.
    QSignalSpy shown(popup, &QMenu::aboutToShow);
    tabTo(control(focused));
    if (shiftF10)
        press(Qt::Key_F10, Qt::ShiftModifier);
    else
        pressMenuKey();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(shown.size(), 1);
    // The control's rect in global coordinates, since popup->pos() is global.
    const QRect at = QRect(control(focused)->mapToGlobal(QPoint(0, 0)), control(focused)->size());
    QVERIFY2(at.contains(popup->pos()), "the popup opens at the focused control");
    QCOMPARE(PopupTarget, qint16(target));
    // The library is not a picture control, so the viewer check applies only to targets other than
    // 0.
    if (target != 0) {
        auto* picture = static_cast<PictureControl*>(control(focused));
        // The popup prepares the viewer with the picture but must not show it.
        QVERIFY(frmFullSize::instance() && !frmFullSize::instance()->isVisible());
        QVERIFY(Fixtures::isSamePicture(frmFullSize::instance()->picture(), picture->picture()));
    }
    popup->close();
    // Opening and closing a popup must not mark the document as changed.
    QVERIFY(!UnsavedChanges);
}

// Each node the arrow keys reach is shown as a click shows it; the categories are not.
void TestKeyboard::arrowKeysInTheLibraryShowThePicture() {
    ImageLibrary* tree = window().TV1;
    focus(tree);
    // The first top-level item is a category; Right only expands it and leaves CurrentImagePath
    // empty.
    tree->setCurrentItem(tree->topLevelItem(0));
    press(Qt::Key_Right);
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QVERIFY(CurrentImagePath.isEmpty());
    // Down moves to the first child, VanuBoot.bmp, which must update the path, the label text and
    // the preview, as a click would.
    press(Qt::Key_Down);
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[VanuBoot.bmp]"));
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(100));
    press(Qt::Key_Down);
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(101));
    // End jumps to the last item, the "User imports" category, which leaves the last picture's
    // path in place.
    press(Qt::Key_End);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("User imports"));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
    QVERIFY(m_dialogs->events.isEmpty());
}

// QTEST_MAIN creates the QApplication, and the moc include is needed because Q_OBJECT is declared
// in this .cpp.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
