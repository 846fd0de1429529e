// Files dropped from a file manager onto the main window's picture controls: onto the
// preview they are imported as the load command imports them, onto a slot they are
// imported and then put into it. The drop events are those a file manager's drag
// brings (a text/uri-list); the end-to-end test makes a real one.

#include "Fixtures.h"
#include "MainWindowRun.h"
#include "OfferAnswerer.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

} // namespace

class TestFileDrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void ontoThePreviewIsAnImport();
    void ontoASlotIsAnImportPutIntoIt_data();
    void ontoASlotIsAnImportPutIntoIt();
    void wrongSizeGoesThroughTheSizeRule_data();
    void wrongSizeGoesThroughTheSizeRule();
    void ofSeveralFilesOnlyTheFirst();
    void whatIsNoPictureChangesNothing_data();
    void whatIsNoPictureChangesNothing();
    void fileOnNoDriveIsReported();
    void onlyEverCopied_data();
    void onlyEverCopied();

private:
    frmMain& window() { return m_run->window(); }
    PictureControl* control(const QString& name) { return window().findChild<PictureControl*>(name); }
    QString host(const QString& relative) const { return m_env->onDriveC(relative); }
    // Enter, move and drop, as a file manager's drag brings them; the import runs once
    // the drop is over.
    DropResult drop(QWidget* target, const QList<QUrl>& urls,
                    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction);
    void verifyNothingChanged();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

void TestFileDrop::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("logo.sys")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(host(QStringLiteral("pics/a.bmp")), Fixtures::screenBmp(5));
    TestEnvironment::writeFile(host(QStringLiteral("pics/b.bmp")), Fixtures::screenBmp(6));
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
}

void TestFileDrop::cleanup() {
    m_run.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

DropResult TestFileDrop::drop(QWidget* target, const QList<QUrl>& urls, Qt::DropActions offered) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at = target->rect().center();
    DropResult result;
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    result.dropAccepted = dropped.isAccepted();
    result.action = dropped.dropAction();
    QTest::qWait(20);
    return result;
}

void TestFileDrop::verifyNothingChanged() {
    QCOMPARE(window().TV1->nodeCount(), 6);
    QVERIFY(CurrentImagePath.isEmpty());
    QVERIFY(window().CurrentPicture->picture().isEmpty());
    QCOMPARE(window().Startlogo->picture().image(), Fixtures::screenImage(1));
    QVERIFY(window().Shutdown->picture().isEmpty());
    QVERIFY(!UnsavedChanges);
}

void TestFileDrop::ontoThePreviewIsAnImport() {
    const DropResult result =
        drop(window().CurrentPicture, {QUrl::fromLocalFile(host(QStringLiteral("pics/a.bmp")))});
    QVERIFY(result.enterAccepted && result.dropAccepted);
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(5));
    QCOMPARE(CurrentImagePath, QStringLiteral("C:\\pics\\a.bmp"));
    QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[C:\\pics\\a.bmp]"));
    QCOMPARE(window().TV1->nodeCount(), 7);
    QCOMPARE(window().TV1->nodeText(7), QStringLiteral("C:\\pics\\a.bmp"));
    // An import is no change of the screens.
    QVERIFY(!UnsavedChanges);
    QVERIFY(m_dialogs->events.isEmpty());
}

void TestFileDrop::ontoASlotIsAnImportPutIntoIt_data() {
    QTest::addColumn<QString>("slot");
    QTest::newRow("startup slot, holding a screen") << QStringLiteral("Startlogo");
    QTest::newRow("wait slot, empty") << QStringLiteral("WaitForShutdown");
    QTest::newRow("shutdown slot, empty") << QStringLiteral("Shutdown");
}

// As an import followed by a drop from the preview: both show the same picture, and
// the change is marked.
void TestFileDrop::ontoASlotIsAnImportPutIntoIt() {
    QFETCH(QString, slot);
    window().TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    drop(control(slot), {QUrl::fromLocalFile(host(QStringLiteral("pics/b.bmp")))});
    QCOMPARE(control(slot)->picture().image(), Fixtures::screenImage(6));
    QVERIFY(Fixtures::isSamePicture(control(slot)->picture(), window().CurrentPicture->picture()));
    QCOMPARE(CurrentImagePath, QStringLiteral("C:\\pics\\b.bmp"));
    QCOMPARE(window().TV1->nodeText(7), QStringLiteral("C:\\pics\\b.bmp"));
    QVERIFY(UnsavedChanges);
}

void TestFileDrop::wrongSizeGoesThroughTheSizeRule_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("onto the preview") << QStringLiteral("CurrentPicture");
    QTest::newRow("onto a slot") << QStringLiteral("Shutdown");
}

// The size message and the resize offer, as for the load command; the offer refused,
// nothing is imported or put anywhere.
void TestFileDrop::wrongSizeGoesThroughTheSizeRule() {
    QFETCH(QString, target);
    QVERIFY(TestEnvironment::writeFile(host(QStringLiteral("pics/big.bmp")),
                                       Fixtures::screenBmp(7, QSize(640, 480))));
    OfferAnswerer offer({OfferAnswerer::Answer::Cancel});
    drop(control(target), {QUrl::fromLocalFile(host(QStringLiteral("pics/big.bmp")))});
    QCOMPARE(m_dialogs->events,
             QStringList({QStringLiteral("beep"), QStringLiteral("box:Unable to import image")}));
    QCOMPARE(offer.shown(), 1);
    verifyNothingChanged();
}

// The first file is imported and the status bar says the others were not.
void TestFileDrop::ofSeveralFilesOnlyTheFirst() {
    window().Timer2->start();
    drop(window().WaitForShutdown, {QUrl::fromLocalFile(host(QStringLiteral("pics/b.bmp"))),
                                    QUrl::fromLocalFile(host(QStringLiteral("pics/a.bmp"))),
                                    QUrl::fromLocalFile(host(QStringLiteral("logo.sys")))});
    QCOMPARE(window().WaitForShutdown->picture().image(), Fixtures::screenImage(6));
    QCOMPARE(window().TV1->nodeCount(), 7);
    QCOMPARE(window().StatusBar1->currentMessage(),
             QStringLiteral("3 files were dropped; only the first is imported: C:\\pics\\b.bmp"));
    // No tip takes the note's place at the timer's next tick.
    QVERIFY(!window().Timer2->isActive());
}

void TestFileDrop::whatIsNoPictureChangesNothing_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("target");
    QTest::newRow("text file onto the preview")
        << QList<QUrl>{QUrl(QStringLiteral("file:notes.txt"))} << true << QStringLiteral("CurrentPicture");
    QTest::newRow("text file onto a slot")
        << QList<QUrl>{QUrl(QStringLiteral("file:notes.txt"))} << true << QStringLiteral("Shutdown");
    QTest::newRow("missing file") << QList<QUrl>{QUrl(QStringLiteral("file:gone.bmp"))} << true
                                  << QStringLiteral("Shutdown");
    QTest::newRow("folder") << QList<QUrl>{QUrl(QStringLiteral("file:pics"))} << true
                            << QStringLiteral("CurrentPicture");
    QTest::newRow("web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.bmp"))} << false
                                 << QStringLiteral("Shutdown");
}

// As a failed import: no message, nothing changes. What is no file is not taken at all.
void TestFileDrop::whatIsNoPictureChangesNothing() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    QFETCH(QString, target);
    QVERIFY(TestEnvironment::writeFile(host(QStringLiteral("notes.txt")), "no picture\n"));
    // The rows name files relative to drive C:.
    QList<QUrl> onDrive;
    for (const QUrl& url : urls)
        onDrive << (url.scheme() == QLatin1String("file") ? QUrl::fromLocalFile(host(url.path())) : url);
    const DropResult result = drop(control(target), onDrive);
    QCOMPARE(result.enterAccepted, accepted);
    QVERIFY(m_dialogs->events.isEmpty());
    verifyNothingChanged();
}

// As the load command reports a file the drives do not reach.
void TestFileDrop::fileOnNoDriveIsReported() {
    const QString outside = m_env->root() + QStringLiteral("/outside.bmp");
    QVERIFY(TestEnvironment::writeFile(outside, Fixtures::screenBmp(9)));
    m_env->mapDrive(u'z', m_env->root() + QStringLiteral("/z"));
    drop(window().Startlogo, {QUrl::fromLocalFile(outside)});
    QCOMPARE(m_dialogs->events, QStringList{QStringLiteral("box:Error")});
    QVERIFY(m_dialogs->boxes.constFirst().text.contains(outside));
    verifyNothingChanged();
}

void TestFileDrop::onlyEverCopied_data() {
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("copy or move offered") << int(Qt::CopyAction | Qt::MoveAction) << true;
    QTest::newRow("copy offered") << int(Qt::CopyAction) << true;
    QTest::newRow("only move offered") << int(Qt::MoveAction) << false;
}

// A file manager that offered a move must never remove the file it dropped.
void TestFileDrop::onlyEverCopied() {
    QFETCH(int, offered);
    QFETCH(bool, accepted);
    const DropResult result =
        drop(window().CurrentPicture, {QUrl::fromLocalFile(host(QStringLiteral("pics/a.bmp")))},
             Qt::DropActions(offered));
    QCOMPARE(result.dropAccepted, accepted);
    if (accepted)
        QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(CurrentImagePath.isEmpty(), !accepted);
}

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
