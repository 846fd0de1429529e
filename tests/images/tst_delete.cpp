/*
 * Checks that the delete command removes only the file of the control that the global PopupTarget
 * picks, after a Yes/No question, whether it is reached from a popup, the File menu, the Del key
 * or the toolbar. Each test starts from init: three screen files on drive C, an import file, and a
 * main window with that import shown in the preview. ScriptedDialogs answers message boxes from
 * its queue of answers and records each box and event, so a test queues its answer before running
 * the command. A snapshot of the files before and after shows which file went, and the four
 * controls' pictures show which control was emptied. A failed delete must raise an error box that
 * names the file and a reason, and must change nothing.
 */
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"

#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// The same import written two ways: as the DOS path that the tree is clicked with and that
// CurrentImagePath holds, and as its key in a snapshot, which is relative to the environment's
// root.
const QString ImportDos = QStringLiteral("C:\\pics\\screen.bmp");
const QString ImportHost = QStringLiteral("drive_c/pics/screen.bmp");

using Snapshot = QMap<QString, QByteArray>;

} // namespace

class TestDelete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void deletesTheTargetsFile_data();
    void deletesTheTargetsFile();
    void answerNoKeepsEverything_data();
    void answerNoKeepsEverything();
    void targetZeroDoesNothing();
    void emptyPreviewIsReported();
    void previewAfterADropDeletesTheCurrentImage();
    void failedDeleteIsReported_data();
    void failedDeleteIsReported();

private:
    frmMain& window() { return m_run->window(); }
    PictureControl* control(const QString& name) { return window().findChild<PictureControl*>(name); }
    Snapshot snapshot() const { return TestEnvironment::snapshot(m_env->root()); }
    void runFrom(const QString& place);
    // The pictures of the four controls, to tell which changed.
    QList<Picture> pictures() {
        return {window().CurrentPicture->picture(), window().Startlogo->picture(),
                window().WaitForShutdown->picture(), window().Shutdown->picture()};
    }
    // The first box of every delete is this question, whatever the answer turns out to be, so each
    // test checks it after the command has run.
    void verifyAsked() {
        QVERIFY(!m_dialogs->boxes.isEmpty());
        const MessageBoxRequest& question = m_dialogs->boxes.at(0);
        QCOMPARE(question.title, QStringLiteral("Vanu Logo Manager"));
        QCOMPARE(question.text, QStringLiteral("Delete image?"));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

// The three screens in place and a user import shown in the preview.
void TestDelete::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("logo.sys")), Fixtures::screenBmp(1)));
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/logow.sys")),
                                       Fixtures::screenBmp(2)));
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("WINDOWS/logos.sys")),
                                       Fixtures::screenBmp(3)));
    QVERIFY(TestEnvironment::writeFile(m_env->onDriveC(QStringLiteral("pics/screen.bmp")),
                                       Fixtures::screenBmp(5)));
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
    // Clicking the import's tree node shows it in the preview and makes it the current image,
    // which is the file that target 4 deletes.
    window().TV1_NodeClick(ImportDos);
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(5));
}

void TestDelete::cleanup() {
    // The window is reset before the dialogs and the environment it was built with, and the
    // current folder is moved to the temp path before the environment is destroyed.
    m_run.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

// "Del" sends the key to the window and "toolbar" clicks the toolbar's Delete button; any other
// place is taken as the object name of a QAction to trigger.
void TestDelete::runFrom(const QString& place) {
    if (place == QLatin1String("Del"))
        QTest::keyClick(&window(), Qt::Key_Delete);
    else if (place == QLatin1String("toolbar"))
        window().Toolbar1_ButtonClick(QStringLiteral("Delete"));
    else
        window().findChild<QAction*>(place)->trigger();
}

// Targets 1 to 3 are the startup, wait and shutdown slots, each with its own .sys file on drive C;
// target 4 is the preview, whose file is the current image. file is the snapshot key expected to
// vanish, and emptied is the control expected to go blank.
void TestDelete::deletesTheTargetsFile_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("emptied");
    QTest::newRow("startup slot, slot popup") << 1 << "umDel"
                                              << "drive_c/logo.sys"
                                              << "Startlogo";
    QTest::newRow("wait slot, File menu") << 2 << "umDeletePicture"
                                          << "drive_c/WINDOWS/logow.sys"
                                          << "WaitForShutdown";
    QTest::newRow("shutdown slot, Del key") << 3 << "Del"
                                            << "drive_c/WINDOWS/logos.sys"
                                            << "Shutdown";
    QTest::newRow("preview, preview popup") << 4 << "umDelete" << ImportHost << "CurrentPicture";
    QTest::newRow("preview, toolbar") << 4 << "toolbar" << ImportHost << "CurrentPicture";
}

// Only the target's file goes, and only its control is emptied.
void TestDelete::deletesTheTargetsFile() {
    QFETCH(int, target);
    QFETCH(QString, place);
    QFETCH(QString, file);
    QFETCH(QString, emptied);
    // PopupTarget is set directly here rather than by a right click on a control.
    PopupTarget = static_cast<qint16>(target);
    Snapshot expected = snapshot();
    // remove returns how many entries it took out, so 1 proves the file was there before the
    // delete.
    QVERIFY(expected.remove(file) == 1);
    const QList<Picture> before = pictures();
    // The answer is queued before the command because the question box takes its answer from this
    // queue.
    m_dialogs->answers << MsgAnswer::Yes;
    runFrom(place);

    verifyAsked();
    // A single box means a successful delete shows no message after the question.
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(snapshot(), expected);
    const QList<Picture> after = pictures();
    // These names are in the same order as pictures(), so entry i names the control at position i.
    const QStringList names = {QStringLiteral("CurrentPicture"), QStringLiteral("Startlogo"),
                               QStringLiteral("WaitForShutdown"), QStringLiteral("Shutdown")};
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) == emptied)
            QVERIFY2(after.at(i).isEmpty(), qPrintable(names.at(i)));
        else
            QVERIFY2(Fixtures::isSamePicture(after.at(i), before.at(i)), qPrintable(names.at(i)));
    }
    // The delete leaves the target and the current image path as they were, and the tree keeps its
    // 6 nodes, so even the deleted import keeps its entry.
    QCOMPARE(PopupTarget, target);
    QCOMPARE(CurrentImagePath, ImportDos);
    QCOMPARE(window().TV1->nodeCount(), 6);
}

void TestDelete::answerNoKeepsEverything_data() {
    QTest::addColumn<int>("target");
    QTest::newRow("startup slot") << 1;
    QTest::newRow("preview") << 4;
}

void TestDelete::answerNoKeepsEverything() {
    QFETCH(int, target);
    PopupTarget = static_cast<qint16>(target);
    const Snapshot before = snapshot();
    const QList<Picture> shown = pictures();
    m_dialogs->answers << MsgAnswer::No;
    // The handler is called directly; it acts on PopupTarget just as the menu and popup entries
    // do.
    window().umDeletePicture_Click();

    verifyAsked();
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(snapshot(), before);
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY(Fixtures::isSamePicture(pictures().at(i), shown.at(i)));
}

// Before any right click the command still asks, and a Yes deletes nothing.
void TestDelete::targetZeroDoesNothing() {
    // A fresh run starts at 0, which picks no control, so after the question the only event is
    // that one box.
    QCOMPARE(PopupTarget, 0);
    const Snapshot before = snapshot();
    m_dialogs->answers << MsgAnswer::Yes;
    window().umDeletePicture_Click();
    verifyAsked();
    QCOMPARE(m_dialogs->events, QStringList{QStringLiteral("box:Vanu Logo Manager")});
    QCOMPARE(snapshot(), before);
    QVERIFY(!window().CurrentPicture->picture().isEmpty());
}

void TestDelete::emptyPreviewIsReported() {
    // With the preview emptied, a Yes leads to a beep and then a Critical error box, both after
    // the question.
    window().CurrentPicture->setPicture(Picture());
    PopupTarget = 4;
    const Snapshot before = snapshot();
    m_dialogs->answers << MsgAnswer::Yes;
    window().umDelete->trigger();

    verifyAsked();
    QCOMPARE(m_dialogs->events, QStringList({QStringLiteral("box:Vanu Logo Manager"), QStringLiteral("beep"),
                                             QStringLiteral("box:Error")}));
    const MessageBoxRequest& error = m_dialogs->boxes.at(1);
    QCOMPARE(error.text, QStringLiteral("Please select an image"));
    QCOMPARE(error.icon, MsgIcon::Critical);
    QCOMPARE(error.buttons, MsgButtons::Ok);
    QCOMPARE(snapshot(), before);
}

// The preview shows a slot's picture after a drop, but the file deleted is the
// current image's: here a standard screen, whose tree entry stays.
void TestDelete::previewAfterADropDeletesTheCurrentImage() {
    // Clicking VanuBoot.bmp makes it the current image, kept under program/ in the snapshot; the
    // preview is then given the shutdown slot's picture, as a drop would do.
    window().TV1_NodeClick(QStringLiteral("VanuBoot.bmp"));
    window().CurrentPicture->setPicture(window().Shutdown->picture());
    PopupTarget = 4;
    Snapshot expected = snapshot();
    QVERIFY(expected.remove(QStringLiteral("program/VanuBoot.bmp")) == 1);
    m_dialogs->answers << MsgAnswer::Yes;
    window().umDelete->trigger();

    // Only the current image's file goes: the preview is emptied, the shutdown slot keeps screen
    // 3, and VanuBoot.bmp stays as tree node 3.
    QCOMPARE(snapshot(), expected);
    QVERIFY(window().CurrentPicture->picture().isEmpty());
    QCOMPARE(window().Shutdown->picture().image(), Fixtures::screenImage(3));
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window().TV1->nodeText(3), QStringLiteral("VanuBoot.bmp"));
}

// A delete that fails says which file and why, and leaves the control as it was.
void TestDelete::failedDeleteIsReported_data() {
    // Each row breaks the delete in a different way. named is the DOS path the error must name,
    // and reason is the text expected after "name: ", left empty for the folder case, where any
    // reason that is not blank passes.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing startup screen") << 1 << "missing"
                                            << "C:\\logo.sys"
                                            << "The file does not exist";
    QTest::newRow("read-only wait screen") << 2 << "read-only"
                                           << "C:\\WINDOWS\\logow.sys"
                                           << "The file is read-only";
    QTest::newRow("folder not writable") << 4 << "folder" << ImportDos << QString();
}

void TestDelete::failedDeleteIsReported() {
    QFETCH(int, target);
    QFETCH(QString, failure);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    // Held in a unique_ptr so that it can be reset straight after the command, before the checks
    // are made.
    std::unique_ptr<UnwritableFolder> folder;
    if (failure == QLatin1String("missing")) {
        QVERIFY(QFile::remove(m_env->onDriveC(QStringLiteral("logo.sys"))));
    } else if (failure == QLatin1String("read-only")) {
        ::chmod(QFile::encodeName(m_env->onDriveC(QStringLiteral("WINDOWS/logow.sys"))).constData(), 0444);
    } else {
        folder = std::make_unique<UnwritableFolder>(m_env->onDriveC(QStringLiteral("pics")));
        // Where the folder cannot be made to refuse deletes, this row is skipped.
        if (!folder->isActive())
            QSKIP("this file system lets every delete through");
    }
    PopupTarget = static_cast<qint16>(target);
    const Snapshot before = snapshot();
    const QList<Picture> shown = pictures();
    m_dialogs->answers << MsgAnswer::Yes;
    window().umDeletePicture_Click();
    folder.reset();

    verifyAsked();
    QCOMPARE(m_dialogs->events,
             QStringList({QStringLiteral("box:Vanu Logo Manager"), QStringLiteral("box:Error")}));
    const MessageBoxRequest& error = m_dialogs->boxes.at(1);
    QCOMPARE(error.icon, MsgIcon::Critical);
    // The reason is whatever follows the first "name: " in the text; for example, "C:\logo.sys:
    // The file does not exist" gives "The file does not exist".
    const QString prefix = named + QStringLiteral(": ");
    QVERIFY2(error.text.contains(prefix), qPrintable(error.text));
    const QString given = error.text.mid(error.text.indexOf(prefix) + prefix.size());
    QVERIFY2(reason.isEmpty() ? !given.trimmed().isEmpty() : given == reason, qPrintable(given));
    // An unchanged snapshot and unchanged controls show that a failed delete leaves everything as
    // it was.
    QCOMPARE(snapshot(), before);
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY(Fixtures::isSamePicture(pictures().at(i), shown.at(i)));
}

QTEST_MAIN(TestDelete)
#include "tst_delete.moc"
