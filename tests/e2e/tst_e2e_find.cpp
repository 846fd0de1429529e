// End to end: the find window of the real program, opened with Ctrl+F; a search of
// drive C:, and a double click that puts the found screen into the preview.

#include "E2eTestCase.h"
#include "Fixtures.h"
#include "TestEnvironment.h"

#include <QTest>
#include <memory>

using namespace E2e;

namespace {

// The find window's layout.
const QSize FindSize = Twips::size(6444, 5040);
constexpr Control Liste{120, 960, 6012, 2736};
constexpr Control Start{120, 4320, 1092, 372};

} // namespace

class TestE2eFind : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void findAndImport();
};

void TestE2eFind::findAndImport() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    QVERIFY(TestEnvironment::writeFile(session.driveC() + QStringLiteral("/Pics/screen.bmp"),
                                       Fixtures::screenBmp(4)));
    QVERIFY(TestEnvironment::writeFile(session.driveC() + QStringLiteral("/Pics/notes.txt"), "text"));

    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    QVERIFY2(mainClient, qPrintable(session.failure()));
    const QPoint client = *mainClient;

    // A click on the bare window makes it the active one; Ctrl+F opens the find window.
    QVERIFY(session.click(client + QPoint(MainClientSize.width() - 6, 60)));
    QTest::qWait(200);
    QVERIFY(session.key(QStringLiteral("ctrl+f")));
    const std::optional<QRect> found =
        session.waitForWindow(QStringLiteral("^Find images$"), [](QSize size) { return size == FindSize; });
    QVERIFY2(found, qPrintable(session.failure()));
    const QPoint window = found->topLeft();

    // Drive C: holds one bitmap: its line appears in the list.
    QVERIFY(session.click(Start.centreOn(window)));
    const QRect firstLine =
        QRect(Liste.on(window).topLeft() + QPoint(2, 2), QSize(Liste.on(window).width() - 24, 14));
    if (!session.waitUntil(QStringLiteral("a line in the list"), StepTimeoutMs,
                           [&] { return countPixels(session.display().grab(), firstLine, isText) > 20; }))
        QFAIL(qPrintable(session.failure()));
    session.saveScreenshot(QStringLiteral("found"));

    // A double click on it shows the picture in the main window's preview.
    QVERIFY(session.click(firstLine.center(), 2));
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    if (!session.waitUntil(QStringLiteral("the preview to show the found screen"), StepTimeoutMs, [&] {
            const QImage screen = session.display().grab();
            return countPixels(screen, preview, isWindowGrey) < preview.width() * preview.height() / 10;
        }))
        QFAIL(qPrintable(session.failure()));

    QVERIFY(session.click(Exit.centreOn(client)));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"Exit\"")), qPrintable(session.failure()));
}

QTEST_GUILESS_MAIN(TestE2eFind)
#include "tst_e2e_find.moc"
