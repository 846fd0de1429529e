// The find window: how it opens, its controls and their states, the status line, and
// what Stop, Exit and the close box do to a running search.

#include "Fixtures.h"
#include "MainWindowRun.h"
#include "OfferAnswerer.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "find/FoundFilesModel.h"
#include "find/frmSuchen.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"
#include "platform/pictures/PictureFile.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

namespace {

QString status(const frmSuchen& window) {
    return window.Anzeige[0]->text();
}

QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Runs `during` once the search has handed control to the window for the first
// time (after the drive's root), then clicks Start and returns once it has.
void searchWith(frmSuchen& window, const std::function<void()>& during = {}) {
    if (during)
        QTimer::singleShot(0, &window, during);
    window.Command1->click();
}

struct Buttons {
    bool start;
    bool stop;
};

bool operator==(const Buttons& a, const Buttons& b) {
    return a.start == b.start && a.stop == b.stop;
}

Buttons buttonsOf(const frmSuchen& window) {
    return {window.Command1->isEnabled(), window.Command2->isEnabled()};
}

char* toString(const Buttons& buttons) {
    return qstrdup(
        qPrintable(QStringLiteral("Start %1, Stop %2")
                       .arg(buttons.start ? "enabled" : "disabled", buttons.stop ? "enabled" : "disabled")));
}

constexpr Buttons Idle{true, false};
constexpr Buttons Searching{false, true};

} // namespace

class TestFrmSuchen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensFromItsThreePlaces_data();
    void opensFromItsThreePlaces();
    void newWindow();
    void driveList();
    void statusAndResults_data();
    void statusAndResults();
    void buttonsAndPointerThroughASearch();
    void stopDuringASearch();
    void closingStopsTheSearch_data();
    void closingStopsTheSearch();
    void programEndStopsTheSearch();
    void reopenedWindowStartsAfresh();
    void patternBox();
    void countIsNotCapped();
    void doubleClickWithoutSelectedLineDoesNothing();
    void doubleClickImports_data();
    void doubleClickImports();

private:
    frmMain& main() { return m_run->window(); }
    frmSuchen& openWindow() { return frmSuchen::open(main()); }
    void makeFiles(const QString& folder, int count, const QString& extension = QStringLiteral(".bmp"));

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

// As in the program: only the main window's unload ends it.
void TestFrmSuchen::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestFrmSuchen::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_run = std::make_unique<MainWindowRun>(*m_env);
}

void TestFrmSuchen::cleanup() {
    if (frmSuchen* window = frmSuchen::instance())
        delete window;
    m_run.reset();
    m_dialogs.reset();
    m_env.reset();
}

void TestFrmSuchen::makeFiles(const QString& folder, int count, const QString& extension) {
    for (int i = 0; i < count; ++i)
        QVERIFY(TestEnvironment::writeFile(
            m_env->onDriveC(folder + QStringLiteral("/file%1").arg(i) + extension), "x"));
}

void TestFrmSuchen::opensFromItsThreePlaces_data() {
    QTest::addColumn<QString>("place");

    QTest::newRow("File menu") << "umSearchPicture";
    QTest::newRow("preview popup") << "UmSearch";
    QTest::newRow("toolbar") << "Toolbar1_Find";
}

// Not modal, and a second opening brings the same window forward as it is.
void TestFrmSuchen::opensFromItsThreePlaces() {
    QFETCH(QString, place);
    auto* item = main().findChild<QAction*>(place);
    QVERIFY(item);

    item->trigger();
    QPointer<frmSuchen> window = frmSuchen::instance();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    window->Eingabe->setEditText(QStringLiteral("*.sys"));

    item->trigger();
    QCOMPARE(frmSuchen::instance(), window.data());
    QCOMPARE(window->Eingabe->currentText(), QStringLiteral("*.sys"));
}

void TestFrmSuchen::newWindow() {
    const frmSuchen& window = openWindow();
    QCOMPARE(window.windowTitle(), QStringLiteral("Find images"));
    QCOMPARE(window.size(), Twips::size(6444, 5040));
    QCOMPARE(window.Anzeige[1]->text(), QStringLiteral("Look for:"));
    QCOMPARE(window.Anzeige[2]->text(), QStringLiteral("Drive:"));
    QCOMPARE(window.Liste->geometry(), Twips::rect(120, 960, 6012, 2736));
    QCOMPARE(window.Command3->geometry(), Twips::rect(2520, 4320, 1092, 372));
    QVERIFY(window.Eingabe->isEditable());
    QCOMPARE(window.Eingabe->currentText(), QStringLiteral("*.bmp"));
    QCOMPARE(comboItems(window.Eingabe), QStringList({"*.*", "*.BMP", "*.SYS"}));
    QCOMPARE(status(window), QString());
    QCOMPARE(window.ListeLines->rowCount(), 0);
    QCOMPARE(buttonsOf(window), Idle);
    QCOMPARE(window.Command1->text(), QStringLiteral("Start"));
    QCOMPARE(window.Command2->text(), QStringLiteral("Stop"));
    QCOMPARE(window.Command3->text(), QStringLiteral("Exit"));
}

// Each drive as "c: [LABEL]", without brackets when it has no label; C: comes selected.
void TestFrmSuchen::driveList() {
    m_env->mapDrive(u'a', m_env->root() + QStringLiteral("/floppy"));
    m_env->mapDrive(u'd', m_env->root() + QStringLiteral("/cd"));
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral(".windows-label")), "WIN95\n"));
    QVERIFY(TestEnvironment::writeFile(m_env->root() + QStringLiteral("/cd/.windows-label"), "Disc 1"));

    const frmSuchen& window = openWindow();
    QCOMPARE(comboItems(window.Laufwerk),
             QStringList({"a: floppy", "c: [WIN95] drive_c", "d: [Disc 1] cd", "z: /"}));
    QCOMPARE(window.Laufwerk->currentText(), QStringLiteral("c: [WIN95] drive_c"));
}

// The count with one leading blank and no singular form; the lines in the order found.
void TestFrmSuchen::statusAndResults_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("counted");

    QTest::newRow("twelve") << 12 << " 12 files found";
    QTest::newRow("one") << 1 << " 1 files found";
    QTest::newRow("none") << 0 << " 0 files found";
}

void TestFrmSuchen::statusAndResults() {
    QFETCH(int, files);
    QFETCH(QString, counted);
    makeFiles(QStringLiteral("WINDOWS"), files);
    makeFiles(QStringLiteral("WINDOWS"), 3, QStringLiteral(".txt"));

    frmSuchen& window = openWindow();
    QString during;
    searchWith(window, [&] { during = status(window); });
    QCOMPARE(during, QStringLiteral("Suche in C:\\"));
    QCOMPARE(status(window), counted);
    QCOMPARE(window.ListeLines->rowCount(), files);
    for (const QString& line : window.ListeLines->lines())
        QVERIFY2(line.startsWith(QStringLiteral("C:\\WINDOWS\\file")) &&
                     line.endsWith(QStringLiteral(".bmp")),
                 qPrintable(line));
}

// Idle, searching with the busy pointer, finished with Start still disabled, and
// idle again after Stop.
void TestFrmSuchen::buttonsAndPointerThroughASearch() {
    frmSuchen& window = openWindow();
    QCOMPARE(buttonsOf(window), Idle);

    Buttons during{};
    Qt::CursorShape pointer = Qt::ArrowCursor;
    searchWith(window, [&] {
        during = buttonsOf(window);
        pointer = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    });
    QCOMPARE(during, Searching);
    QCOMPARE(pointer, Qt::WaitCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(buttonsOf(window), Searching);
    QVERIFY(!window.isSearching());

    window.Command2->click();
    QCOMPARE(buttonsOf(window), Idle);
    searchWith(window);
    QCOMPARE(buttonsOf(window), Searching);
}

// Stop ends the search after the folder in progress, whose files are all listed.
// Start stays disabled until the stopped search has returned.
void TestFrmSuchen::stopDuringASearch() {
    makeFiles(QString(), 40);
    makeFiles(QStringLiteral("WINDOWS"), 5);
    makeFiles(QStringLiteral("Later"), 5);

    frmSuchen& window = openWindow();
    Buttons afterStop{};
    bool stillSearching = false;
    searchWith(window, [&] {
        window.Command2->click();
        afterStop = buttonsOf(window);
        stillSearching = window.isSearching();
    });
    QVERIFY(stillSearching);
    QCOMPARE(afterStop, Buttons({false, false}));
    QCOMPARE(buttonsOf(window), Idle);
    QCOMPARE(window.ListeLines->rowCount(), 40);
    for (const QString& line : window.ListeLines->lines())
        QVERIFY2(line.count(u'\\') == 1, qPrintable(line));
    QCOMPARE(status(window), QStringLiteral(" 40 files found"));
}

void TestFrmSuchen::closingStopsTheSearch_data() {
    QTest::addColumn<bool>("byExit"); // else the close box

    QTest::newRow("Exit") << true;
    QTest::newRow("close box") << false;
}

// The window goes at once and is discarded once the stopped search has returned.
void TestFrmSuchen::closingStopsTheSearch() {
    QFETCH(bool, byExit);
    makeFiles(QStringLiteral("WINDOWS"), 5);
    QPointer<frmSuchen> window = &openWindow();
    QStringList folders;
    bool goneAtOnce = false;
    searchWith(*window, [&] {
        if (byExit)
            window->Command3->click();
        else
            window->close();
        goneAtOnce = !window->isVisible() && frmSuchen::instance() == nullptr;
    });
    QVERIFY(goneAtOnce);
    QVERIFY(window);
    QCOMPARE(window->ListeLines->rowCount(), 0); // C:\WINDOWS\ was never searched
    QTRY_VERIFY(!window);
}

// Ending the program from the main window during a search closes the find window,
// which stops the search, so that the event loop can return.
void TestFrmSuchen::programEndStopsTheSearch() {
    makeFiles(QString(), 3);
    makeFiles(QStringLiteral("WINDOWS"), 5);
    QPointer<frmSuchen> window = &openWindow();
    main().endProgram = [] { QCoreApplication::quit(); };
    QString counted;
    QTimer::singleShot(0, window, [&] {
        searchWith(*window, [&] { main().Command2->click(); });
        counted = status(*window);
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });

    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(counted, QStringLiteral(" 3 files found"));
    QVERIFY(!window);
}

void TestFrmSuchen::reopenedWindowStartsAfresh() {
    makeFiles(QString(), 2);
    m_env->mapDrive(u'd', m_env->root() + QStringLiteral("/cd"));
    frmSuchen* window = &openWindow();
    window->Eingabe->setEditText(QStringLiteral("*.*"));
    window->Laufwerk->setCurrentIndex(1);
    searchWith(*window);
    window->close();
    QTRY_COMPARE(frmSuchen::instance(), nullptr);

    window = &openWindow();
    QCOMPARE(window->Eingabe->currentText(), QStringLiteral("*.bmp"));
    QCOMPARE(window->Laufwerk->currentText(), QStringLiteral("c: drive_c"));
    QCOMPARE(window->ListeLines->rowCount(), 0);
    QCOMPARE(status(*window), QString());
    QCOMPARE(buttonsOf(*window), Idle);
}

// An emptied box searches with the previous pattern; the box keeps what was typed.
void TestFrmSuchen::patternBox() {
    makeFiles(QString(), 2, QStringLiteral(".bmp"));
    makeFiles(QString(), 3, QStringLiteral(".SYS"));
    frmSuchen& window = openWindow();

    window.Eingabe->setEditText(QString());
    searchWith(window);
    QCOMPARE(status(window), QStringLiteral(" 2 files found"));

    window.Command2->click();
    window.Eingabe->setEditText(QStringLiteral("*.sys"));
    searchWith(window);
    QCOMPARE(status(window), QStringLiteral(" 3 files found"));

    window.Command2->click();
    window.Eingabe->setEditText(QString());
    searchWith(window);
    QCOMPARE(status(window), QStringLiteral(" 3 files found"));

    // Confirming a pattern that differs from a listed one only in case keeps it.
    window.Eingabe->setEditText(QStringLiteral("*.bmp"));
    QTest::keyClick(window.Eingabe->lineEdit(), Qt::Key_Return);
    QCOMPARE(window.Eingabe->currentText(), QStringLiteral("*.bmp"));
}

// The count goes on past the largest 16-bit number, and so does the list.
void TestFrmSuchen::countIsNotCapped() {
    makeFiles(QStringLiteral("Many"), 32768);
    frmSuchen& window = openWindow();
    searchWith(window);
    QCOMPARE(status(window), QStringLiteral(" 32768 files found"));
    QCOMPARE(window.ListeLines->rowCount(), 32768);
}

void TestFrmSuchen::doubleClickWithoutSelectedLineDoesNothing() {
    makeFiles(QString(), 2);
    frmSuchen& window = openWindow();
    CurrentImagePath = QStringLiteral("C:\\before.bmp");
    window.Liste_DblClick();
    searchWith(window);
    QCOMPARE(window.ListeLines->rowCount(), 2);
    window.Liste_DblClick();
    QCOMPARE(CurrentImagePath, QStringLiteral("C:\\before.bmp"));
    QVERIFY(m_dialogs->events.isEmpty());
}

// The import keeps the find window's own ways: the path becomes current before the
// size check, and the caption and the library stay as they were. A wallpaper found
// on drive C: and resized stays as it was.
void TestFrmSuchen::doubleClickImports_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size"); // empty: no picture
    QTest::addColumn<QList<OfferAnswerer::Answer>>("answers");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("events");

    const QStringList refusal{"beep", "box:Unable to import image"};
    QTest::newRow("320 x 400 screen file")
        << "LOGO.SYS" << QSize(320, 400) << QList<OfferAnswerer::Answer>() << true << QStringList();
    QTest::newRow("640 x 480, resized")
        << "big.bmp" << QSize(640, 480) << QList<OfferAnswerer::Answer>{OfferAnswerer::Answer::Ok} << true
        << (refusal + QStringList{"box:Succes"});
    QTest::newRow("640 x 480, refused")
        << "big.bmp" << QSize(640, 480) << QList<OfferAnswerer::Answer>{OfferAnswerer::Answer::Cancel}
        << false << refusal;
    QTest::newRow("no picture") << "fake.bmp" << QSize() << QList<OfferAnswerer::Answer>() << false
                                << QStringList();
}

void TestFrmSuchen::doubleClickImports() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QList<OfferAnswerer::Answer>, answers);
    QFETCH(bool, shown);
    QFETCH(QStringList, events);
    // z: at the host's root, as at the program's first start: the resized copy goes
    // into the data folder, which lies on it.
    m_env->mapDrive(u'z', QStringLiteral("/"));
    const QString host = m_env->onDriveC(QStringLiteral("Pics/") + file);
    const QByteArray original = size.isEmpty() ? QByteArray("no bitmap") : Fixtures::screenBmp(3, size);
    QVERIFY(TestEnvironment::writeFile(host, original));
    const Picture before(Fixtures::screenImage(9));
    main().CurrentPicture->setPicture(before);
    CurrentImagePath = QStringLiteral("C:\\before.bmp");
    main().AB();
    const QString caption = main().Label4->text();
    const int nodes = main().TV1->nodeCount();

    frmSuchen& window = openWindow();
    window.Eingabe->setEditText(QStringLiteral("*.*"));
    searchWith(window);
    const QString path = QStringLiteral("C:\\Pics\\") + file;
    const int row = int(window.ListeLines->lines().indexOf(path));
    QVERIFY(row >= 0);
    const QModelIndex line = window.ListeLines->index(row);
    window.Liste->scrollTo(line);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.Liste->viewport()->rect().contains(window.Liste->visualRect(line)));
    const OfferAnswerer offer(answers);
    const QPoint onLine = window.Liste->visualRect(line).center();
    QTest::mouseClick(window.Liste->viewport(), Qt::LeftButton, {}, onLine);
    QTest::mouseDClick(window.Liste->viewport(), Qt::LeftButton, {}, onLine);

    QCOMPARE(m_dialogs->events, events);
    QCOMPARE(offer.shown(), int(answers.size()));
    if (!answers.isEmpty())
        QVERIFY(m_dialogs->boxes.first().text.endsWith(QStringLiteral("640 * 480 pixels.")));
    // The file found is never written; after "OK" the new bitmap in the data folder
    // is shown and current.
    QCOMPARE(TestEnvironment::readFile(host), original);
    const bool resized = answers == QList<OfferAnswerer::Answer>{OfferAnswerer::Answer::Ok};
    const QString resizedHost = ConfigPaths::dataDir() + QStringLiteral("/big 320x400.bmp");
    QCOMPARE(CurrentImagePath, resized ? DriveMap::toDosPath(resizedHost) : path);
    if (shown) {
        const PictureLoad onDisk = PictureFile::load(resized ? resizedHost : host);
        QVERIFY(onDisk.ok());
        QCOMPARE(onDisk.picture.size(), QSize(320, 400));
        QCOMPARE(main().CurrentPicture->picture().image(), onDisk.picture.image());
    } else {
        QCOMPARE(main().CurrentPicture->picture().image(), before.image());
    }
    QCOMPARE(main().Label4->text(), caption);
    QCOMPARE(main().TV1->nodeCount(), nodes);
    QCOMPARE(frmSuchen::instance(), &window);
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestFrmSuchen)
#include "tst_frmsuchen.moc"
