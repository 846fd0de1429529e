// End to end: from the full-size viewer, the boot preview (F11) fills the screen and
// animates only the startup screen's cycling bar until a key ends it, and the
// animation window (Ctrl+E) saves a new screen into the program's data folder.

#include "E2eTestCase.h"
#include "bootcheck/ScreenFileForm.h"

#include <QFile>
#include <QTest>

using namespace E2e;

namespace {

// The animation window's "Save as new screen", in twips of its client area.
constexpr Control SaveAsNewScreen{5040, 5760, 1800, 372};

} // namespace

class TestE2eAnimation : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void bootPreviewAndAnimationWindow();
};

void TestE2eAnimation::bootPreviewAndAnimationWindow() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    // The program's own startup screen, whose bar cycles through entries 236 to 255.
    QVERIFY(QFile::copy(QStringLiteral(VLM_SOURCE_DIR "/assets/VanuBoot.bmp"),
                        session.driveC() + QStringLiteral("/LOGO.SYS")));
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const auto client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));
    QVERIFY(session.click(Startlogo.centreOn(*client), 2));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Full size$")), qPrintable(session.failure()));

    QVERIFY(session.key(QStringLiteral("F11")));
    const QSize screen(1024, 768);
    QVERIFY2(
        session.waitForWindow(QStringLiteral("^Boot preview$"), [&](QSize size) { return size == screen; }),
        qPrintable(session.failure()));
    // 4:3 fills the whole screen: the picture's 400 rows become 768, its bar the last
    // few. Only the bar changes from one step to the next.
    const QRect above(0, 0, 1024, 700);
    const QRect bar(0, 744, 1024, 24);
    // Once the picture is drawn, what lies above the bar stays as it is.
    QImage before;
    QVERIFY2(session.waitUntil(QStringLiteral("the picture to be drawn"), StepTimeoutMs,
                               [&] {
                                   const QImage earlier = session.display().grab();
                                   QTest::qWait(100);
                                   before = session.display().grab();
                                   const int lit = countPixels(before, above,
                                                               [](QRgb pixel) { return qBlue(pixel) > 64; });
                                   return lit > above.width() * above.height() / 2 &&
                                          shareChanged(earlier, before, above) == 0;
                               }),
             qPrintable(session.failure()));
    QImage after;
    QVERIFY2(session.waitUntil(QStringLiteral("the bar to move"), StepTimeoutMs,
                               [&] {
                                   after = session.display().grab();
                                   return shareChanged(before, after, bar) > 0.2;
                               }),
             qPrintable(session.failure()));
    QCOMPARE(shareChanged(before, after, above), 0.0);

    QVERIFY(session.key(QStringLiteral("space")));
    QVERIFY2(session.waitForWindowGone(QStringLiteral("^Boot preview$")), qPrintable(session.failure()));

    QVERIFY(session.key(QStringLiteral("ctrl+e")));
    const auto animation = session.waitForWindow(QStringLiteral("^Animation$"));
    QVERIFY2(animation, qPrintable(session.failure()));
    QVERIFY(session.click(SaveAsNewScreen.centreOn(animation->topLeft())));
    const QString saved = session.path(QStringLiteral("data/vanu-logo-manager/Animated screen.bmp"));
    QVERIFY2(session.waitUntil(QStringLiteral("the new screen"), StepTimeoutMs,
                               [&] { return QFile::exists(saved); }),
             qPrintable(session.failure()));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(ScreenFileForm::problems(bytes), QStringList());
    QCOMPARE(ScreenFileForm::firstAnimatedEntry(bytes), std::optional<int>(236));
}

QTEST_GUILESS_MAIN(TestE2eAnimation)
#include "tst_e2e_animation.moc"
