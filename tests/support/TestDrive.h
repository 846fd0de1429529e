#pragma once

#include "DiskImages.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTest>

class TestEnvironment;

// Drive C: of a test on one kind of drive: the test's drive_c folder as the test
// built it, or an image of that kind made from it and mapped as c: in its place.
class TestDrive {
public:
    TestDrive(const TestEnvironment& env, DriveKind kind);

    // Why the drive could not be made; empty when it is ready.
    const QString& error() const { return m_error; }
    DriveKind kind() const { return m_kind; }
    // The image file; empty for a folder drive.
    const QString& image() const { return m_image; }
    // Every file and folder on the drive, as TestEnvironment::snapshot shows them.
    QMap<QString, QByteArray> snapshot() const;

private:
    DriveKind m_kind;
    QString m_folder;
    QString m_image;
    QString m_error;
};

// Prepares drive C: of a kind for a test, skipping the test where the image tools
// (and for an emulator's format, QEMU and FUSE) are missing and failing it where the
// drive cannot be made.
#define VLM_PREPARE_DRIVE(drive, env, kind)                                                                  \
    if ((kind) != DriveKind::Folder && !DiskImages::missingTools().isEmpty())                                \
        QSKIP(qPrintable(DiskImages::missingTools()));                                                       \
    if (DiskImages::isVmKind(kind) && !DiskImages::missingQemu().isEmpty())                                  \
        QSKIP(qPrintable(DiskImages::missingQemu()));                                                        \
    const TestDrive drive(env, kind);                                                                        \
    QVERIFY2(drive.error().isEmpty(), qPrintable(drive.error()))

// Starts a row of a table that runs on every kind of drive: the row is named after
// the kind, and its first column ("driveKind") is the kind.
inline QTestData& driveRow(DriveKind kind, const char* name) {
    return QTest::addRow("%s: %s", DiskImages::kindName(kind), name) << kind;
}
