/*
 * Tests for the help file, the help window and the About box. HelpFile::parse and HelpFile::load
 * turn an HTML help file into topics, a context map and a sorted keyword index, and
 * HelpFileSearch::find picks which file is used. WinHelp::call and the main window's menus, popup
 * and F1 key open the single HelpWindow on a topic or on the index. The About box, info, slides
 * two labels into place each time it is shown. init gives every test a fresh environment and
 * dialog script before the program folder is prepared, and cleanup deletes any help window left
 * open before tearing them down.
 */
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Icons.h"
#include "background/frmHinter.h"
#include "help/HelpFile.h"
#include "help/HelpFileSearch.h"
#include "help/HelpWindow.h"
#include "help/WinHelp.h"
#include "help/info.h"
#include "images/ResizedCopy.h"
#include "images/frmFullSize.h"
#include "platform/pictures/Picture.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

namespace {

// A small help file: a commented-out section, a section without an id, entities,
// and a keyword that two topics share.
const QString SmallHelp = QStringLiteral(R"(<!DOCTYPE html>
<html><head><title>Test &amp; Help</title><style>h1 { color: red; }</style></head><body>
<!-- <section id="ghost" data-context="1"><h1>Ghost</h1></section> -->
<section id="start" data-context="1" data-keywords="contents; Overview">
<h1>Start <i>here</i></h1><p><a href="#slots">Slots</a></p></section>
<section data-keywords="lost"><h1>No id</h1></section>
<section id="slots" data-context="7" data-keywords="slot; drag &amp; drop; overview">
<h1>Slots</h1><p>Drag.</p></section>
<section id="restore" data-keywords="  Restore   originals ;backup;">
<h1>Restore</h1></section>
</body></html>
)");

// The path is fixed at build time from VLM_SOURCE_DIR, so these tests read the real help file in
// the source tree, not a copy.
QString shippedHelp() {
    return QStringLiteral(VLM_SOURCE_DIR "/assets/help/vlmhelp.hlp");
}

// Every value of one attribute in an HTML text ("href", "src").
QStringList attributeValues(const QString& html, const QString& name) {
    // Collects the text between each `name="` and the next quote; for `<a href="#slots">` the
    // marker is `href="`, start lands just after it, and "#slots" is taken.
    QStringList values;
    const QString marker = name + QStringLiteral("=\"");
    for (qsizetype at = html.indexOf(marker); at >= 0; at = html.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        values << html.mid(start, html.indexOf(u'"', start) - start);
    }
    return values;
}

// Returns the first visible info window, or nullptr; the tests use nullptr to prove a box has
// gone.
info* openAbout() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<info*>(top); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs `whileOpen` each time events are processed while an About box is up, until
// it returns true.
void whileAboutIsOpen(const std::function<bool(info&)>& whileOpen) {
    // The timer has no parent and deletes itself once whileOpen returns true. With interval 0 it
    // also fires inside the nested event loop of a box shown modally through the menu, so the
    // check can run while trigger() has not yet returned.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, whileOpen] {
        info* box = openAbout();
        // While no box is open, or whileOpen returns false, the timer keeps polling, so a callback
        // set before the box opens simply waits for it.
        if (box && whileOpen(*box)) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void parsesTopicsAndKeywords();
    void indexSelectsWhatIsTyped_data();
    void indexSelectsWhatIsTyped();
    void shippedHelpHoldsTogether();
    void helpNamesTheResizedCopiesAsMade();
    void helpFileIsLookedForInOrder_data();
    void helpFileIsLookedForInOrder();
    void helpFileThatIsAPipeIsNotRead();

    void contentsOpenOnContextOne_data();
    void contentsOpenOnContextOne();
    void f1ElsewhereDoesNothing_data();
    void f1ElsewhereDoesNothing();
    void searchOpensTheKeywordIndex();
    void linksAndBack();
    void quitClosesTheHelpWindowOnUnload_data();
    void quitClosesTheHelpWindowOnUnload();
    void viewerReportsWhatItCannotShow_data();
    void viewerReportsWhatItCannotShow();

    void aboutBox();
    void aboutSlidesInAtEachOpening();
    void closingTheAboutBoxEndsTheSlide_data();
    void closingTheAboutBoxEndsTheSlide();
    void waitForEventsToFinish_data();
    void waitForEventsToFinish();

private:
    void putShippedHelp(const QString& folder);

    // Both are recreated for every test by init and released by cleanup, so no recorded dialog or
    // drive mapping leaks between tests.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestHelp::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    MainWindowRun::prepareProgramFolder(*m_env);
}

// The help window is a single instance that can outlive the MainWindowRun of a test, so it is
// deleted here. Several tests place vlmhelp.hlp in the current folder, where HelpFileSearch looks,
// so the current folder is reset to a known place before the environment goes.
void TestHelp::cleanup() {
    if (HelpWindow* open = HelpWindow::instance())
        delete open;
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

void TestHelp::putShippedHelp(const QString& folder) {
    QVERIFY(TestEnvironment::writeFile(folder + QStringLiteral("/vlmhelp.hlp"),
                                       TestEnvironment::readFile(shippedHelp())));
}

// ---------------------------------------------------------------- the help file

void TestHelp::parsesTopicsAndKeywords() {
    // The commented-out "ghost" section and the section without an id yield no topic, so three ids
    // remain in document order. The title's &amp; is decoded, the topic title drops the <i> tag
    // ("Start here"), no section carries context 2, and a page keeps the head's style.
    const HelpFile help = HelpFile::parse(SmallHelp, QStringLiteral("/somewhere"));
    QCOMPARE(help.title(), QStringLiteral("Test & Help"));
    QStringList ids;
    for (const HelpTopic& topic : help.topics())
        ids << topic.id;
    QCOMPARE(ids, QStringList({QStringLiteral("start"), QStringLiteral("slots"), QStringLiteral("restore")}));
    QCOMPARE(help.topicForContext(1)->id, QStringLiteral("start"));
    QCOMPARE(help.topicForContext(7)->id, QStringLiteral("slots"));
    QVERIFY(!help.topicForContext(2));
    QCOMPARE(help.topic(QStringLiteral("start"))->title, QStringLiteral("Start here"));
    QVERIFY(help.page(*help.topic(QStringLiteral("slots"))).contains(QStringLiteral("h1 { color: red; }")));

    // Keywords are trimmed and their inner blanks collapsed ("  Restore   originals " becomes
    // "Restore originals"), the empty piece after the trailing ";" is dropped, "lost" is absent
    // because its section has no id, and the list is sorted without regard to case. "overview",
    // shared by two topics, appears once per topic with that topic's title in parentheses.
    QStringList index;
    for (const HelpIndexEntry& entry : help.index())
        index << entry.text;
    QCOMPARE(index,
             QStringList({QStringLiteral("backup"), QStringLiteral("contents"), QStringLiteral("drag & drop"),
                          QStringLiteral("overview (Slots)"), QStringLiteral("Overview (Start here)"),
                          QStringLiteral("Restore originals"), QStringLiteral("slot")}));
    QCOMPARE(help.topicsForKeyword(QStringLiteral("OVERVIEW")),
             QStringList({QStringLiteral("slots"), QStringLiteral("start")}));
}

// indexRowFor matches the start of an entry ignoring case. Nothing typed gives row 0; "e" starts
// no entry, so the row after "drag & drop" in sort order is chosen; "zz" sorts after everything
// and gives the last row.
void TestHelp::indexSelectsWhatIsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("nothing typed") << QString() << QStringLiteral("backup");
    QTest::newRow("first letters") << QStringLiteral("dr") << QStringLiteral("drag & drop");
    QTest::newRow("letter case ignored") << QStringLiteral("RES") << QStringLiteral("Restore originals");
    QTest::newRow("no match: the next entry") << QStringLiteral("e") << QStringLiteral("overview (Slots)");
    QTest::newRow("past the end: the last") << QStringLiteral("zz") << QStringLiteral("slot");
}

void TestHelp::indexSelectsWhatIsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    const HelpFile help = HelpFile::parse(SmallHelp);
    QCOMPARE(help.index().at(help.indexRowFor(typed)).text, selected);
    // A file with no topics has an empty index, so any typed text gives -1.
    QCOMPARE(HelpFile::parse(QString()).indexRowFor(typed), -1);
}

// The contents, every link between topics and every picture the file names.
void TestHelp::shippedHelpHoldsTogether() {
    // Every href must be an in-file anchor that names an existing topic, so an outside link fails
    // here. Each picture must exist both beside the help file and in the build folder, and the
    // build folder's copy of the help file must be identical to the source.
    const auto help = HelpFile::load(shippedHelp());
    QVERIFY(help);
    QVERIFY(help->topicForContext(1));
    QVERIFY(help->index().size() > 50);
    for (const HelpTopic& topic : help->topics()) {
        for (const QString& link : attributeValues(topic.body, QStringLiteral("href"))) {
            QVERIFY2(link.startsWith(u'#') && help->topic(link.mid(1)), qPrintable(topic.id + u' ' + link));
        }
        for (const QString& picture : attributeValues(topic.body, QStringLiteral("src"))) {
            QVERIFY2(QFile::exists(help->folder() + u'/' + picture), qPrintable(picture));
            QVERIFY2(QFile::exists(QStringLiteral(VLM_BINARY_DIR "/") + picture), qPrintable(picture));
        }
    }
    QCOMPARE(TestEnvironment::readFile(QStringLiteral(VLM_BINARY_DIR "/vlmhelp.hlp")),
             TestEnvironment::readFile(shippedHelp()));
}

// The resize offer's topic tells where the stretched picture goes by the names the
// program gives the first and the second copy of one picture.
void TestHelp::helpNamesTheResizedCopiesAsMade() {
    // z: is mapped to the host's root, as at first start, because ResizedCopy saves into the data
    // folder on that drive. Saving the same source twice gives the second copy a different name,
    // and both names must appear inside <code> in the "sizerule" topic.
    m_env->mapDrive(u'z', QStringLiteral("/"));
    const auto help = HelpFile::load(shippedHelp());
    QVERIFY(help);
    const HelpTopic* topic = help->topic(QStringLiteral("sizerule"));
    QVERIFY(topic);
    QImage image(320, 400, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const Picture stretched(image);
    for (int copy = 1; copy <= 2; ++copy) {
        const ResizedCopy::Saved saved =
            ResizedCopy::save(stretched, QStringLiteral("C:\\PICTURES\\big.png"));
        QVERIFY2(saved.result, qPrintable(saved.result.reason()));
        const QString name = QFileInfo(saved.hostPath).fileName();
        QVERIFY2(topic->body.contains(QStringLiteral("<code>") + name + QStringLiteral("</code>")),
                 qPrintable(name));
    }
}

// A named pipe in the help file's place would block its reader until someone wrote
// to it.
void TestHelp::helpFileThatIsAPipeIsNotRead() {
    const QString path = m_env->onDriveC(QStringLiteral("WINDOWS/vlmhelp.hlp"));
    const NamedPipe pipe(path);
    QVERIFY(pipe.isValid());
    // load must return nothing for a pipe rather than open it.
    QVERIFY(!HelpFile::load(path));
    QVERIFY(!pipe.releasedAReader());
}

void TestHelp::helpFileIsLookedForInOrder_data() {
    // Each written file holds its place's name, so reading the path found tells which place won.
    QTest::addColumn<QStringList>("placedIn"); // "current", "program", "windows"
    QTest::addColumn<QString>("found");
    // The program's own help wins over one in the current folder or on a drive.
    QTest::newRow("the program's folder first")
        << QStringList({QStringLiteral("current"), QStringLiteral("program"), QStringLiteral("windows")})
        << QStringLiteral("program");
    QTest::newRow("then the current folder")
        << QStringList({QStringLiteral("current"), QStringLiteral("windows")}) << QStringLiteral("current");
    QTest::newRow("then the Windows folder")
        << QStringList({QStringLiteral("windows")}) << QStringLiteral("windows");
    QTest::newRow("nowhere") << QStringList() << QString();
}

void TestHelp::helpFileIsLookedForInOrder() {
    QFETCH(QStringList, placedIn);
    QFETCH(QString, found);
    const QMap<QString, QString> files = {
        {QStringLiteral("current"), QDir::currentPath() + QStringLiteral("/vlmhelp.hlp")},
        {QStringLiteral("program"), QCoreApplication::applicationDirPath() + QStringLiteral("/vlmhelp.hlp")},
        // In another letter case, as a Windows folder may spell it.
        {QStringLiteral("windows"), m_env->onDriveC(QStringLiteral("WINDOWS/VLMHELP.HLP"))}};
    // The current and program folders can lie outside the test environment, so all three files are
    // removed on every exit, including an early return from a failed QVERIFY, keeping later tests
    // from finding a stray help file.
    const auto removeAll = qScopeGuard([&files] {
        for (const QString& path : files)
            QFile::remove(path);
    });
    for (const QString& place : placedIn)
        QVERIFY(TestEnvironment::writeFile(files.value(place), place.toUtf8()));

    const auto path = HelpFileSearch::find(QStringLiteral("vlmhelp.hlp"));
    QCOMPARE(path.has_value(), !found.isEmpty());
    if (path)
        QCOMPARE(TestEnvironment::readFile(*path), found.toUtf8());
}

// ---------------------------------------------------------------- the three calls

void TestHelp::contentsOpenOnContextOne_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Help > Contents") << QStringLiteral("menu");
    QTest::newRow("F1 in the main window") << QStringLiteral("F1");
    QTest::newRow("Help on the background popup") << QStringLiteral("popup");
}

void TestHelp::contentsOpenOnContextOne() {
    QFETCH(QString, how);
    putShippedHelp(QDir::currentPath());
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    window.activateWindow();
    // F1 reaches only the active window, so the test waits until the main window is active before
    // any of the three calls.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (how == QLatin1String("menu"))
        window.umHilfeInhalt->trigger();
    else if (how == QLatin1String("popup"))
        window.umHelp->trigger();
    else
        QTest::keyClick(&window, Qt::Key_F1);

    HelpWindow* help = HelpWindow::instance();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // All three ways open the topic with context 1, which in the shipped file is "contents".
    QCOMPARE(help->currentTopic(), QStringLiteral("contents"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Vanu Logo Manager Help"));
    QVERIFY(help->TopicView->toPlainText().contains(QStringLiteral("Getting started")));
    QVERIFY(m_dialogs->events.isEmpty());
}

void TestHelp::f1ElsewhereDoesNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("background chooser") << QStringLiteral("chooser");
    QTest::newRow("full-size viewer") << QStringLiteral("viewer");
}

void TestHelp::f1ElsewhereDoesNothing() {
    QFETCH(QString, where);
    putShippedHelp(QDir::currentPath());
    MainWindowRun run(*m_env, true);
    frmMain& window = run.window();
    QWidget* other = nullptr;
    if (where == QLatin1String("chooser")) {
        window.umHintergrundbild->trigger();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmHinter*>(top))
                other = top;
        }
    } else {
        frmFullSize::load(&window).showViewer();
        other = frmFullSize::instance();
    }
    QVERIFY(other);
    other->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), other);
    // qWait gives a posted help call time to show a window before the check that none appeared.
    QTest::keyClick(other, Qt::Key_F1);
    QTest::qWait(20);
    QVERIFY(!HelpWindow::instance());
    QVERIFY(m_dialogs->events.isEmpty());
    other->close();
}

// No keyword: the index, with its search box; typing selects, Return shows.
void TestHelp::searchOpensTheKeywordIndex() {
    putShippedHelp(QDir::currentPath());
    MainWindowRun run(*m_env);
    run.window().umHilfeSuchen->trigger();
    HelpWindow* help = HelpWindow::instance();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // An empty current topic means the index is shown instead of a topic.
    QCOMPARE(help->currentTopic(), QString());
    QVERIFY(help->SearchBox->isVisible());
    QCOMPARE(help->SearchBox->text(), QString());
    QCOMPARE(help->KeywordList->currentRow(), 0);

    // Typing "backu" selects "backup" by prefix, and Return shows that keyword's only topic,
    // "restore".
    QTest::keyClicks(help->SearchBox, QStringLiteral("backu"));
    QCOMPARE(help->KeywordList->currentItem()->text(), QStringLiteral("backup"));
    QTest::keyClick(help->SearchBox, Qt::Key_Return);
    QCOMPARE(help->currentTopic(), QStringLiteral("restore"));

    // A keyword of one topic goes straight to it; any other opens the index on it.
    QVERIFY(WinHelp::call(&run.window(), WinHelp::HelpFile, WinHelp::HELP_KEY, 0, QStringLiteral("F1")));
    QCOMPARE(help->currentTopic(), QStringLiteral("keys"));
    QVERIFY(WinHelp::call(&run.window(), WinHelp::HelpFile, WinHelp::HELP_KEY, 0, QStringLiteral("drag")));
    QCOMPARE(help->currentTopic(), QString());
    QCOMPARE(help->SearchBox->text(), QStringLiteral("drag"));
    QCOMPARE(help->KeywordList->currentItem()->text(), QStringLiteral("drag and drop"));
    QCOMPARE(HelpWindow::instance(), help);
}

void TestHelp::linksAndBack() {
    putShippedHelp(QDir::currentPath());
    MainWindowRun run(*m_env);
    run.window().umHilfeInhalt->trigger();
    HelpWindow* help = HelpWindow::instance();
    QVERIFY(help);
    QVERIFY(!help->BackButton->isEnabled());
    // An in-file anchor moves to that topic; the outside URL that follows leaves the topic
    // unchanged.
    Q_EMIT help->TopicView->anchorClicked(QUrl(QStringLiteral("#library")));
    QCOMPARE(help->currentTopic(), QStringLiteral("library"));
    Q_EMIT help->TopicView->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(help->currentTopic(), QStringLiteral("library"));
    // Visiting the index is part of the history, so Back first returns to "library", then to
    // "contents", where Back is disabled again.
    QTest::mouseClick(help->IndexButton, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QString());
    QTest::mouseClick(help->BackButton, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("library"));
    QTest::mouseClick(help->BackButton, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("contents"));
    QVERIFY(!help->BackButton->isEnabled());
}

void TestHelp::quitClosesTheHelpWindowOnUnload_data() {
    QTest::addColumn<bool>("helpOpened");
    QTest::newRow("help open") << true;
    QTest::newRow("help never opened") << false;
}

void TestHelp::quitClosesTheHelpWindowOnUnload() {
    QFETCH(bool, helpOpened);
    putShippedHelp(QDir::currentPath());
    auto run = std::make_unique<MainWindowRun>(*m_env);
    if (helpOpened)
        run->window().umHilfeInhalt->trigger();
    QPointer<HelpWindow> help = HelpWindow::instance();
    QCOMPARE(help.isNull(), !helpOpened);
    // Command2 ends the program once; the help window closes after the unload, hence the retry,
    // and no dialog is shown whether or not help was open.
    run->window().Command2->click();
    QCOMPARE(run->ends(), 1);
    QTRY_VERIFY(help.isNull());
    QVERIFY(!HelpWindow::instance());
    QVERIFY(m_dialogs->events.isEmpty());
}

void TestHelp::viewerReportsWhatItCannotShow_data() {
    QTest::addColumn<QByteArray>("fileContents"); // none: no file
    QTest::addColumn<quint32>("context");
    QTest::addColumn<QString>("message");
    QTest::newRow("no help file") << QByteArray() << 1u
                                  << QStringLiteral("Cannot find the help file vlmhelp.hlp.");
    // The length 9 is given so the QByteArray keeps everything after the leading zero byte instead
    // of stopping at it.
    QTest::newRow("not a help file") << QByteArray("\x00\x01garbage", 9) << 1u
                                     << QStringLiteral("is not a help file that can be read.");
    // The shipped file holds no topic with context 42.
    QTest::newRow("no such topic") << TestEnvironment::readFile(shippedHelp()) << 42u
                                   << QStringLiteral("The topic does not exist.");
}

void TestHelp::viewerReportsWhatItCannotShow() {
    QFETCH(QByteArray, fileContents);
    QFETCH(quint32, context);
    QFETCH(QString, message);
    if (!fileContents.isNull())
        QVERIFY(
            TestEnvironment::writeFile(QDir::currentPath() + QStringLiteral("/vlmhelp.hlp"), fileContents));
    MainWindowRun run(*m_env);
    // Each failure makes the call return false, shows exactly one exclamation box titled "Help",
    // opens no help window and does not end the program.
    QVERIFY(!WinHelp::call(&run.window(), WinHelp::HelpFile, WinHelp::HELP_CONTEXT, context));
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_dialogs->boxes.constFirst().title, QStringLiteral("Help"));
    QVERIFY2(m_dialogs->boxes.constFirst().text.contains(message),
             qPrintable(m_dialogs->boxes.constFirst().text));
    QCOMPARE(m_dialogs->boxes.constFirst().icon, MsgIcon::Exclamation);
    QVERIFY(!HelpWindow::instance());
    QCOMPARE(run.ends(), 0);
}

// ---------------------------------------------------------------- the About box

void TestHelp::aboutBox() {
    info box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
    QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(box.Label1->text(), QStringLiteral("Vanu Logo Manager"));
    QCOMPARE(box.Label2->text(), QStringLiteral("Version 1.00"));
    QCOMPARE(box.Command2->text(), QStringLiteral("OK"));
    QCOMPARE(box.Label1->parentWidget(), box.Frame1);
    // The labels start 8000 twips to the left and to the right, outside the frame, until the slide
    // moves them.
    QCOMPARE(box.label1Left(), -8000);
    QCOMPARE(box.label2Left(), 8000);
    // Outside the frame's visible area until the slide.
    QVERIFY(!box.Frame1->rect().intersects(box.Label1->geometry()));
    QVERIFY(!box.Frame1->rect().intersects(box.Label2->geometry()));

    // Its own icon: 32 x 32, at most 16 colours, not the program's.
    const QImage icon = box.Image1->pixmap().toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                colours.insert(icon.pixel(x, y));
    QVERIFY(colours.size() > 1 && colours.size() <= 16);
    QVERIFY(icon != Icons::image(Icon::Program).convertToFormat(icon.format()));
}

// Through the menu, twice, with the main window off centre: each opening starts far
// outside and ends at 150 and 100 twips, the box centred on the screen.
void TestHelp::aboutSlidesInAtEachOpening() {
    MainWindowRun run(*m_env, true);
    // The main window is moved to the corner so a box centred on it, rather than on the screen,
    // would fail the centring check.
    run.window().move(0, 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Two openings show that each one starts again from far outside rather than where the last
    // ended.
    for (int opening = 1; opening <= 2; ++opening) {
        int leftmostName = 0;
        int rightmostVersion = 0;
        int endName = 0;
        int endVersion = 0;
        int namePixels = 0;
        QPoint offCentre(999, 999);
        // The callback tracks the extremes each label reached, keeps waiting while the version is
        // above 120 twips, and expects the first position at or below that to be the end, 100.
        // offCentre starts at 999, 999 so the check fails if the end is never seen.
        whileAboutIsOpen([&](info& box) {
            leftmostName = std::min(leftmostName, box.label1Left());
            rightmostVersion = std::max(rightmostVersion, box.label2Left());
            if (box.label2Left() > 120)
                return false;
            endName = box.label1Left();
            endVersion = box.label2Left();
            namePixels = box.Label1->x();
            offCentre = box.frameGeometry().center() - screen.center();
            box.Command2->click();
            return true;
        });
        run.window().umInfo->trigger();
        QVERIFY2(leftmostName <= -7900, qPrintable(QString::number(leftmostName)));
        QVERIFY2(rightmostVersion >= 7900, qPrintable(QString::number(rightmostVersion)));
        QCOMPARE(endName, 150);
        QCOMPARE(endVersion, 100);
        // label1Left reports twips while x() reports pixels, so both views of the end position are
        // checked.
        QCOMPARE(namePixels, Twips::toPixels(150));
        QVERIFY(offCentre.manhattanLength() <= 2);
        QVERIFY(!openAbout());
    }
}

void TestHelp::closingTheAboutBoxEndsTheSlide_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("OK") << false;
    QTest::newRow("close box") << true;
}

// Closed while the name is still on its way: no step runs after the close, the
// version never moves, and the box stays closed; through the menu the modal show
// returns and nothing is left open.
void TestHelp::closingTheAboutBoxEndsTheSlide() {
    QFETCH(bool, closeBox);
    // Waits until the name has moved to -4000 twips or further right, then closes with the close
    // box or OK and records where the name stood.
    const auto closeMidway = [closeBox](int* nameAtClose) {
        whileAboutIsOpen([closeBox, nameAtClose](info& box) {
            if (box.label1Left() < -4000)
                return false;
            *nameAtClose = box.label1Left();
            if (closeBox)
                box.close();
            else
                QTest::mouseClick(box.Command2, Qt::LeftButton);
            return true;
        });
    };

    int nameAtClose = 0;
    info box;
    closeMidway(&nameAtClose);
    // Shown directly, not through the menu, so show() returns at once and QTRY_VERIFY waits for
    // the close.
    box.show();
    QTRY_VERIFY(!box.isVisible());
    QTest::qWait(100);
    // The name's end is 150 twips, so a value below 120 shows the close came while it was still
    // moving.
    QVERIFY(nameAtClose >= -4000 && nameAtClose < 120);
    // After 100 ms the name has not moved and the version is still at 8000, so no step ran after
    // the close and the version had not yet begun.
    QCOMPARE(box.label1Left(), nameAtClose);
    QCOMPARE(box.label2Left(), 8000);
    QVERIFY(!box.isVisible());

    MainWindowRun run(*m_env, true);
    nameAtClose = 0;
    closeMidway(&nameAtClose);
    // Through the menu the box is modal, so trigger returns only after the scripted close.
    run.window().umInfo->trigger();
    QVERIFY(nameAtClose >= -4000 && nameAtClose < 120);
    QTest::qWait(50);
    QVERIFY(!openAbout());
    QCOMPARE(run.ends(), 0);
}

void TestHelp::waitForEventsToFinish_data() {
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("rounds");
    QTest::newRow("below 1") << -3 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("the largest") << 32767 << 32767;
}

// Each round processes the events pending then, so a zero timer fires once a round.
void TestHelp::waitForEventsToFinish() {
    QFETCH(int, times);
    QFETCH(int, rounds);
    info box;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    // The count is a qint16, so 32767 is its largest value; negative and zero counts run no
    // rounds. A zero-interval timer fires once per round, so ticks counts the rounds, and -3 gives
    // 0.
    box.WaitForEventsToFinish(static_cast<qint16>(times));
    QCOMPARE(ticks, rounds);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
