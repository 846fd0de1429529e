// What a screen reader finds in the program: a name for every control of every
// window, pictures that say which screen they hold, and the status bar's tips.

#include "Fixtures.h"
#include "MainWindowRun.h"
#include "TestEnvironment.h"
#include "animation/frmAnimation.h"
#include "animation/frmBootPreview.h"
#include "app/LOGO.h"
#include "background/frmHinter.h"
#include "bootcheck/frmBootCheck.h"
#include "find/frmSuchen.h"
#include "help/HelpFile.h"
#include "help/HelpWindow.h"
#include "help/info.h"
#include "images/formAnpassen.h"
#include "images/frmFullSize.h"
#include "install/Form2.h"
#include "install/Form3.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/pictures/PictureFile.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Roles that only hold or frame other controls; a screen reader passes through them.
bool isContainer(QAccessible::Role role) {
    // Container roles are walked into but need no name of their own, since a screen reader passes
    // through them.
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Border:
    case QAccessible::Pane:
    case QAccessible::LayeredPane:
    case QAccessible::Grouping:
    case QAccessible::Separator:
    case QAccessible::ToolBar:
    case QAccessible::MenuBar:
        return true;
    default:
        return false;
    }
}

// Controls whose children are their items (rows, entries), named by their own text.
bool holdsItems(QAccessible::Role role) {
    // The children of these roles are items named from their data, so the walk stops at them.
    return role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table ||
           role == QAccessible::ComboBox;
}

// Names a control for the failure message: its object name, else its class name, else "?",
// followed by its role in hex.
QString describe(QAccessibleInterface* control) {
    const QObject* object = control->object();
    const QString name = object && !object->objectName().isEmpty() ? object->objectName()
                         : object ? QString::fromLatin1(object->metaObject()->className())
                                  : QStringLiteral("?");
    return name + QStringLiteral(" (role 0x") + QString::number(control->role(), 16) + u')';
}

// Every control of the window that a user would meet once it is shown, without a name.
void collectUnnamed(QWidget& window, QAccessibleInterface* parent, QStringList& unnamed) {
    // The walk is depth-first over the accessible tree, starting from the given parent.
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* control = parent->child(i);
        // A null child is skipped rather than failing the walk.
        if (!control)
            continue;
        const auto* widget = qobject_cast<const QWidget*>(control->object());
        // A widget hidden within the window is skipped together with its whole subtree. Children
        // that are not widgets are still checked.
        if (widget && !widget->isVisibleTo(&window))
            continue;
        // A name made only of whitespace counts as no name.
        if (!isContainer(control->role()) && control->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(control);
        if (!holdsItems(control->role()))
            collectUnnamed(window, control, unnamed);
    }
}

QStringList unnamedControls(QWidget& window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    // Without a root interface the result is one line giving the reason, so the test fails with a
    // message instead of crashing.
    if (!root)
        return {QStringLiteral("the window itself has no accessible interface")};
    QStringList unnamed;
    if (root->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << QStringLiteral("the window's title");
    collectUnnamed(window, root, unnamed);
    return unnamed;
}

// The same for a window made for the purpose and discarded after.
template <typename Window, typename... Arguments> QStringList unnamedIn(Arguments&&... arguments) {
    // The window is built on the stack from the forwarded arguments, never shown, and destroyed
    // when the function returns.
    Window window(std::forward<Arguments>(arguments)...);
    return unnamedControls(window);
}

// These are file-level because recordEvent is installed as a plain function pointer and cannot
// capture. cleanup resets both.
QList<QAccessible::Event> eventsSeen;
const QObject* eventsWatched = nullptr;

void recordEvent(QAccessibleEvent* event) {
    // Only events from the watched object are kept.
    if (event->object() == eventsWatched)
        eventsSeen << event->type();
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void picturesSayWhichScreenTheyHold_data();
    void picturesSayWhichScreenTheyHold();
    void statusBarTipIsReadAfterThePointerRests();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestAccessibility::init() {
    m_env = std::make_unique<TestEnvironment>();
}

void TestAccessibility::cleanup() {
    // Platform accessibility is turned off again and the handler removed, so later tests send and
    // record no events.
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    eventsWatched = nullptr;
    eventsSeen.clear();
    delete frmFullSize::instance();
    delete HelpWindow::instance();
    QDir::setCurrent(QDir::tempPath());
    m_env.reset();
}

// ---------------------------------------------------------------- names

void TestAccessibility::everyControlHasAName_data() {
    QTest::addColumn<QString>("window");
    // Each name is both the row name and a key into the map of window builders in the test.
    for (const char* window : {"frmMain", "LOGO", "info", "Form2", "Form3", "formAnpassen", "frmFullSize",
                               "frmHinter", "frmSuchen", "HelpWindow topic", "HelpWindow index",
                               "frmBootPreview", "frmAnimation", "frmBootCheck"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// The main window is shown, so that its toolbar has laid out its buttons; the others
// are built but not shown (the install window would start its job): what counts is
// what a user would meet in them.
void TestAccessibility::everyControlHasAName() {
    QFETCH(QString, window);
    MainWindowRun run(*m_env, true);
    frmMain& main = run.window();
    const auto helpWindow = [](bool index) {
        const auto help = HelpFile::load(QStringLiteral(VLM_BINARY_DIR "/vlmhelp.hlp"));
        // A missing help file becomes one line of failure text.
        if (!help)
            return QStringList{QStringLiteral("no help file in the build folder")};
        HelpWindow& viewer = HelpWindow::open(QStringLiteral("vlmhelp.hlp"), *help);
        if (index)
            viewer.showIndex();
        else
            viewer.showTopic(help->topicForContext(1)->id);
        return unnamedControls(viewer);
    };
    // Each entry builds its window only when called, so a row builds only the window it names.
    const std::map<QString, std::function<QStringList()>> windows = {
        {QStringLiteral("frmMain"), [&] { return unnamedControls(main); }},
        {QStringLiteral("LOGO"), [] { return unnamedIn<LOGO>(); }},
        {QStringLiteral("info"), [&] { return unnamedIn<info>(&main); }},
        {QStringLiteral("Form2"), [&] { return unnamedIn<Form2>(main); }},
        {QStringLiteral("Form3"), [] { return unnamedIn<Form3>(nullptr); }},
        {QStringLiteral("formAnpassen"), [&] { return unnamedIn<formAnpassen>(&main); }},
        {QStringLiteral("frmFullSize"),
         [&] {
             frmFullSize& viewer = frmFullSize::load(&main);
             viewer.setPicture(main.Startlogo->picture());
             return unnamedControls(viewer);
         }},
        {QStringLiteral("frmHinter"), [&] { return unnamedIn<frmHinter>(main); }},
        {QStringLiteral("frmSuchen"),
         [&] {
             // open() returns a reference, and the unique_ptr takes ownership of it, so the finder
             // is deleted when the lambda returns. The preview and the animation window below are
             // handled the same way.
             const std::unique_ptr<frmSuchen> finder(&frmSuchen::open(main));
             return unnamedControls(*finder);
         }},
        {QStringLiteral("frmBootPreview"),
         [&] {
             const std::unique_ptr<frmBootPreview> preview(
                 &frmBootPreview::play(main.Startlogo->picture(), &main));
             return unnamedControls(*preview);
         }},
        {QStringLiteral("frmAnimation"),
         [&] {
             const std::unique_ptr<frmAnimation> window(&frmAnimation::open(main, main.Startlogo->picture()));
             return unnamedControls(*window);
         }},
        {QStringLiteral("frmBootCheck"), [&] { return unnamedIn<frmBootCheck>(&main); }},
        {QStringLiteral("HelpWindow topic"), [&] { return helpWindow(false); }},
        {QStringLiteral("HelpWindow index"), [&] { return helpWindow(true); }},
    };
    // at() throws for a key not in the map, so every row name must have an entry.
    const QStringList unnamed = windows.at(window)();
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("without a name: ") + unnamed.join(QStringLiteral(", "))));
}

void TestAccessibility::picturesSayWhichScreenTheyHold_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("startup") << QStringLiteral("Startlogo") << QStringLiteral("Startup screen (LOGO.SYS)");
    QTest::newRow("wait") << QStringLiteral("WaitForShutdown") << QStringLiteral("Wait screen (LOGOW.SYS)");
    QTest::newRow("shutdown") << QStringLiteral("Shutdown") << QStringLiteral("Shutdown screen (LOGOS.SYS)");
    QTest::newRow("preview") << QStringLiteral("CurrentPicture")
                             << QStringLiteral("Preview of the current image");
}

// A picture is a picture to a screen reader, and its description follows what it holds.
void TestAccessibility::picturesSayWhichScreenTheyHold() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    MainWindowRun run(*m_env);
    auto* picture = run.window().findChild<PictureControl*>(control);
    QVERIFY(picture);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(accessible);
    // The role is Graphic, and the name says which screen file the slot holds.
    QCOMPARE(accessible->role(), QAccessible::Graphic);
    QCOMPARE(accessible->text(QAccessible::Name), name);

    // The description follows the content: "Empty" with no picture, and the size once a 320 x 400
    // screen is set.
    picture->setPicture(Picture());
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Empty"));
    const PictureLoad loaded = PictureFile::decode(Fixtures::screenBmp(7, QSize(320, 400)));
    QVERIFY(loaded.ok());
    picture->setPicture(loaded.picture);
    QCOMPARE(accessible->text(QAccessible::Description),
             QStringLiteral("Holds a picture of 320 x 400 pixels"));
}

// ---------------------------------------------------------------- status bar

// The tip that the status bar shows is its accessible name, and assistive technology
// is told when it changes.
void TestAccessibility::statusBarTipIsReadAfterThePointerRests() {
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.StatusBar1);
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Status bar"));
    // As when a screen reader listens: events are only sent while accessibility is active.
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    // The watched object is set before the handler is installed, so the first event recorded is
    // already filtered.
    eventsWatched = window.StatusBar1;
    QAccessible::installUpdateHandler(recordEvent);
    platform->setActive(true);

    // Two moves: a move to where the pointer already is is not delivered.
    const QPoint onSlot = window.Startlogo->mapTo(&window, window.Startlogo->rect().center());
    // The first move goes 1 px off the slot's centre, so the second move really changes the
    // position and is delivered.
    QTest::mouseMove(window.windowHandle(), onSlot + QPoint(1, 1));
    QTest::mouseMove(window.windowHandle(), onSlot);
    const QString tip = QStringLiteral("Your startup action screen[C:\\LOGO.SYS]");
    // The tip appears only after the pointer rests, so the name is polled for up to 1500 ms.
    QTRY_COMPARE_WITH_TIMEOUT(bar->text(QAccessible::Name), tip, 1500);
    QCOMPARE(window.StatusBar1->currentMessage(), tip);
    // A NameChanged event must have been sent for the status bar while accessibility was active.
    QVERIFY(eventsSeen.contains(QAccessible::NameChanged));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
