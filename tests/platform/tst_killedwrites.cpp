#include "Fixtures.h"
#include "TestEnvironment.h"
#include "platform/PictureFile.h"
#include "platform/TemporaryFile.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

// A screen write killed (SIGKILL) at a random moment, again and again: the screen
// file is always whole, the old screen or the new one, and the next write leaves
// no stray file behind. The writes run in vlm_screenwriter, with O_TMPFILE and
// without it (the preloaded shim refuses it, as FAT does).
namespace {

constexpr int Rounds = 100;
constexpr int MaxKillDelayMicroseconds = 20'000;
const QString Target = QStringLiteral("C:\\LOGO.SYS");

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class Writer {
public:
    explicit Writer(bool tmpfile) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!tmpfile)
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VLM_NOTMPFILE_LIBRARY));
        m_process.setProcessEnvironment(environment);
    }

    void start(int writes, const QStringList& bitmaps) {
        m_process.start(QStringLiteral(VLM_SCREENWRITER),
                        QStringList{Target, QString::number(writes)} + bitmaps);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class TestKilledWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWrites_data();
    void killedWrites();
};

void TestKilledWrites::killedWrites_data() {
    QTest::addColumn<bool>("tmpfile");
    QTest::newRow("with O_TMPFILE") << true;
    QTest::newRow("without O_TMPFILE") << false;
}

void TestKilledWrites::killedWrites() {
    QFETCH(bool, tmpfile);
    TestEnvironment env;
    const QStringList bitmaps = {env.root() + QStringLiteral("/old.bmp"),
                                 env.root() + QStringLiteral("/new.bmp")};
    QList<QByteArray> screens;
    for (int n = 0; n < 2; ++n) {
        TestEnvironment::writeFile(bitmaps[n], Fixtures::screenBmp(n + 1));
        screens.append(PictureFile::encodeBmp(PictureFile::load(bitmaps[n]).picture));
    }
    const QString screenFile = env.onDriveC(QStringLiteral("LOGO.SYS"));
    TestEnvironment::writeFile(screenFile, screens[0]);

    int killedWithStray = 0;
    int killedAfterNewScreen = 0;
    for (int round = 0; round < Rounds; ++round) {
        Writer writer(tmpfile);
        writer.start(0, bitmaps);
        QVERIFY(writer.process().waitForReadyRead(30'000));
        QThread::usleep(QRandomGenerator::global()->bounded(MaxKillDelayMicroseconds));
        QVERIFY2(writer.process().state() == QProcess::Running, writer.process().readAllStandardError());
        writer.process().kill();
        QVERIFY(writer.process().waitForFinished(30'000));

        const QByteArray screen = TestEnvironment::readFile(screenFile);
        QVERIFY2(screen == screens[0] || screen == screens[1],
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(screen.size())));
        killedAfterNewScreen += screen == screens[1] ? 1 : 0;
        const QStringList strays = entriesOf(env.driveC()).filter(QStringLiteral("~VLM"));
        killedWithStray += strays.isEmpty() ? 0 : 1;
        QCOMPARE(strays.size(), std::count_if(strays.begin(), strays.end(), TemporaryFile::isTemporaryName));

        Writer next(tmpfile);
        next.start(1, bitmaps.first(1));
        QVERIFY(next.process().waitForFinished(30'000));
        QVERIFY2(next.process().exitCode() == 0, next.process().readAllStandardError());
        QCOMPARE(entriesOf(env.driveC()), QStringList({"LOGO.SYS", "WINDOWS"}));
        QCOMPARE(TestEnvironment::readFile(screenFile), screens[0]);
    }
    qInfo(
        "%d of %d kills found the new screen in place; %d left a temporary file for the next write to remove",
        killedAfterNewScreen, Rounds, killedWithStray);
    // Without O_TMPFILE a kill mostly lands while the named temporary file exists;
    // none doing so would mean the kills missed the writes.
    if (!tmpfile)
        QVERIFY(killedWithStray > 0);
}

QTEST_GUILESS_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
