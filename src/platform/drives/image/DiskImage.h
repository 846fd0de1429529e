#pragma once

#include "platform/files/FileResult.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// Where the FAT volume of a raw disk image starts, told by content alone: a bare
// FAT12, FAT16 or FAT32 volume starts at byte 0; a whole disk with an MBR partition
// table holds it in its first FAT partition. Only the boot sectors are looked at:
// reading the volume is left to mtools.
namespace DiskImage {

struct OpenFile {
    int fd = -1;
    FileResult result = FileResult::success();
    int error = 0; // the error number where open() failed
};

// Opens the image file (accessMode O_RDONLY or O_RDWR, close-on-exec) as every read
// of a file is opened: without blocking, so that a named pipe swapped in for it
// cannot hang the program, and checked on the open file to be a regular file.
OpenFile open(const QString& path, int accessMode);

struct FatVolume {
    qint64 offset = 0; // where it starts, in bytes
    qint64 end = 0;    // where it ends: the end of its partition or of its last sector
    int partition = 0; // its entry in the MBR, 1 to 4; 0 for a bare volume
};

// The FAT volume of the open image, or nothing when it holds none.
std::optional<FatVolume> fatVolume(int fd);
// The byte offset of the FAT volume in the open image, or nothing when it holds none.
std::optional<qint64> fatVolumeOffset(int fd);

} // namespace DiskImage
