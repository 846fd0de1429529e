// End to end: the real program on an X display of its own, driven through the
// pointer as a person would, then the drive, the backups and the settings checked.

#include "E2eTestCase.h"
#include "TestEnvironment.h"
#include "TypicalRun.h"
#include "app/SettingsStore.h"

#include <QFile>
#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

class TestE2eInstall : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void saveStartupScreenAndTurnHintOff();
};

void TestE2eInstall::saveStartupScreenAndTurnHintOff() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const QString prepared = TypicalRun::prepareDrive(session.driveC());
    QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
    const QMap<QString, QByteArray> driveBefore = TestEnvironment::snapshot(session.driveC());

    const QString installed = TypicalRun::installStartupScreen(session);
    QVERIFY2(installed.isEmpty(), qPrintable(installed));
    const QString checked =
        TypicalRun::checkDrive(driveBefore, TestEnvironment::snapshot(session.driveC()), session.binaryDir());
    QVERIFY2(checked.isEmpty(), qPrintable(checked));

    // The settings store remembers the first run and the ticked box.
    const QString config = session.path(QStringLiteral("config"));
    QVERIFY(QFile::exists(config + QStringLiteral("/vanu-logo-manager/Vanu Bootlogo.ini")));
    const std::optional<QByteArray> oldConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                                    ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                                                    : std::nullopt;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const SettingsStore store;
    const QString firstTime = store.get(QStringLiteral("Main"), QStringLiteral("1st time"));
    const QString hintOff = store.get(QStringLiteral("Main"), QStringLiteral("Don'tShowHintAgain"));
    if (oldConfig)
        qputenv("XDG_CONFIG_HOME", *oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(firstTime, SettingsStore::TrueText);
    QCOMPARE(hintOff, SettingsStore::TrueText);
}

QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
