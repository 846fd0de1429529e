// End to end: import a wrongly sized bitmap through the real open dialog, accept the
// resize offer, and find the resized copy in the data folder and remembered under
// "User imports", the original untouched.

#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QTest>
#include <memory>

using namespace E2e;

namespace {

// The resize offer: its design client area and its OK button. The window grows to
// show the 320 x 400 picture whole; the buttons keep their place relative to the
// bottom edge and the centre.
const QSize OfferDesignSize = Twips::size(4092, 5736);
const QRect OfferOk = Twips::rect(240, 5280, 1452, 372);
const QRect OfferPicture(Twips::point(120, 120), QSize(320, 400));

} // namespace

class TestE2eImport : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void importWronglySizedBitmapAndResize();
};

void TestE2eImport::importWronglySizedBitmapAndResize() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const QString bitmap = session.driveC() + QStringLiteral("/pics/big.bmp");
    QVERIFY(TestEnvironment::writeFile(bitmap, Fixtures::screenBmp(5, QSize(640, 480), 236)));

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    QVERIFY2(mainClient, qPrintable(session.failure()));
    const QPoint client = *mainClient;

    // A click on the bare window makes it the active one; Ctrl+O opens the dialog,
    // whose file name field takes the typed path.
    QVERIFY(session.click(client + QPoint(MainClientSize.width() - 6, 60)));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("ctrl+o")));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Neues Bild laden$")), qPrintable(session.failure()));
    QTest::qWait(300);
    QVERIFY(session.typeText(bitmap));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("Return")));

    QVERIFY2(session.waitForWindow(QStringLiteral("^Unable to import image$")),
             qPrintable(session.failure()));
    session.saveScreenshot(QStringLiteral("size-message"));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("Return")));

    const std::optional<QRect> offer =
        session.waitForWindow(QStringLiteral("^put the image into the right size\\?$"));
    QVERIFY2(offer, qPrintable(session.failure()));
    QVERIFY(offer->width() >= OfferPicture.right() && offer->height() >= OfferPicture.bottom());
    // The offer shows the stretched picture.
    const QRect picture = OfferPicture.translated(offer->topLeft());
    if (!session.waitUntil(QStringLiteral("the offer to show the picture"), StepTimeoutMs, [&] {
            const QImage screen = session.display().grab();
            return countPixels(screen, picture, isWindowGrey) < picture.width() * picture.height() / 10;
        }))
        QFAIL(qPrintable(session.failure()));
    const QSize growth = offer->size() - OfferDesignSize;
    const QRect ok = OfferOk.translated(offer->topLeft() + QPoint(growth.width() / 2, growth.height()));
    QVERIFY(session.click(ok.center()));

    QVERIFY2(session.waitForWindow(QStringLiteral("^Succes$")), qPrintable(session.failure()));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("Return")));
    QVERIFY2(session.waitForWindowGone(QStringLiteral("^Succes$")), qPrintable(session.failure()));

    // The preview shows the imported picture.
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    if (!session.waitUntil(QStringLiteral("the preview to show the import"), StepTimeoutMs, [&] {
            const QImage screen = session.display().grab();
            return countPixels(screen, preview, isWindowGrey) < preview.width() * preview.height() / 10;
        }))
        QFAIL(qPrintable(session.failure()));

    QVERIFY(session.click(Exit.centreOn(client)));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"Exit\"")), qPrintable(session.failure()));

    // The user's bitmap is as it was, and nothing else is left in its folder; the
    // resized picture is a new bitmap in the program's data folder, 320 x 400, still
    // 8-bit with its palette and its biClrImportant.
    QCOMPARE(TestEnvironment::readFile(bitmap), Fixtures::screenBmp(5, QSize(640, 480), 236));
    QCOMPARE(QDir(session.driveC() + QStringLiteral("/pics")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("big.bmp")});
    const QString resized = session.path(QStringLiteral("data/vanu-logo-manager/big 320x400.bmp"));
    const PictureLoad written = PictureFile::load(resized);
    QVERIFY(written.ok());
    QCOMPARE(written.picture.size(), QSize(320, 400));
    QCOMPARE(written.picture.bitsPerPixel(), 8);
    QCOMPARE(written.picture.clrImportant().value_or(0), 236u);
    QCOMPARE(written.picture.image().colorTable(), Fixtures::screenImage(5).colorTable());

    // Listed under "User imports" by its DOS path (on z:, the host's root), and so
    // remembered at the end.
    const auto imports = session.storedSection(QStringLiteral("Recent"));
    QCOMPARE(imports.size(), 1);
    QCOMPARE(imports.at(0).first, QStringLiteral("RecentFile7"));
    QCOMPARE(imports.at(0).second, QStringLiteral("Z:") + QString(resized).replace(u'/', u'\\'));
}

QTEST_GUILESS_MAIN(TestE2eImport)
#include "tst_e2e_import.moc"
