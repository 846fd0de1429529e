#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The kinds of drive C: the file tests run on: a host folder, a whole disk image
// with an MBR and one FAT16 partition (at sector 63, as DOS partitioned disks), and
// a bare FAT32 volume.
enum class DriveKind { Folder, PartitionedFat16, BareFat32 };

// Raw FAT disk images for the tests, made with the tools a user has: sfdisk for the
// partition table, mkfs.fat for the volume, mtools to fill and read it, fsck.fat to
// check it. Each function returns an empty text on success, else what failed.
namespace DiskImages {

inline constexpr DriveKind Kinds[] = {DriveKind::Folder, DriveKind::PartitionedFat16, DriveKind::BareFat32};
const char* kindName(DriveKind kind);

// The tools that are missing, empty when all are there.
QString missingTools();
// Runs a tool; what went wrong, empty when it succeeded. Its output goes to output
// where given.
QString run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
            const QByteArray& input = {});

// Makes an image of that kind (not Folder) holding a copy of a host folder: its
// files and folders with the DOS attributes they have on a folder drive (read-only,
// hidden, system), links as what they point at.
QString make(DriveKind kind, const QString& imagePath, const QString& fromFolder,
             const QString& label = QStringLiteral("WIN95"));
// "image@@offset", as mtools' -i option takes an image whose volume starts at an offset.
QString mtoolsImage(const QString& imagePath);
// The files and folders on the image's volume, as TestEnvironment::snapshot shows a
// folder; {"<error>": why} when it cannot be read.
QMap<QString, QByteArray> snapshot(const QString& imagePath);
// The attribute letters mattrib shows for an entry ("ASHR", "D", "").
QString attributeLetters(const QString& imagePath, const QString& path);
// Fills the volume with a file FILLER.BIN until at most leaveFree bytes are free.
QString fill(const QString& imagePath, qint64 leaveFree);
// fsck.fat -n on the image's volume: empty when it is clean, else its report.
QString check(const QString& imagePath);

} // namespace DiskImages
