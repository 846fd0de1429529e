#include "platform/drives/image/DiskImage.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 SectorSize = 512; // of the MBR's sector numbers, as on every PC disk
using Sector = std::array<uchar, SectorSize>;

bool readSector(int fd, qint64 offset, Sector& sector) {
    return pread(fd, sector.data(), sector.size(), offset) == ssize_t(sector.size());
}

quint16 word(const Sector& sector, int at) {
    return qFromLittleEndian<quint16>(sector.data() + at);
}

quint32 doubleWord(const Sector& sector, int at) {
    return qFromLittleEndian<quint32>(sector.data() + at);
}

bool isPowerOfTwo(unsigned value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// The BIOS parameter block of a FAT boot sector: a jump, sane sizes, a media byte;
// FAT12/16 with a root directory and a FAT size of their own, FAT32 with neither
// but a 32-bit FAT size.
bool isFatBootSector(const Sector& sector) {
    const bool jump = sector[0] == 0xEB || sector[0] == 0xE9;
    const unsigned bytesPerSector = word(sector, 11);
    const bool sizes = bytesPerSector >= 512 && bytesPerSector <= 4096 && isPowerOfTwo(bytesPerSector) &&
                       isPowerOfTwo(sector[13]) && word(sector, 14) >= 1;
    const bool fats = sector[16] == 1 || sector[16] == 2;
    const bool media = sector[21] == 0xF0 || sector[21] >= 0xF8;
    const bool hasSectors = word(sector, 19) != 0 || doubleWord(sector, 32) != 0;
    const bool fat1216 = word(sector, 17) != 0 && word(sector, 22) != 0;
    const bool fat32 = word(sector, 17) == 0 && word(sector, 22) == 0 && doubleWord(sector, 36) != 0;
    return jump && sizes && fats && media && hasSectors && (fat1216 || fat32);
}

// FAT12, FAT16 (small and large, CHS and LBA), FAT32 (CHS and LBA), and the hidden
// forms of each.
bool isFatPartitionType(uchar type) {
    switch (type & ~0x10) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x0E:
        return true;
    default:
        return false;
    }
}

constexpr int PartitionTable = 446;
constexpr int PartitionEntrySize = 16;
constexpr int PartitionCount = 4;

// The first FAT partition of an MBR, in bytes.
std::optional<DiskImage::FatVolume> firstFatPartition(const Sector& mbr) {
    if (mbr[510] != 0x55 || mbr[511] != 0xAA)
        return std::nullopt;
    for (int n = 0; n < PartitionCount; ++n) {
        const int entry = PartitionTable + n * PartitionEntrySize;
        const bool validFlag = mbr[entry] == 0x00 || mbr[entry] == 0x80;
        const quint32 start = doubleWord(mbr, entry + 8);
        const quint32 sectors = doubleWord(mbr, entry + 12);
        if (validFlag && isFatPartitionType(mbr[entry + 4]) && start != 0 && sectors != 0)
            return DiskImage::FatVolume{qint64(start) * SectorSize, (qint64(start) + sectors) * SectorSize,
                                        n + 1};
    }
    return std::nullopt;
}

// The size of a volume by its boot sector.
qint64 volumeSize(const Sector& boot) {
    const quint32 sectors = word(boot, 19) != 0 ? word(boot, 19) : doubleWord(boot, 32);
    return qint64(sectors) * word(boot, 11);
}

} // namespace

namespace DiskImage {

OpenFile open(const QString& path, int accessMode) {
    const int fd = ::open(QFile::encodeName(path).constData(), accessMode | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {-1, FileResult::fromErrno(errno), errno};
    struct stat file {};
    const bool known = fstat(fd, &file) == 0;
    if (!known || !S_ISREG(file.st_mode)) {
        const FileResult why =
            known ? FileResult::failure(FileError::NotRegularFile) : FileResult::fromErrno(errno);
        ::close(fd);
        return {-1, why};
    }
    // The steps that share its open file description read and write it as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, FileResult::success()};
}

std::optional<FatVolume> fatVolume(int fd) {
    Sector first{};
    if (!readSector(fd, 0, first))
        return std::nullopt;
    if (isFatBootSector(first))
        return FatVolume{0, volumeSize(first), 0};
    auto partition = firstFatPartition(first);
    Sector boot{};
    if (!partition || !readSector(fd, partition->offset, boot) || !isFatBootSector(boot))
        return std::nullopt;
    partition->end = std::max(partition->end, partition->offset + volumeSize(boot));
    return partition;
}

std::optional<qint64> fatVolumeOffset(int fd) {
    const auto volume = fatVolume(fd);
    return volume ? std::optional(volume->offset) : std::nullopt;
}

} // namespace DiskImage
