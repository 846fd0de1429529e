/*
 * Derives the DOS attributes of host entries from three sources. The mode and the name give
 * read-only, directory or archive, and hidden. The extended attribute user.DOSATTRIB adds hidden
 * and system. On a FAT mount, the driver's own attributes replace all of that. read() works by
 * path and ofOpenFolder() by descriptor, and both build on modeAttributes, nameAttributes and
 * withDosAttrib. keep() and restore() carry the FAT attributes and the raw extended attribute from
 * an old file's descriptor to a new one's without parsing it, so the stored bytes pass on
 * unchanged.
 */
#include "platform/files/FileAttributes.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char DosAttribName[] = "user.DOSATTRIB";
// A value reported as larger than this is treated as absent and is not allocated.
constexpr ssize_t MaxDosAttribSize = 4096;
// The FAT ioctl's result is masked to these five bits, so any other bit the driver reports is
// dropped.
constexpr quint32 FatAttributeMask = FileAttributes::ReadOnly | FileAttributes::Hidden |
                                     FileAttributes::System | FileAttributes::Directory |
                                     FileAttributes::Archive;

bool isOnFat(int fd) {
    struct statfs info {};
    // A failing fstatfs counts as not FAT, so callers fall back to the other sources.
    return fstatfs(fd, &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC;
}

std::optional<quint32> fatAttributes(int fd) {
    __u32 attributes = 0;
    // Off FAT the ioctl is never tried; a failing ioctl on FAT also yields nothing.
    if (!isOnFat(fd) || ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
        return std::nullopt;
    return attributes & FatAttributeMask;
}

// Only a file on FAT is opened: opening other kinds of file may block or act.
std::optional<quint32> fatAttributes(const QByteArray& path) {
    struct statfs info {};
    // A path that statfs cannot reach, or that is not on FAT, yields nothing before any open.
    if (statfs(path.constData(), &info) != 0 || info.f_type != MSDOS_SUPER_MAGIC)
        return std::nullopt;
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto attributes = fatAttributes(fd);
    close(fd);
    return attributes;
}

// get(buffer, size) is getxattr or fgetxattr on user.DOSATTRIB.
template <typename Get> std::optional<QByteArray> dosAttribBy(Get get) {
    // The first call passes no buffer and only asks for the size. A missing or unreadable
    // attribute gives -1 and so yields nothing, as does a size above 4096.
    const ssize_t size = get(nullptr, 0);
    if (size < 0 || size > MaxDosAttribSize)
        return std::nullopt;
    QByteArray value(size, '\0');
    // The value may change between the two calls. A shrunk value is cut to what was read; a grown
    // one makes the call fail with ERANGE and yields nothing.
    const ssize_t read = get(value.data(), value.size());
    if (read < 0)
        return std::nullopt;
    value.truncate(read);
    return value;
}

std::optional<QByteArray> dosAttrib(const QByteArray& path) {
    return dosAttribBy(
        [&](char* buffer, size_t size) { return getxattr(path.constData(), DosAttribName, buffer, size); });
}

std::optional<QByteArray> dosAttrib(int fd) {
    return dosAttribBy([&](char* buffer, size_t size) { return fgetxattr(fd, DosAttribName, buffer, size); });
}

// The text form "0x%x", possibly followed by a NUL; other forms are not understood.
std::optional<quint32> parseDosAttrib(const QByteArray& value) {
    // For "0x22\0" the scan stops at the NUL and parses "22", giving 0x22 (hidden and archive).
    // "0x" alone parses an empty string, which fails, so it yields nothing.
    if (!value.startsWith("0x"))
        return std::nullopt;
    qsizetype end = 2;
    while (end < value.size() && std::isxdigit(static_cast<unsigned char>(value[end])))
        ++end;
    bool ok = false;
    // More than eight significant hex digits overflow quint32, so toUInt fails and nothing is
    // returned.
    const quint32 attributes = value.mid(2, end - 2).toUInt(&ok, 16);
    return ok ? std::optional(attributes) : std::nullopt;
}

quint32 modeAttributes(mode_t mode) {
    // Mode 0444 on a file gives 0x21 (archive and read-only), while 0644 gives 0x20. Write bits
    // for owner, group and others all count.
    quint32 attributes = S_ISDIR(mode) ? FileAttributes::Directory : FileAttributes::Archive;
    if (!(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        attributes |= FileAttributes::ReadOnly;
    return attributes;
}

quint32 nameAttributes(const QString& name) {
    return name.startsWith(u'.') ? FileAttributes::Hidden : 0;
}

quint32 withDosAttrib(const std::optional<QByteArray>& stored, quint32 attributes) {
    const auto parsed = stored ? parseDosAttrib(*stored) : std::nullopt;
    // Only hidden and system are taken from the stored value. Example: stored "0x27" with mode
    // attributes 0x20 gives 0x20 | 0x06 = 0x26, so the stored read-only and archive bits are
    // ignored.
    if (parsed)
        attributes |= *parsed & (FileAttributes::Hidden | FileAttributes::System);
    return attributes;
}

// The real attributes where the file system keeps them: all of them on FAT, hidden
// and system from user.DOSATTRIB elsewhere.
quint32 withStoredAttributes(const QByteArray& path, quint32 attributes) {
    // On FAT the driver's attributes win outright, and the mode- and name-derived bits are
    // discarded.
    if (const auto fat = fatAttributes(path))
        return *fat;
    return withDosAttrib(dosAttrib(path), attributes);
}

} // namespace

namespace FileAttributes {

std::optional<quint32> read(const QString& hostPath) {
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat entry {};
    if (lstat(path.constData(), &entry) != 0)
        return std::nullopt;
    const bool isLink = S_ISLNK(entry.st_mode);
    struct stat target = entry;
    // Mode bits come from the link's target, while the name used for hidden stays the link's own.
    if (isLink && stat(path.constData(), &target) != 0)
        target = entry; // a dangling link is reported as a file

    const quint32 attributes =
        modeAttributes(target.st_mode) | nameAttributes(QFileInfo(hostPath).fileName());
    // A link named "data" to a 0755 folder gives 0x10 | 0x400 = 0x410. No stored attributes are
    // consulted for links.
    if (isLink && S_ISDIR(target.st_mode))
        return attributes | ReparsePoint;
    // Only an entry that is not a link has its stored attributes read, because statfs and getxattr
    // on the path would follow the link to its target.
    return isLink ? attributes : withStoredAttributes(path, attributes);
}

quint32 ofOpenFolder(int folder, mode_t mode, const QString& name, bool onFat) {
    // When the FAT ioctl fails, the code falls through to the same sources a non-FAT folder uses.
    if (onFat) {
        if (const auto fat = fatAttributes(folder))
            return *fat;
    }
    return withDosAttrib(dosAttrib(folder), modeAttributes(mode) | nameAttributes(name));
}

Kept keep(int fd) {
    return Kept{fatAttributes(fd), dosAttrib(fd)};
}

bool restore(int fd, const Kept& kept) {
    bool ok = true;
    if (kept.fatAttributes) {
        __u32 attributes = *kept.fatAttributes;
        // The FAT attributes are set first.
        ok = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) == 0;
    }
    if (kept.dosAttrib) {
        const QByteArray& value = *kept.dosAttrib;
        // The extended attribute is still written when the ioctl failed; ok ends false if either
        // step failed. Flag 0 creates or replaces the attribute.
        ok = fsetxattr(fd, DosAttribName, value.constData(), value.size(), 0) == 0 && ok;
    }
    return ok;
}

} // namespace FileAttributes
