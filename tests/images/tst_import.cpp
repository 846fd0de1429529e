/*
 * Qt Test suite for picture import into the main window. Each test starts with a fresh
 * TestEnvironment, ScriptedDialogs and MainWindowRun. The import is driven either through the
 * window's commands, which ask ScriptedDialogs for a file and record the request, or by calling
 * ImageImport::ImportImage with a DOS path. The checks cover the tree view, Label4, the shown
 * picture, the globals CurrentImagePath, ResizeCancelled and ResizeTarget, and the recorded beeps
 * and boxes. OfferAnswerer answers the resize offer that pictures other than 320 x 400 bring up.
 * The last group runs QtDialogs against real Qt dialogs and closes them from a polling timer.
 */
#include "Fixtures.h"
#include "MainWindowRun.h"
#include "OfferAnswerer.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "app/Globals.h"
#include "app/SettingsStore.h"
#include "images/ImageImport.h"
#include "images/formAnpassen.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "platform/drives/DriveMap.h"
#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/PictureFile.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <memory>
#include <sys/stat.h>

namespace {

// Each DOS path is how drive C: spells the host path below it, which is relative to drive C's
// folder; ScreenDos names the same file as ScreenHost.
const QString ScreenDos = QStringLiteral("C:\\pics\\screen.bmp");
const QString ScreenHost = QStringLiteral("pics/screen.bmp");
const QString BigDos = QStringLiteral("C:\\pics\\big.bmp");
const QString BigHost = QStringLiteral("pics/big.bmp");

// Exact text of the refusal box, with lone carriage returns as separators, as the program passes
// them to the box; refusal(640, 480) ends in "640 * 480 pixels.".
QString refusal(int width, int height) {
    return QStringLiteral("Unable to import image. You can only import images that are in a dimension of "
                          "320 * 400 pixels.\r\rYour image is in a dimension of %1 * %2 pixels.")
        .arg(width)
        .arg(height);
}

// A palettized picture of gridW x gridH blocks, each block filled with its own index
// (modulo the palette), so that any nearest-neighbour stretch keeps each block's
// centre.
QImage blockImage(QSize size, QSize grid, int colours = 256) {
    QImage image(size, QImage::Format_Indexed8);
    // The palette is the first `colours` entries of fixture screen 7's table, so a 4-bit row gets
    // 16 entries and the block indices wrap at 16.
    image.setColorTable(Fixtures::screenImage(7).colorTable().mid(0, colours));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Column of the block plus its row times the grid width; for size 640 x 480 and grid
            // 10 x 10, pixel (100, 50) lies in column 100*10/640 = 1, row 50*10/480 = 1, so block
            // 1 + 1*10 = 11.
            const int block =
                x * grid.width() / size.width() + y * grid.height() / size.height() * grid.width();
            image.setPixel(x, y, block % colours);
        }
    }
    return image;
}

// Reads a little-endian header field of 2 or 4 bytes at a byte offset; a bitmap too short for the
// field gives 0 instead of a read past its end. The callers use 0x1C (biBitCount, 2 bytes) and
// 0x32 (biClrImportant) of a bitmap with the 40-byte info header.
quint32 headerField(const QByteArray& bitmap, int offset, int bytes = 4) {
    if (bitmap.size() < offset + bytes)
        return 0;
    return bytes == 2 ? qFromLittleEndian<quint16>(bitmap.constData() + offset)
                      : qFromLittleEndian<quint32>(bitmap.constData() + offset);
}

} // namespace

// QTest runs each private slot as a test, calling init before and cleanup after each, and repeats
// a test for each row its _data slot adds.
class TestImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadImageFromEveryPlace_data();
    void loadImageFromEveryPlace();
    void cancelledDialogChangesNothing();
    void fileOutsideEveryDriveIsReported();
    void liveStartupScreenThroughTheSysFilter();
    void filesThatAreNoPictureAreIgnored_data();
    void filesThatAreNoPictureAreIgnored();
    void samePathTwiceGivesOneNode();
    void standardScreenGetsItsOwnNode();

    void otherSizesAreRefused_data();
    void otherSizesAreRefused();
    void okWritesANewBitmap_data();
    void okWritesANewBitmap();
    void eachOkWritesAFileOfItsOwn();
    void closeBoxAndEscapeCountAsCancel_data();
    void closeBoxAndEscapeCountAsCancel();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void offerWindow();
    void eachOfferIsAFreshWindow();

    void openDialogStartsNearTheLastImport();
    void openDialogStartFolder_data();
    void openDialogStartFolder();

    void realBoxBreaksLinesAtCarriageReturns();
    void realOpenDialog();

private:
    frmMain& window() { return m_run->window(); }
    QString host(const QString& relative) const { return m_env->onDriveC(relative); }
    // QVERIFY in a helper only leaves the helper on failure; the calling test goes on after a
    // failed write.
    void write(const QString& relative, const QByteArray& data) {
        QVERIFY(TestEnvironment::writeFile(host(relative), data));
    }
    // Queues a host path as the next answer of the scripted open dialog; a test that queues none
    // gets a cancelled dialog, which cancelledDialogChangesNothing relies on.
    void choose(const QString& relative) { m_dialogs->chosenFiles << host(relative); }
    // z: at the host's root, as the program's first start maps it: the data folder,
    // where the offer writes, lies on it.
    void mapZ() { m_env->mapDrive(u'z', QStringLiteral("/")); }
    // Sorted by name, hidden files included, so a leftover temporary file would show in the
    // comparison.
    QStringList dataFolderFiles() const {
        return QDir(ConfigPaths::dataDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Shows a standard screen first, so that "unchanged" has something to keep.
    void showVanuWait() { window().TV1_NodeClick(QStringLiteral("VanuWait.bmp")); }
    // Expects the state showVanuWait leaves: the tree's six nodes with no user import,
    // VanuWait.bmp current and fixture screen 101 on display.
    void verifyNothingImported() {
        QCOMPARE(window().TV1->nodeCount(), 6);
        QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
        QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[VanuWait.bmp]"));
        QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(101));
    }

    // m_run holds a reference to *m_env, so the environment must outlive the run; init and cleanup
    // keep that order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindowRun> m_run;
};

// The environment is built first because MainWindowRun takes it by reference.
void TestImport::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_run = std::make_unique<MainWindowRun>(*m_env);
}

// The run goes first, then the working directory is moved to the temp folder, and only then are
// the dialogs and the environment destroyed.
void TestImport::cleanup() {
    m_run.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dialogs.reset();
    m_env.reset();
}

// ---------------------------------------------------------------- the command

void TestImport::loadImageFromEveryPlace_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("File menu") << "umNewPicture";
    QTest::newRow("preview popup") << "umLoadImage";
    QTest::newRow("toolbar") << "Open";
    QTest::newRow("Ctrl+O") << "Ctrl+O";
}

void TestImport::loadImageFromEveryPlace() {
    QFETCH(QString, place);
    // The run is rebuilt after the recent entry is saved, so the new window starts with it; that
    // extra entry is why one import here leaves eight nodes and two children under the user-import
    // item instead of seven and one.
    m_run.reset();
    SettingsStore().save(QStringLiteral("Recent"), QStringLiteral("RecentFile7"),
                         QStringLiteral("C:\\old.bmp"));
    m_run = std::make_unique<MainWindowRun>(*m_env, true);
    write(ScreenHost, Fixtures::screenBmp(5));
    choose(ScreenHost);

    // "Open" is a toolbar key and "Ctrl+O" a key sequence; any other row names a QAction found by
    // object name.
    if (place == QLatin1String("Open"))
        window().Toolbar1_ButtonClick(place);
    else if (place == QLatin1String("Ctrl+O"))
        QTest::keySequence(&window(), QKeySequence(Qt::CTRL | Qt::Key_O));
    else
        window().findChild<QAction*>(place)->trigger();

    QCOMPARE(m_dialogs->openRequests.size(), 1);
    QCOMPARE(m_dialogs->openRequests.at(0).title, QStringLiteral("Neues Bild laden"));
    // The filter is in pipe-separated pairs, which the real dialog turns into two name filters, as
    // realOpenDialog checks.
    QCOMPARE(m_dialogs->openRequests.at(0).filter,
             QStringLiteral("Bitmaps (*.bmp)|*.bmp|Systemdateien (*.sys)|*.sys|"));
    // A 320 x 400 bitmap goes in without a sound or a word.
    QVERIFY(m_dialogs->events.isEmpty());
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(5));
    QCOMPARE(CurrentImagePath, ScreenDos);
    QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[C:\\pics\\screen.bmp]"));
    // Six standard nodes, the old recent file and the new import.
    QCOMPARE(window().TV1->nodeCount(), 8);
    const QTreeWidgetItem* userImports = window().TV1->topLevelItem(1);
    QCOMPARE(userImports->childCount(), 2);
    QCOMPARE(userImports->child(1)->text(0), ScreenDos);
    // Importing a picture leaves UnsavedChanges false.
    QVERIFY(!UnsavedChanges);
}

void TestImport::cancelledDialogChangesNothing() {
    showVanuWait();
    // No file is queued, so the scripted dialog cancels; one request is recorded and nothing else
    // happens.
    window().umNewPicture_Click();
    QCOMPARE(m_dialogs->openRequests.size(), 1);
    QVERIFY(m_dialogs->events.isEmpty());
    verifyNothingImported();
}

// With z: at a folder of its own instead of "/", a host path can lie on no drive.
void TestImport::fileOutsideEveryDriveIsReported() {
    // Z: covers only its own folder here, so a file under "elsewhere" lies on neither C: nor Z:
    // and has no DOS path; the error box names its host path.
    m_env->mapDrive(u'z', m_env->root() + QStringLiteral("/drive_z"));
    showVanuWait();
    const QString outside = m_env->root() + QStringLiteral("/elsewhere/screen.bmp");
    QVERIFY(TestEnvironment::writeFile(outside, Fixtures::screenBmp(5)));
    m_dialogs->chosenFiles << outside;
    window().umNewPicture_Click();

    QCOMPARE(m_dialogs->events, QStringList{QStringLiteral("box:Error")});
    QCOMPARE(m_dialogs->boxes.at(0).icon, MsgIcon::Critical);
    QVERIFY2(m_dialogs->boxes.at(0).text.contains(outside), qPrintable(m_dialogs->boxes.at(0).text));
    verifyNothingImported();
}

// The dialog's second filter shows the screen files; they import like any bitmap,
// under their DOS path as the drive spells it.
void TestImport::liveStartupScreenThroughTheSysFilter() {
    // A 320 x 400 bitmap saved under a .sys name goes in without the offer, since only the size is
    // checked.
    write(QStringLiteral("LOGO.SYS"), Fixtures::screenBmp(8, QSize(320, 400), 236));
    choose(QStringLiteral("LOGO.SYS"));
    window().umNewPicture_Click();
    QVERIFY(m_dialogs->events.isEmpty());
    QCOMPARE(CurrentImagePath, QStringLiteral("C:\\LOGO.SYS"));
    // Node 7 is the first user import after the six standard nodes.
    QCOMPARE(window().TV1->nodeText(7), QStringLiteral("C:\\LOGO.SYS"));
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(8));
}

void TestImport::filesThatAreNoPictureAreIgnored_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // A text file with a picture extension, a bitmap cut off inside its palette (600 bytes), one
    // cut off inside its pixels, and a file never written: each import ends silently with no box
    // and no offer.
    QTest::newRow("a .sys file that is no picture")
        << "MSDOS.SYS" << QByteArray("[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    QTest::newRow("cut inside its palette") << "pics/cut.bmp" << Fixtures::screenBmp(5).left(600);
    QTest::newRow("a screen's first 5,000 bytes") << "pics/cut.bmp" << Fixtures::screenBmp(5).left(5000);
    QTest::newRow("vanished file") << "pics/gone.bmp" << QByteArray();
}

void TestImport::filesThatAreNoPictureAreIgnored() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    showVanuWait();
    if (!content.isEmpty())
        write(file, content);
    choose(file);
    // The answerer stands ready to accept an offer, so offer.shown() being 0 proves none was made.
    OfferAnswerer offer({OfferAnswerer::Answer::Ok});
    window().umNewPicture_Click();
    QCOMPARE(m_dialogs->openRequests.size(), 1);
    QVERIFY(m_dialogs->events.isEmpty());
    QCOMPARE(offer.shown(), 0);
    verifyNothingImported();
}

void TestImport::samePathTwiceGivesOneNode() {
    write(ScreenHost, Fixtures::screenBmp(5));
    // The second import of the same DOS path finds the existing user entry: the tree stays at
    // seven nodes, but the file becomes current again after showVanuWait switched away.
    ImageImport::ImportImage(window(), ScreenDos);
    showVanuWait();
    ImageImport::ImportImage(window(), ScreenDos);
    QCOMPARE(window().TV1->nodeCount(), 7);
    QCOMPARE(CurrentImagePath, ScreenDos);
    QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[C:\\pics\\screen.bmp]"));
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(5));

    // Paths are compared as text: another spelling of the same file is another entry.
    ImageImport::ImportImage(window(), QStringLiteral("c:\\PICS\\Screen.BMP"));
    QCOMPARE(window().TV1->nodeCount(), 8);
    QCOMPARE(window().TV1->nodeText(8), QStringLiteral("c:\\PICS\\Screen.BMP"));
    QVERIFY(m_dialogs->events.isEmpty());
}

// Only user imports are compared, so a standard screen gets a node of its own.
void TestImport::standardScreenGetsItsOwnNode() {
    // The first import adds node 7; the second finds that user entry, so the count stays at seven
    // with one child under the user-import item.
    ImageImport::ImportImage(window(), QStringLiteral("VanuBoot.bmp"));
    ImageImport::ImportImage(window(), QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window().TV1->nodeCount(), 7);
    QCOMPARE(window().TV1->nodeText(3), QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window().TV1->nodeText(7), QStringLiteral("VanuBoot.bmp"));
    QCOMPARE(window().TV1->topLevelItem(1)->childCount(), 1);
}

// ---------------------------------------------------------------- the size rule and the offer

void TestImport::otherSizesAreRefused_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("320 x 200") << QSize(320, 200);
    QTest::newRow("640 x 400") << QSize(640, 400);
    // 400 x 320 checks that width and height are not swapped when the size is tested.
    QTest::newRow("400 x 320") << QSize(400, 320);
}

void TestImport::otherSizesAreRefused() {
    QFETCH(QSize, size);
    showVanuWait();
    const QByteArray original = Fixtures::screenBmp(5, size);
    write(ScreenHost, original);
    choose(ScreenHost);
    // Cancel refuses the offer, so ResizeCancelled is set and ResizeTarget still holds the DOS
    // path the offer was made for.
    OfferAnswerer offer({OfferAnswerer::Answer::Cancel});
    window().umNewPicture_Click();

    QCOMPARE(m_dialogs->events,
             QStringList({QStringLiteral("beep"), QStringLiteral("box:Unable to import image")}));
    const MessageBoxRequest& box = m_dialogs->boxes.at(0);
    QCOMPARE(box.text, refusal(size.width(), size.height()));
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(offer.shown(), 1);
    QVERIFY(ResizeCancelled);
    QCOMPARE(ResizeTarget, ScreenDos);
    // The original file is read back byte for byte to show that neither the refusal nor the cancel
    // wrote to it.
    QCOMPARE(TestEnvironment::readFile(host(ScreenHost)), original);
    verifyNothingImported();
}

// The offer stretches each dimension on its own, keeps a palettized picture at its
// depth with its palette and biClrImportant, and writes true colour as 24-bit. It
// writes a new bitmap in the program's data folder, named after the original, and
// the import goes on with that file; the original stays byte for byte, also a PNG
// and a read-only file.
void TestImport::okWritesANewBitmap_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint32>("clrImportant");
    QTest::addColumn<QString>("original");
    QTest::newRow("640 x 480, 8-bit") << QSize(640, 480) << QSize(10, 10) << 8 << 236u << "big.bmp";
    QTest::newRow("32 x 32, 8-bit") << QSize(32, 32) << QSize(32, 32) << 8 << 0u << "big.bmp";
    QTest::newRow("32 x 32, 4-bit") << QSize(32, 32) << QSize(4, 4) << 4 << 12u << "big.bmp";
    QTest::newRow("640 x 480, true colour") << QSize(640, 480) << QSize(10, 10) << 24 << 0u << "big.bmp";
    QTest::newRow("640 x 480 PNG") << QSize(640, 480) << QSize(10, 10) << 8 << 0u << "photo.png";
    QTest::newRow("read-only original") << QSize(640, 480) << QSize(10, 10) << 8 << 0u << "locked.bmp";
}

void TestImport::okWritesANewBitmap() {
    QFETCH(QSize, size);
    QFETCH(QSize, grid);
    QFETCH(int, depth);
    QFETCH(quint32, clrImportant);
    QFETCH(QString, original);
    // Z: at the host root puts the data folder on a drive, so the new bitmap gets a Z: path the
    // import can continue with.
    mapZ();
    // A 4-bit original gets 16 palette entries and an 8-bit one 256; true colour is converted from
    // the same blocks, so the centre checks below work for every depth.
    const QImage blocks = blockImage(size, grid, depth == 4 ? 16 : 256);
    const QImage source = depth == 24 ? blocks.convertToFormat(QImage::Format_RGB32) : blocks;
    QByteArray originalBytes = BmpWriter::encode(source, depth, clrImportant);
    if (original.endsWith(QLatin1String(".png"))) {
        // For the PNG row the same byte array is truncated and refilled, so originalBytes ends up
        // holding the PNG and not the bitmap.
        QBuffer png(&originalBytes);
        png.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QVERIFY(source.save(&png, "PNG"));
    }
    const QString originalHost = QStringLiteral("pics/") + original;
    write(originalHost, originalBytes);
    if (original == QLatin1String("locked.bmp"))
        ::chmod(QFile::encodeName(host(originalHost)).constData(), 0444);
    m_dialogs->chosenFiles << host(originalHost);
    OfferAnswerer offer({OfferAnswerer::Answer::Ok});
    window().umNewPicture_Click();

    QCOMPARE(m_dialogs->events,
             QStringList({QStringLiteral("beep"), QStringLiteral("box:Unable to import image"),
                          QStringLiteral("box:Succes")}));
    const MessageBoxRequest& succes = m_dialogs->boxes.at(1);
    QCOMPARE(succes.text, QStringLiteral("Image was put into the right dimensions."));
    QCOMPARE(succes.icon, MsgIcon::Information);
    QVERIFY(!ResizeCancelled);
    QCOMPARE(TestEnvironment::readFile(host(originalHost)), originalBytes);
    // Only the original stays in its folder: the new bitmap never goes beside it.
    QCOMPARE(QDir(host(QStringLiteral("pics"))).entryList(QDir::Files | QDir::Hidden), QStringList{original});

    // Named from completeBaseName, so "photo.png" becomes "photo 320x400.bmp"; the data folder
    // must hold just that file.
    const QString newName = QFileInfo(original).completeBaseName() + QStringLiteral(" 320x400.bmp");
    QCOMPARE(dataFolderFiles(), QStringList{newName});
    const QString newHost = ConfigPaths::dataDir() + u'/' + newName;
    const QByteArray written = TestEnvironment::readFile(newHost);
    // biBitCount shows the depth kept (24 for true colour), and biClrImportant shows the
    // original's value carried over.
    QCOMPARE(headerField(written, 0x1C, 2), quint32(depth));
    QCOMPARE(headerField(written, 0x32), clrImportant);
    const PictureLoad loaded = PictureFile::decode(written);
    QVERIFY(loaded.ok());
    const QImage& image = loaded.picture.image();
    QCOMPARE(image.size(), QSize(320, 400));
    if (depth <= 8)
        QCOMPARE(image.colorTable(), blocks.colorTable());
    for (int row = 0; row < grid.height(); ++row) {
        for (int column = 0; column < grid.width(); ++column) {
            // Compares block centres in target and source. With grid 10 x 10, block (0, 0) lies at
            // (16, 20) in the 320 x 400 result and at (32, 24) in a 640 x 480 source. With the 32
            // x 32 grid every source pixel is a block, and block (0, 0) maps from (0, 0) to (5,
            // 6).
            const QPoint centre((2 * column + 1) * 320 / (2 * grid.width()),
                                (2 * row + 1) * 400 / (2 * grid.height()));
            const QPoint sourceCentre((2 * column + 1) * size.width() / (2 * grid.width()),
                                      (2 * row + 1) * size.height() / (2 * grid.height()));
            QCOMPARE(image.pixel(centre), blocks.pixel(sourceCentre));
        }
    }
    // The offer showed what it wrote, and the import goes on with the new file.
    QCOMPARE(offer.drawn.at(0).convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(window().CurrentPicture->picture().image(), image);
    const QString newDos = DriveMap::toDosPath(newHost);
    // Toward the DOS path, the data folder is reached through Z:, mapped by mapZ above.
    QVERIFY(newDos.startsWith(QLatin1String("Z:\\")));
    QCOMPARE(CurrentImagePath, newDos);
    QCOMPARE(window().TV1->nodeText(7), newDos);
    QCOMPARE(window().Label4->text(), QStringLiteral("CurrentImage[") + newDos + u']');
}

// A second "OK" for the same picture never writes over the first one's file.
void TestImport::eachOkWritesAFileOfItsOwn() {
    // Z: maps the host root so the data folder, where each new bitmap goes, lies on a drive.
    mapZ();
    write(BigHost, Fixtures::screenBmp(5, QSize(640, 480)));
    OfferAnswerer offer({OfferAnswerer::Answer::Ok, OfferAnswerer::Answer::Ok});
    ImageImport::ImportImage(window(), BigDos);
    const QByteArray first =
        TestEnvironment::readFile(ConfigPaths::dataDir() + QStringLiteral("/big 320x400.bmp"));
    // The original is rewritten with other pixels, so a second file that overwrote the first would
    // no longer match `first`.
    write(BigHost, Fixtures::screenBmp(6, QSize(640, 480)));
    ImageImport::ImportImage(window(), BigDos);

    QCOMPARE(offer.shown(), 2);
    // The second file gets " 2" added before the extension; the list is sorted by name, so it
    // comes first.
    QCOMPARE(dataFolderFiles(),
             QStringList({QStringLiteral("big 320x400 2.bmp"), QStringLiteral("big 320x400.bmp")}));
    QCOMPARE(TestEnvironment::readFile(ConfigPaths::dataDir() + QStringLiteral("/big 320x400.bmp")), first);
    QCOMPARE(CurrentImagePath,
             DriveMap::toDosPath(ConfigPaths::dataDir() + QStringLiteral("/big 320x400 2.bmp")));
    // Two different DOS paths, so each new file gets a node: six standard nodes plus two.
    QCOMPARE(window().TV1->nodeCount(), 8);
}

// Closing the offer any other way than "OK" refuses it, also after an earlier "OK"
// left the answer at "not cancelled".
void TestImport::closeBoxAndEscapeCountAsCancel_data() {
    QTest::addColumn<OfferAnswerer::Answer>("answer");
    QTest::addColumn<bool>("afterAnOk");
    QTest::newRow("close box at the first offer") << OfferAnswerer::Answer::CloseBox << false;
    QTest::newRow("close box after an accepted offer") << OfferAnswerer::Answer::CloseBox << true;
    QTest::newRow("Escape after an accepted offer") << OfferAnswerer::Answer::Escape << true;
}

void TestImport::closeBoxAndEscapeCountAsCancel() {
    QFETCH(OfferAnswerer::Answer, answer);
    QFETCH(bool, afterAnOk);
    const QByteArray original = Fixtures::screenBmp(5, QSize(640, 480));
    write(BigHost, original);
    if (afterAnOk) {
        mapZ();
        // A 32 x 32 picture accepted with OK leaves ResizeCancelled false, so the later refusal
        // must set it again and not just keep an earlier value.
        write(QStringLiteral("pics/first.bmp"), Fixtures::screenBmp(6, QSize(32, 32)));
        OfferAnswerer first({OfferAnswerer::Answer::Ok});
        ImageImport::ImportImage(window(), QStringLiteral("C:\\pics\\first.bmp"));
        QCOMPARE(first.shown(), 1);
        QVERIFY(!ResizeCancelled);
    }
    showVanuWait();
    // Captured after the optional first import, so the check below sees only what the refused
    // offer would have added.
    const int nodes = window().TV1->nodeCount();
    OfferAnswerer offer({answer});
    ImageImport::ImportImage(window(), BigDos);

    QCOMPARE(offer.shown(), 1);
    QVERIFY(ResizeCancelled);
    QCOMPARE(TestEnvironment::readFile(host(BigHost)), original);
    QCOMPARE(window().TV1->nodeCount(), nodes);
    QCOMPARE(CurrentImagePath, QStringLiteral("VanuWait.bmp"));
    QCOMPARE(window().CurrentPicture->picture().image(), Fixtures::screenImage(101));
}

// A new bitmap that cannot be written, or could not be reached through a drive,
// leaves no file behind, says why in one error box naming the data folder, shows no
// "Succes" and imports nothing; the original stays as it was.
void TestImport::failedWriteIsReported_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("data folder on no drive") << "no drive"
                                             << "It lies on none of the program's drives";
    QTest::newRow("read-only data folder") << "read-only folder" << QString();
    QTest::newRow("full disk") << "full disk" << QString();
}

void TestImport::failedWriteIsReported() {
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    showVanuWait();
    const QByteArray original = Fixtures::screenBmp(5, QSize(640, 480));
    write(BigHost, original);
    if (failure != QLatin1String("no drive")) {
        // Z: at the host root holds the data folder, so only the guard set up below can make the
        // write fail.
        mapZ();
    } else {
        // Drive Z: covers a folder of its own, so that the data folder lies on no drive.
        QDir().mkpath(m_env->root() + QStringLiteral("/z"));
        m_env->mapDrive(u'z', m_env->root() + QStringLiteral("/z"));
    }
    // The data folder must exist before UnwritableFolder can lock it.
    QDir().mkpath(ConfigPaths::dataDir());
    std::unique_ptr<UnwritableFolder> folder;
    std::unique_ptr<FileSizeLimit> diskFull;
    if (failure == QLatin1String("read-only folder")) {
        folder = std::make_unique<UnwritableFolder>(ConfigPaths::dataDir());
        // When the guard cannot make the folder unwritable, the row cannot fail the write, so it
        // is skipped.
        if (!folder->isActive())
            QSKIP("this file system lets every write through");
    } else if (failure == QLatin1String("full disk")) {
        // Caps the size of a written file so the new bitmap cannot be written in full.
        diskFull = std::make_unique<FileSizeLimit>(8192);
    }
    OfferAnswerer offer({OfferAnswerer::Answer::Ok});
    ImageImport::ImportImage(window(), BigDos);
    // The guards are lifted right after the import, so the folder reads and checks below run
    // without them.
    diskFull.reset();
    folder.reset();

    QCOMPARE(offer.shown(), 1);
    QCOMPARE(m_dialogs->events,
             QStringList({QStringLiteral("beep"), QStringLiteral("box:Unable to import image"),
                          QStringLiteral("box:Error")}));
    const MessageBoxRequest& error = m_dialogs->boxes.at(1);
    QCOMPARE(error.icon, MsgIcon::Critical);
    const QString named = ConfigPaths::dataDir() + QStringLiteral(": ");
    QVERIFY2(error.text.contains(named), qPrintable(error.text));
    // The reason is the text after "<data folder>: ". The no-drive row must match it exactly, and
    // the others only need some non-blank system message.
    const QString given = error.text.mid(error.text.indexOf(named) + named.size());
    QVERIFY2(reason.isEmpty() ? !given.trimmed().isEmpty() : given == reason, qPrintable(given));
    QVERIFY(ResizeCancelled);
    QCOMPARE(TestEnvironment::readFile(host(BigHost)), original);
    // No partial file may be left in the original's folder or in the data folder.
    QCOMPARE(QDir(host(QStringLiteral("pics"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("big.bmp")});
    QCOMPARE(dataFolderFiles(), QStringList());
    verifyNothingImported();
}

void TestImport::offerWindow() {
    write(BigHost, Fixtures::screenBmp(5, QSize(640, 480)));
    // The offer window reads its picture through ResizeTarget, so the global is set before the
    // window is built.
    ResizeTarget = BigDos;
    formAnpassen offer(&window());
    offer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&offer));

    QCOMPARE(offer.windowTitle(), QStringLiteral("put the image into the right size?"));
    // Positions and sizes are given in twips and converted with Twips, so the check holds at any
    // screen resolution.
    QCOMPARE(offer.pos(), Twips::point(2304, 1800));
    QCOMPARE(offer.Command1->text(), QStringLiteral("OK"));
    QCOMPARE(offer.Command2->text(), QStringLiteral("Cancel"));
    QCOMPARE(offer.Command1->size(), Twips::size(1452, 372));
    QCOMPARE(offer.Command2->size(), Twips::size(1452, 372));
    // The buttons' left edges lie 2160 twips apart.
    QCOMPARE(offer.Command2->x() - offer.Command1->x(), Twips::toPixels(2400 - 240));
    // Picture1 shows the whole 320 x 400 picture, clear of the buttons.
    const QRect picture = offer.Picture1->geometry();
    QCOMPARE(picture, QRect(Twips::point(120, 120), QSize(320, 400)));
    QVERIFY(offer.rect().contains(picture));
    QVERIFY(picture.bottom() < offer.Command1->y());
    QVERIFY(offer.rect().contains(offer.Command2->geometry()));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(offer.minimumSize(), offer.maximumSize());
    QCOMPARE(offer.Picture1->pixmap().size(), QSize(320, 400));

    // Becoming the active window again redraws the picture from the file.
    const QImage first = offer.Picture1->pixmap().toImage();
    offer.Picture1->clear();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&offer, &activate);
    QCOMPARE(offer.Picture1->pixmap().toImage(), first);
    QCOMPARE(TestEnvironment::readFile(host(BigHost)), Fixtures::screenBmp(5, QSize(640, 480)));
}

// Each offer is a window of its own, discarded when it closes.
void TestImport::eachOfferIsAFreshWindow() {
    // The two originals differ in block grid, so the pictures the two offers draw must differ too.
    write(BigHost, BmpWriter::encode(blockImage(QSize(64, 64), QSize(2, 2)), 8, 0));
    write(QStringLiteral("pics/other.bmp"), BmpWriter::encode(blockImage(QSize(64, 64), QSize(4, 4)), 8, 0));
    OfferAnswerer offer({OfferAnswerer::Answer::Cancel, OfferAnswerer::Answer::Cancel});
    ImageImport::ImportImage(window(), BigDos);
    ImageImport::ImportImage(window(), QStringLiteral("C:\\pics\\other.bmp"));

    QCOMPARE(offer.shown(), 2);
    // The answerer's pointers to both windows are null by now, so each window was deleted when it
    // closed.
    QVERIFY(offer.windows.at(0).isNull());
    QVERIFY(offer.windows.at(1).isNull());
    QVERIFY(offer.drawn.at(0) != offer.drawn.at(1));
}

// ---------------------------------------------------------------- the real dialogs

// A Windows message box breaks lines at a lone carriage return; so does the real box.
void TestImport::realBoxBreaksLinesAtCarriageReturns() {
    QString shown;
    QTimer poll;
    // messageBox blocks in its own loop, so a timer every 5 ms looks for the modal box, reads its
    // text and accepts it.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    poll.start(5);
    QtDialogs().messageBox(nullptr, {QStringLiteral("Unable to import image"), refusal(640, 480),
                                     MsgIcon::Critical, MsgButtons::Ok});
    // The carriage returns must come back from the box as newlines.
    QCOMPARE(shown, refusal(640, 480).replace(u'\r', u'\n'));
}

// The real open dialog offers the two filters, bitmaps first, and returns the host
// path of the chosen file; a cancel returns nothing.
// The last import of the run, else the last one listed from earlier runs, else none.
void TestImport::openDialogStartsNearTheLastImport() {
    write(ScreenHost, Fixtures::screenBmp(5));
    window().umNewPicture_Click();
    // With no earlier import there is nothing to start near; the cancelled first click records an
    // empty startNear.
    QCOMPARE(m_dialogs->openRequests.constLast().startNear, QString());
    choose(ScreenHost);
    // This click imports the queued file; the next click's request carries its DOS path.
    window().umNewPicture_Click();
    window().umNewPicture_Click();
    QCOMPARE(m_dialogs->openRequests.constLast().startNear, ScreenDos);

    // The next run knows it from the library alone.
    m_run.reset();
    m_run = std::make_unique<MainWindowRun>(*m_env);
    // The new run starts with no LastImportPath, so the path can only come from the saved library.
    QVERIFY(LastImportPath.isEmpty());
    window().umNewPicture_Click();
    QCOMPARE(m_dialogs->openRequests.constLast().startNear, ScreenDos);
}

void TestImport::openDialogStartFolder_data() {
    QTest::addColumn<QString>("near");
    QTest::addColumn<bool>("havePictures");
    QTest::addColumn<QString>("expected"); // relative to the test's root
    // drive_c is the folder drive C: maps to. A missing folder or an unmapped drive falls back to
    // the pictures folder, and with no pictures folder to home.
    QTest::newRow("an import on drive C:") << ScreenDos << true << QStringLiteral("drive_c/pics");
    QTest::newRow("a folder gone since")
        << QStringLiteral("C:\\gone\\a.bmp") << true << QStringLiteral("home/Bilder");
    QTest::newRow("an unmapped drive")
        << QStringLiteral("Q:\\a.bmp") << true << QStringLiteral("home/Bilder");
    QTest::newRow("no import") << QString() << true << QStringLiteral("home/Bilder");
    QTest::newRow("no import, no pictures folder") << QString() << false << QStringLiteral("home");
}

// The user's pictures folder is the one the desktop names (user-dirs.dirs).
void TestImport::openDialogStartFolder() {
    QFETCH(QString, near);
    QFETCH(bool, havePictures);
    QFETCH(QString, expected);
    write(ScreenHost, Fixtures::screenBmp(5));
    const QString home = m_env->root() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    if (havePictures)
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Bilder")));
    // Names Bilder as the pictures folder in the test environment's config folder, relative to
    // $HOME.
    QVERIFY(TestEnvironment::writeFile(m_env->root() + QStringLiteral("/config/user-dirs.dirs"),
                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is swapped only around startFolder and restored before the comparison, so a failed
    // check cannot leave it changed.
    qputenv("HOME", QFile::encodeName(home));
    const QString folder = QtDialogs::startFolder(near);
    qputenv("HOME", oldHome);
    QCOMPARE(folder, m_env->root() + u'/' + expected);
}

void TestImport::realOpenDialog() {
    write(ScreenHost, Fixtures::screenBmp(5));
    QStringList filters;
    QString title;
    QString preselected;
    QString folder;
    bool choose = true;
    QTimer poll;
    // openFile blocks in the dialog's own loop, so a 5 ms timer reads the dialog's state and
    // either accepts a file or rejects, as `choose` says.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        preselected = dialog->selectedNameFilter();
        if (choose) {
            dialog->selectFile(host(ScreenHost));
            // accept is called through the meta-object on the dialog found by the timer.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
    poll.start(5);
    const OpenFileRequest request{QStringLiteral("Neues Bild laden"),
                                  QStringLiteral("Bitmaps (*.bmp)|*.bmp|Systemdateien (*.sys)|*.sys|"),
                                  ScreenDos};
    // The dialog returns the host path, not the DOS path.
    QCOMPARE(QtDialogs().openFile(nullptr, request).value_or(QString()), host(ScreenHost));
    QCOMPARE(title, QStringLiteral("Neues Bild laden"));
    // The dialog opens in the folder of ScreenDos as mapped on the host.
    QCOMPARE(folder, host(QStringLiteral("pics")));
    QCOMPARE(filters,
             QStringList({QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Systemdateien (*.sys)")}));
    // The first name filter, the bitmaps, is the one selected.
    QCOMPARE(preselected, filters.value(0));
    choose = false;
    // A rejected dialog gives an empty optional.
    QVERIFY(!QtDialogs().openFile(nullptr, request).has_value());
}

// Creates the application object and runs every test slot of TestImport.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
