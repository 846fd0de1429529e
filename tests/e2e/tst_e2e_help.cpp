// End to end: F1 in the real program opens its help, read from the help file that
// ships beside it, on the contents; "Exit" then ends the program.

#include "E2eTestCase.h"

#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

// The topics' headings are navy.
bool isHeading(QRgb pixel) {
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) > 100;
}

} // namespace

class TestE2eHelp : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void f1OpensTheContentsAndExitClosesIt();
};

void TestE2eHelp::f1OpensTheContentsAndExitClosesIt() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    QVERIFY2(mainClient, qPrintable(session.failure()));

    // A click on the bare window right of the preview gives the main window the keyboard.
    QVERIFY(session.click(*mainClient + Twips::point(6600, 1500)));
    QVERIFY(session.key(QStringLiteral("F1")));
    std::optional<QRect> help;
    if (!session.waitUntil(QStringLiteral("the help window"), StepTimeoutMs, [&] {
            help = session.visibleWindow(QStringLiteral("^Vanu Logo Manager Help$"), [](QSize size) {
                return size.width() > 300 && size.height() > 300;
            });
            return help.has_value();
        }))
        QFAIL(qPrintable(session.failure()));
    if (!session.waitUntil(QStringLiteral("the contents to be drawn"), StepTimeoutMs,
                           [&] { return countPixels(session.display().grab(), *help, isHeading) > 200; }))
        QFAIL(qPrintable(session.failure()));

    // The help window covers the right of the main window: back to the main window
    // by its left side, then "&Exit" by its key.
    QVERIFY(session.click(*mainClient + Twips::point(1000, 3050)));
    QVERIFY(session.key(QStringLiteral("alt+e")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"&Exit\"")), qPrintable(session.failure()));
}

QTEST_GUILESS_MAIN(TestE2eHelp)
#include "tst_e2e_help.moc"
