/*
 * Turns a drive letter into a Drive by following the drive map: a folder root becomes a
 * FolderDrive, and a file is probed by its content, with raw FAT data without a VHD footer going
 * to ImageDrive and everything else going to VmImageDrive. describe follows the same split for
 * display, filling DriveFacts with the kind, partition, reachability and any program holding the
 * image. The close functions hand the mapped images, or all of them, to ImageExports.
 */
#include "platform/drives/Drives.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/folder/FolderDrive.h"
#include "platform/drives/image/DiskImage.h"
#include "platform/drives/image/ImageDrive.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/drives/qemu/ImageExports.h"
#include "platform/drives/qemu/StopOnSignals.h"
#include "platform/drives/qemu/VhdFooter.h"
#include "platform/drives/qemu/VmImageDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

// isRaw picks the drive class that opens the file; volume is set only when a FAT volume was found,
// and describe relies on that to choose the raw branch.
struct RawImage {
    bool isRaw = false;
    std::optional<DiskImage::FatVolume> volume;
};

// A raw FAT image by its content: a FAT volume where mtools looks for one, and no
// VHD footer at its end (a fixed VHD is raw data with one, whose size QEMU must be
// asked). A file that cannot be read is taken for raw, so that the image drive
// says why.
RawImage rawImage(const QString& image) {
    const int fd = DiskImage::open(image, O_RDONLY).fd;
    if (fd < 0)
        return {true, std::nullopt};
    RawImage raw;
    // A file with a VHD footer is never probed for FAT, so it stays not raw with no volume and
    // goes to QEMU.
    if (!VhdFooter::of(fd)) {
        raw.volume = DiskImage::fatVolume(fd);
        raw.isRaw = raw.volume.has_value();
    }
    close(fd);
    return raw;
}

std::unique_ptr<Drive> imageDrive(QChar letter, const QString& image) {
    if (rawImage(image).isRaw)
        return std::make_unique<ImageDrive>(letter, image);
    return std::make_unique<VmImageDrive>(letter, image);
}

// A drive map entry that leads to a file is a disk image; anything else is taken for
// a folder, and fails as one where it is none.
std::unique_ptr<Drive> forLetter(QChar letter) {
    const auto root = DriveMap::hostRoot(letter);
    if (!root)
        return nullptr;
    if (QFileInfo(*root).isFile())
        return imageDrive(letter, *root);
    return std::make_unique<FolderDrive>(*root);
}

FileResult problem(QChar letter, const QString& what) {
    return FileResult::failure(QStringLiteral("Drive ") + letter.toUpper() + QStringLiteral(": ") + what);
}

void describeFolder(DriveFacts& facts, QChar letter) {
    facts.kind = DriveFacts::Kind::Folder;
    const QDir folder(facts.hostRoot);
    // Only readability is checked; a readable folder leaves reachable at success.
    if (!folder.isReadable())
        facts.reachable = problem(letter, QStringLiteral("(folder ") + facts.hostRoot +
                                              QStringLiteral(") cannot be read: Permission denied"));
}

void describeRaw(DriveFacts& facts, QChar letter, const DiskImage::FatVolume& volume) {
    // Partition 0 means the FAT volume starts at the image's first byte, so the image is a bare
    // volume; any other number is an MBR partition.
    facts.kind = volume.partition == 0 ? DriveFacts::Kind::RawVolume : DriveFacts::Kind::RawDisk;
    facts.partition = volume.partition;
    facts.reachable = ImageVolume(letter, facts.hostRoot, ImageVolume::Use::Read, {}).result();
    facts.holder = ImageUsers::find(facts.hostRoot, ImageUsers::Use::WritingOrLock);
}

void describeOther(DriveFacts& facts, QChar letter) {
    const QemuImage image = QemuImage::inspect(facts.hostRoot);
    if (!image.result) {
        // A file QEMU calls unusable is no disk; any other failure, such as QEMU missing, leaves
        // the kind Unknown.
        facts.kind = image.unusable ? DriveFacts::Kind::NotADisk : DriveFacts::Kind::Unknown;
        facts.reachable = problem(letter, QStringLiteral("(disk image ") + facts.hostRoot +
                                              QStringLiteral(") ") + image.result.reason());
        return;
    }
    facts.kind = DriveFacts::Kind::VmImage;
    facts.format = image.layers.first().format;
    facts.reachable = VmImageDrive(letter, facts.hostRoot).reachable();
    // The partition is learned only when the export opens for reading and holds a FAT volume;
    // otherwise it stays 0, not known.
    if (const ImageExports::Opened exported = ImageExports::open(facts.hostRoot, ImageExports::Use::Read);
        exported.result) {
        if (const auto volume = rawImage(exported.file).volume)
            facts.partition = volume->partition;
    }
    facts.holder = ImageExports::holder(facts.hostRoot);
}

} // namespace

namespace Drives {

std::unique_ptr<Drive> forPath(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    switch (path.kind) {
    case DosPath::Kind::Invalid:
        return nullptr;
    case DosPath::Kind::Relative:
        // A path without a drive gets a FolderDrive with an empty root, the current folder.
        return std::make_unique<FolderDrive>(QString());
    case DosPath::Kind::Absolute:
        break;
    }
    return forLetter(path.drive);
}

QList<MappedDrive> all() {
    QList<MappedDrive> drives;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const auto root = DriveMap::hostRoot(letter);
        if (const auto drive = forLetter(letter); root && drive) {
            const QString name = QFileInfo(*root).fileName();
            // A root such as "/" has an empty file name, so the root itself stands as the name.
            drives.append({letter, *root, drive->label(), name.isEmpty() ? *root : name});
        }
    }
    return drives;
}

DriveFacts describe(QChar letter) {
    const auto root = DriveMap::hostRoot(letter);
    if (root)
        return describe(letter, *root);
    // Its kind stays Unmapped.
    DriveFacts unmapped;
    unmapped.reachable = problem(letter, QStringLiteral("is not mapped"));
    return unmapped;
}

DriveFacts describe(QChar letter, const QString& hostRoot) {
    DriveFacts facts;
    facts.hostRoot = hostRoot;
    facts.practiceDrive = DriveMap::isPracticeDrive(hostRoot);
    const QFileInfo target(hostRoot);
    if (!target.exists()) {
        facts.kind = DriveFacts::Kind::Missing;
        facts.reachable = problem(letter, QStringLiteral("leads to ") + hostRoot +
                                              QStringLiteral(", which does not exist"));
    } else if (target.isDir()) {
        describeFolder(facts, letter);
    } else if (const RawImage raw = rawImage(hostRoot); raw.volume) {
        describeRaw(facts, letter, *raw.volume);
    } else {
        describeOther(facts, letter);
    }
    return facts;
}

void closeUnused() {
    QStringList images;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        // Only image files go into the keep list; folder roots are skipped.
        if (const auto root = DriveMap::hostRoot(letter); root && QFileInfo(*root).isFile())
            images << *root;
    }
    ImageExports::keepOnly(images);
}

void closeAll() {
    ImageExports::stopAll();
}

void closeAllOnTermination() {
    StopOnSignals::install(closeAll);
}

void cleanUpAfterCrash() {
    ImageExports::sweepLeftovers();
}

} // namespace Drives
