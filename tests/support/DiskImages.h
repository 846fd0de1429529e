#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The kinds of drive C: the file tests run on: a host folder, a whole disk image
// with an MBR and one FAT16 partition (at sector 63, as DOS partitioned disks), a
// bare FAT32 volume, and that FAT16 disk converted by qemu-img to each format of an
// emulator (VirtualBox, VMware, QEMU, Virtual PC, Hyper-V).
enum class DriveKind { Folder, PartitionedFat16, BareFat32, Vdi, Vmdk, Qcow2, Vhd, Vhdx };

// Raw FAT disk images for the tests, made with the tools a user has: sfdisk for the
// partition table, mkfs.fat for the volume, mtools to fill and read it, fsck.fat to
// check it. Each function returns an empty text on success, else what failed.
namespace DiskImages {

inline constexpr DriveKind Kinds[] = {DriveKind::Folder, DriveKind::PartitionedFat16, DriveKind::BareFat32};
inline constexpr DriveKind VmKinds[] = {DriveKind::Vdi, DriveKind::Vmdk, DriveKind::Qcow2, DriveKind::Vhd,
                                        DriveKind::Vhdx};
const char* kindName(DriveKind kind);
bool isVmKind(DriveKind kind);
// qemu-img's name of the format of a VM kind ("vpc" for VHD), and the file name
// extension an emulator gives it.
QString qemuFormat(DriveKind kind);
QString extension(DriveKind kind);

// The tools that are missing, empty when all are there.
QString missingTools();
// What the images of an emulator's format need besides: QEMU and FUSE; empty when
// all is there.
QString missingQemu();
// Runs a tool; what went wrong, empty when it succeeded. Its output goes to output
// where given.
QString run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
            const QByteArray& input = {});

// Makes an image of that kind (not Folder) holding a copy of a host folder: its
// files and folders with the DOS attributes they have on a folder drive (read-only,
// hidden, system), links as what they point at. An image of an emulator's format is
// made as a FAT16 disk and converted.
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
// qemu-img convert: the image (of any format) as a raw disk image; empty on success.
QString convert(const QString& imagePath, const QString& format, const QString& to,
                const QStringList& options = {});
// qemu-img check: empty when it finds the image clean (or the format has no check).
QString qemuCheck(const QString& imagePath);
// Whether a process holds a lock on the image, as QEMU does on every image it opens
// (a "lock:" line in /proc/<pid>/fdinfo for a descriptor of it).
bool holdsLock(qint64 pid, const QString& imagePath);

} // namespace DiskImages
