// End to end: the typical run with drive C: pointing at the disk image of a
// Windows 95 virtual machine (an MBR and one FAT16 partition) instead of a folder.
// The image is changed through mtools only, and fsck.fat finds it clean afterwards.

#include "DiskImages.h"
#include "E2eTestCase.h"
#include "TypicalRun.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace E2e;

class TestE2eImage : public TestCase {
    Q_OBJECT
private Q_SLOTS:
    void saveStartupScreenOnDiskImage();

private:
    QString missingTools() const override;
};

QString TestE2eImage::missingTools() const {
    const QString missing = TestCase::missingTools();
    return missing.isEmpty() ? DiskImages::missingTools() : missing;
}

void TestE2eImage::saveStartupScreenOnDiskImage() {
    Session& session = newSession();
    QVERIFY2(session.prepareHome(), qPrintable(session.failure()));
    const QString prepared = TypicalRun::prepareDrive(session.driveC());
    QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
    // The folder becomes the image's contents and is gone, so that nothing can reach it.
    const QString image = session.path(QStringLiteral("win95.img"));
    const QString made = DiskImages::make(DriveKind::PartitionedFat16, image, session.driveC());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(QDir(session.driveC()).removeRecursively());
    const QString driveLink = session.path(QStringLiteral("config/vanu-logo-manager/dosdevices/c:"));
    QVERIFY(QFile::remove(driveLink) && QFile::link(image, driveLink));
    const QMap<QString, QByteArray> driveBefore = DiskImages::snapshot(image);
    QVERIFY(driveBefore.contains(QStringLiteral("WIN95/LOGOW.SYS")));

    const QString installed = TypicalRun::installStartupScreen(session);
    QVERIFY2(installed.isEmpty(), qPrintable(installed));
    const QString checked =
        TypicalRun::checkDrive(driveBefore, DiskImages::snapshot(image), session.binaryDir());
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
    QCOMPARE(DiskImages::check(image), QString());
    QVERIFY(!QFileInfo::exists(session.driveC()));
}

QTEST_GUILESS_MAIN(TestE2eImage)
#include "tst_e2e_image.moc"
