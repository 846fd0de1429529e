#pragma once

#include <QtGlobal>
#include <optional>

// Where the FAT volume of a raw disk image starts, told by content alone: a bare
// FAT12, FAT16 or FAT32 volume starts at byte 0; a whole disk with an MBR partition
// table holds it in its first FAT partition. Only the boot sectors are looked at:
// reading the volume is left to mtools.
namespace DiskImage {

// The byte offset of the FAT volume in the open image, or nothing when it holds none.
std::optional<qint64> fatVolumeOffset(int fd);

} // namespace DiskImage
