/*
 * Finds a VHD footer in the last FooterSize bytes of a regular file, read with pread, which leaves
 * the file offset where it was. Files shorter than the footer, short reads and a wrong eight-byte
 * cookie give nothing. Otherwise it returns the four creator bytes and the big-endian size, both
 * read at their named offsets.
 */
#include "platform/drives/qemu/VhdFooter.h"

#include <QtEndian>
#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 FooterSize = 512;
constexpr int CreatorAt = 28;
constexpr int CurrentSizeAt = 48;

} // namespace

std::optional<VhdFooter> VhdFooter::of(int fd) {
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_size < FooterSize)
        return std::nullopt;
    std::array<char, FooterSize> footer{};
    if (pread(fd, footer.data(), footer.size(), file.st_size - FooterSize) != FooterSize)
        return std::nullopt;
    if (QByteArray::fromRawData(footer.data(), 8) != "conectix")
        return std::nullopt;
    return VhdFooter{QByteArray(footer.data() + CreatorAt, 4),
                     qFromBigEndian<quint64>(footer.data() + CurrentSizeAt)};
}
