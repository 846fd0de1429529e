#pragma once

#include "platform/drives/Drive.h"
#include "platform/drives/image/ImageUsers.h"
#include "platform/drives/qemu/QemuImage.h"
#include "platform/files/FileResult.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct MappedDrive {
    QChar letter;     // lower case, 'a' to 'z'
    QString hostRoot; // the host folder or disk image that is the drive
    QString label;    // the volume label, empty when the drive has none
    QString name;     // the name of that folder or image ("win95.vdi"; "/" for the root)
};

// What a drive map entry leads to, for a person to see.
struct DriveFacts {
    enum class Kind {
        Unmapped,
        Missing,   // the entry leads to nothing
        Folder,    // a host folder
        RawDisk,   // a raw image of a whole disk with an MBR
        RawVolume, // a raw image of a bare FAT volume
        VmImage,   // a disk image in an emulator's format
        NotADisk,  // a file that is no disk image this program opens
        Unknown,   // a file that cannot be told (QEMU is missing, say)
    };

    Kind kind = Kind::Unmapped;
    QString hostRoot;
    DiskFormat format = DiskFormat::Raw; // of a VmImage
    int partition = 0;                   // of a disk: its FAT partition, 1 to 4 (0: not known)
    // Why the drive cannot be read: its reason names the drive and what is wrong.
    FileResult reachable = FileResult::success();
    // Another program that holds the image: a virtual machine that runs it.
    std::optional<OtherProgram> holder;
    bool practiceDrive = false; // the program's own empty drive C:
};

// The one place that decides what kind of drive a letter is: a drive map entry that
// leads to a folder is a FolderDrive; one that leads to a file a disk image, raw
// (ImageDrive: a bare FAT volume, or a whole disk with an MBR, with no VHD footer)
// or in another format, which QEMU exports as raw (VmImageDrive). A path without a
// drive is a file of the current folder.
namespace Drives {

// The drive of a DOS path; nothing for an unmapped drive and a text that is no path.
std::unique_ptr<Drive> forPath(const QString& dosPath);
// Every mapped drive, in letter order, with its label.
QList<MappedDrive> all();

// What the drive of that letter is, and whether it can be read.
DriveFacts describe(QChar letter);
// The same for a host folder or disk image, as if the drive map led there.
DriveFacts describe(QChar letter, const QString& hostRoot);

// Stops what keeps images open that no drive names any more (after a change of
// the drive map).
void closeUnused();
// Stops everything that keeps images open (at the program's end).
void closeAll();
// Makes SIGTERM, SIGINT and SIGHUP close every image before they end the program,
// once the step of work under way is done (StopOnSignals); for a program with an
// event loop.
void closeAllOnTermination();
// Clears up after a run that ended without closing its images.
void cleanUpAfterCrash();

} // namespace Drives
