// The Debian package as cpack makes it from this build: lintian finds no error in it,
// and it carries what a package needs (the copyright file, the changelog, the manual
// page, a maintainer the project answers for, the tools its drives run). Where the
// packaging tools are missing the test is skipped and says so.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// status stays -1 when the process timed out, could not start or crashed. out holds stdout and
// stderr merged.
struct Run {
    int status = -1;
    QByteArray out;
};

// Output is read only after the wait, so whatever was printed is kept even for a timed-out or
// crashed run.
Run run(const QString& program, const QStringList& arguments, int timeoutMs = 240000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = process.readAll();
    return result;
}

// Matches "Name: value" at a line start, allowing one leading space. It returns the trimmed value
// of the first match, or an empty string when the field is absent.
QString field(const QByteArray& control, const QString& name) {
    const QRegularExpression line(QStringLiteral("^ ?%1: (.*)$").arg(name),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(control)).captured(1).trimmed();
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void lintianFindsNoError();
    void packageCarriesWhatItNeeds();
    void appStreamScreenshotsAreTheCommittedOnes();

private:
    QTemporaryDir m_folder;
    QString m_deb;
};

void TestPackage::initTestCase() {
    // Each tool is looked up on PATH. The first one missing skips the whole test case, naming the
    // Debian packages that provide it.
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file", "lintian"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing (Debian packages dpkg-dev, file and lintian; "
                                            "scripts/install-deps.sh --test installs them)")
                                 .arg(QLatin1String(tool))));
    }
    QVERIFY(m_folder.isValid());
    // cpack runs with this build tree's config and writes into the temporary folder. The one .deb
    // it makes is kept in m_deb for the other tests.
    const Run made =
        run(QStringLiteral(VLM_CPACK_COMMAND),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             QStringLiteral(VLM_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), m_folder.path()});
    QVERIFY2(made.status == 0, made.out.constData());
    const QStringList debs = QDir(m_folder.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = m_folder.filePath(debs.constFirst());
}

// Warnings and notes are shown; they do not fail the test.
void TestPackage::lintianFindsNoError() {
    const Run checked =
        run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
    const QString report = QString::fromUtf8(checked.out);
    if (!report.trimmed().isEmpty())
        qInfo().noquote() << "lintian:\n" << report;
    QVERIFY2(
        !report.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)),
        qPrintable(report));
    QCOMPARE(checked.status, 0);
}

void TestPackage::packageCarriesWhatItNeeds() {
    const Run control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb});
    QCOMPARE(control.status, 0);
    // Depends is split on comma-space, so each wanted name must equal a whole entry. An entry
    // carrying a version constraint would not match.
    const QStringList depends = field(control.out, QStringLiteral("Depends")).split(QStringLiteral(", "));
    for (const QString& needed :
         {QStringLiteral("mtools"), QStringLiteral("qemu-utils"), QStringLiteral("qemu-system-common"),
          QStringLiteral("fuse3"), QStringLiteral("fonts-wine"), QStringLiteral("fonts-liberation")})
        QVERIFY2(depends.contains(needed), qPrintable(depends.join(u',')));
    const QString maintainer = field(control.out, QStringLiteral("Maintainer"));
    // The maintainer must end in an angle-bracketed address with one @ and a dotted domain ending
    // in lower-case letters. It must also contain neither localhost nor example.
    QVERIFY2(maintainer.contains(QRegularExpression(QStringLiteral("<[^@>\\s]+@[^@>\\s]+\\.[a-z]+>$"))) &&
                 !maintainer.contains(QStringLiteral("localhost")) &&
                 !maintainer.contains(QStringLiteral("example")),
             qPrintable(maintainer));

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
    QCOMPARE(contents.status, 0);
    // The listing gives paths with a leading "./", and each expected path is searched for as a
    // substring of it.
    for (const char* file :
         {"./usr/bin/vanu-logo-manager", "./usr/share/man/man1/vanu-logo-manager.1.gz",
          "./usr/share/doc/vanu-logo-manager/copyright", "./usr/share/doc/vanu-logo-manager/changelog.gz"})
        QVERIFY2(contents.out.contains(file), file);

    const QString unpacked = m_folder.filePath(QStringLiteral("unpacked"));
    // The package is unpacked inside m_folder, so it is removed with that folder.
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_deb, unpacked}).status, 0);
    QFile copyright(unpacked + QStringLiteral("/usr/share/doc/vanu-logo-manager/copyright"));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    QCOMPARE(copyright.readLine(),
             QByteArray("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
}

// Every screenshot the AppStream data names is a committed file of the size it states.
void TestPackage::appStreamScreenshotsAreTheCommittedOnes() {
    QFile metainfo(QStringLiteral(VLM_BINARY_DIR "/packaging/" VLM_APP_ID ".metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(metainfo.readAll());
    // Captures width, height and the png name after the last slash of the https address. Only
    // source images with the attributes in this exact order count.
    const QRegularExpression image(QStringLiteral(
        "<image type=\"source\" width=\"(\\d+)\" height=\"(\\d+)\">https://[^<]+/([^/<]+\\.png)</image>"));
    int images = 0;
    // images counts the matches, so the check below can require at least one.
    for (auto match = image.globalMatch(text); match.hasNext(); ++images) {
        const QRegularExpressionMatch found = match.next();
        const QImage committed(QStringLiteral(VLM_SOURCE_DIR "/packaging/screenshots/") + found.captured(3));
        QVERIFY2(!committed.isNull(), qPrintable(found.captured(3)));
        QCOMPARE(committed.size(), QSize(found.captured(1).toInt(), found.captured(2).toInt()));
    }
    QVERIFY(images >= 1);
    // The metainfo must list a release of the version this build was configured with.
    QVERIFY(text.contains(QStringLiteral("<release version=\"" VLM_VERSION "\"")));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
