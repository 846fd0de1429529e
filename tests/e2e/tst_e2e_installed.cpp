// End to end: the program as `cmake --install` lays it out in a prefix of its own.
// Its files are where a desktop looks for them, its menu entry and AppStream data
// pass their validators, and the menu entry's command, run from a folder that has
// nothing to do with the program, lists the standard screens, loads them and finds
// the help.

#include "E2eTestCase.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace E2e;

namespace {

const QString AppId = QStringLiteral(VLM_APP_ID);

// The value of a key of the desktop entry's main group, or nothing.
std::optional<QString> desktopEntryValue(const QString& file, const QString& key) {
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

} // namespace

class TestE2eInstalled : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    // Installs into the prefix; the tests that start no program need no display.
    void initTestCase();

    void filesAreWhereTheDesktopLooks();
    void desktopDataPassesItsValidator_data();
    void desktopDataPassesItsValidator();
    void menuCommandFromAnotherFolderLoadsTheStandardScreens();
    void ownHelpWinsOverOneInTheCurrentFolder();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

    QTemporaryDir m_prefix;
};

void TestE2eInstalled::initTestCase() {
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VLM_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(VLM_BINARY_DIR), QStringLiteral("--prefix"),
                   m_prefix.path()});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void TestE2eInstalled::filesAreWhereTheDesktopLooks() {
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/vanu-logo-manager"))).isExecutable());
    QVERIFY(
        QFile::exists(installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"))));
    QVERIFY(QFile::exists(
        installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"))));
    for (const int size : {32, 64, 128, 256}) {
        const QString icon =
            QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + AppId + QStringLiteral(".png");
        QCOMPARE(QImage(installed(icon)).size(), QSize(size, size));
    }
    // Every file the build ships beside the program, help pictures included.
    const QString data = installed(QStringLiteral("share/vanu-logo-manager"));
    for (const QString& file :
         {QStringLiteral("VanuBoot.bmp"), QStringLiteral("VanuWait.bmp"), QStringLiteral("VanuShut.bmp"),
          QStringLiteral("Roreror.bmp"), QStringLiteral("vlmhelp.hlp")})
        QVERIFY2(QFile::exists(data + u'/' + file), qPrintable(file));
    const QStringList pictures = QDir(QStringLiteral(VLM_BINARY_DIR "/vlmhelp")).entryList(QDir::Files);
    QVERIFY(!pictures.isEmpty());
    QCOMPARE(QDir(data + QStringLiteral("/vlmhelp")).entryList(QDir::Files), pictures);
}

void TestE2eInstalled::desktopDataPassesItsValidator_data() {
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("menu entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                << QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop");
    QTest::newRow("AppStream data") << QStringLiteral("appstreamcli")
                                    << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
                                    << QStringLiteral("share/metainfo/") + AppId +
                                           QStringLiteral(".metainfo.xml");
}

void TestE2eInstalled::desktopDataPassesItsValidator() {
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const QString program = QStandardPaths::findExecutable(validator);
    if (program.isEmpty())
        QSKIP(qPrintable(validator + QStringLiteral(" is missing (Debian packages desktop-file-utils and "
                                                    "appstream; scripts/test.sh installs them).")));
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(program, arguments << installed(file));
    QVERIFY(check.waitForFinished(60000));
    const QByteArray output = check.readAll();
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, output.constData());
}

// The command runs through a shell with the prefix's bin/ first on PATH, as a desktop
// runs a menu entry; the current folder is one of no meaning to the program.
void TestE2eInstalled::menuCommandFromAnotherFolderLoadsTheStandardScreens() {
    const QString missing = Session::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    const std::optional<QString> command = desktopEntryValue(
        installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop")),
        QStringLiteral("Exec"));
    QVERIFY(command);
    QVERIFY2(!command->contains(u'%'), qPrintable(*command));

    Session& session = newSession();
    const QString elsewhere = session.path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    session.useCommand(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec ") + *command},
                       elsewhere);
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const QString path = installed(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH");
    QVERIFY2(session.start({{QStringLiteral("PATH"), path}}), qPrintable(session.failure()));
    const std::optional<QPoint> mainClient = session.waitForMainWindow();
    QVERIFY2(mainClient, qPrintable(session.failure()));
    const QPoint client = *mainClient;

    // Rows 1 to 4 are the standard screens; each click shows another picture in the
    // preview. A screen that is not found would leave it and raise "File not found".
    const std::optional<QRect> firstRow = session.expandStandardScreens(client);
    QVERIFY2(firstRow, qPrintable(session.failure()));
    const QRect preview = CurrentPicture.on(client).adjusted(2, 2, -2, -2);
    for (int row = 1; row <= 4; ++row) {
        const QImage before = session.display().grab();
        QVERIFY(session.click(firstRow->translated(0, row * firstRow->height()).center()));
        if (!session.waitUntil(QStringLiteral("the preview to show standard screen %1").arg(row),
                               StepTimeoutMs,
                               [&] { return shareChanged(before, session.display().grab(), preview) > 0.3; }))
            QFAIL(qPrintable(session.failure()));
    }
    QVERIFY(!session.visibleWindow(QStringLiteral("^Error$"), [](QSize) { return true; }));

    // The help file is found beside the screens: F1 on the bare window opens it.
    QVERIFY(session.click(client + Twips::point(6600, 1500)));
    QVERIFY(session.key(QStringLiteral("F1")));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Vanu Logo Manager Help$")),
             qPrintable(session.failure()));

    // The help window covers the right of the main window: back to the main window by
    // its left side, then "&Exit" by its key.
    QVERIFY(session.click(client + Twips::point(1000, 3050)));
    QVERIFY(session.key(QStringLiteral("alt+e")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"&Exit\"")), qPrintable(session.failure()));
}

// The program itself, started from a folder that holds a help file of the same name
// (as a folder on a drive may): F1 shows the program's own help from its data folder.
void TestE2eInstalled::ownHelpWinsOverOneInTheCurrentFolder() {
    const QString missing = Session::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    Session& session = newSession();
    const QString elsewhere = session.path(QStringLiteral("elsewhere"));
    QVERIFY(TestEnvironment::writeFile(
        elsewhere + QStringLiteral("/vlmhelp.hlp"),
        "<html><head><title>Another Help</title></head><body>"
        "<section id=\"c\" data-context=\"1\"><h1>Another</h1></section></body></html>"));
    session.useCommand(installed(QStringLiteral(VLM_PROGRAM_DIR "/vanu-logo-manager")), {}, elsewhere);
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    QVERIFY2(session.start(), qPrintable(session.failure()));
    const std::optional<QPoint> client = session.waitForMainWindow();
    QVERIFY2(client, qPrintable(session.failure()));

    QVERIFY(session.click(*client + Twips::point(6600, 1500)));
    QVERIFY(session.key(QStringLiteral("F1")));
    QVERIFY2(session.waitForWindow(QStringLiteral("^Vanu Logo Manager Help$")),
             qPrintable(session.failure()));
    QVERIFY(!session.visibleWindow(QStringLiteral("^Another Help$"), [](QSize) { return true; }));

    QVERIFY(session.click(*client + Twips::point(1000, 3050)));
    QVERIFY(session.key(QStringLiteral("alt+e")));
    QVERIFY2(session.waitForCleanExit(QStringLiteral("\"&Exit\"")), qPrintable(session.failure()));
}

QTEST_GUILESS_MAIN(TestE2eInstalled)
#include "tst_e2e_installed.moc"
