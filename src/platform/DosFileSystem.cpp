/*
 * Resolves DOS paths to host files and carries out reads, writes, deletes, listings and picture
 * loads on them. Each public method first asks ImageDrive::forPath and hands any path on a
 * disk-image drive to ImageDrive. Other paths reach the host through toHostPath, which uses the
 * drive map and the folder's own spelling of each name, or through WriteTarget, which gives writes
 * and deletes an open folder and a name. Failures come back as FileResult reasons. Reads are
 * capped by a byte limit and report a file that is too large as EFBIG.
 */
#include "platform/DosFileSystem.h"

#include "platform/AtomicFile.h"
#include "platform/DosPath.h"
#include "platform/DriveMap.h"
#include "platform/FileAttributes.h"
#include "platform/ImageDrive.h"
#include "platform/PictureFile.h"
#include "platform/Wildcard.h"
#include "platform/WriteTarget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {

// Hidden and System make dot-files and special entries visible, so case matching and listings see
// every name; "." and ".." are left out so that no pattern can match them.
constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// QFileInfo::exists follows links and is false for a dangling one, so isSymLink also counts a link
// whose target is gone as an existing name.
bool existsOnHost(const QString& hostPath) {
    const QFileInfo info(hostPath);
    return info.exists() || info.isSymLink();
}

// The folder's own spelling of a name: the exact name when it exists, else the first
// (in code point order, so the choice does not depend on the directory order) of the
// names that differ from it only in case, else the name as given.
QString spellingOnHost(const QString& folder, const QString& name) {
    // An exact hit skips the directory scan.
    if (existsOnHost(QDir(folder).filePath(name)))
        return name;
    std::optional<QString> best;
    QDirIterator entries(folder, EveryEntry);
    while (entries.hasNext()) {
        entries.next();
        const QString candidate = entries.fileName();
        // Worked case: the folder holds "Readme" and "README" and the name asked for is "readme".
        // Neither is exact, and "README" wins because 'E' (0x45) sorts before 'e' (0x65).
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (!best || candidate < *best))
            best = candidate;
    }
    // When nothing matches, the name keeps the spelling it was given, so a path to a file not yet
    // made still resolves.
    return best.value_or(name);
}

// An absolute path starts at its drive's root, and an unmapped drive gives nothing. Any other kind
// starts at the process's current directory.
std::optional<QString> startFolder(const DosPath& path) {
    if (path.kind == DosPath::Kind::Absolute)
        return DriveMap::hostRoot(path.drive);
    return QDir::currentPath();
}

bool isFolder(const QString& hostPath) {
    return QFileInfo(hostPath).isDir();
}

struct FolderAndPattern {
    QString folder;
    QString pattern;
};

// Both separators count. "C:\WINDOWS\*.SYS" gives 11 (the last backslash is at 10), "C:logo.sys"
// gives 2, and "logo.sys" gives 0.
qsizetype folderPartLength(const QString& pathPattern) {
    const qsizetype slash = std::max(pathPattern.lastIndexOf(u'\\'), pathPattern.lastIndexOf(u'/'));
    if (slash >= 0)
        return slash + 1;
    return pathPattern.indexOf(u':') == 1 ? 2 : 0; // "C:logo.sys"
}

// "C:\WINDOWS\*.SYS" is the folder "C:\WINDOWS\" and the pattern "*.SYS"; a path that
// ends in a separator lists everything; a bare name is looked for in the current folder.
FolderAndPattern splitPatternPath(const QString& pathPattern) {
    const qsizetype folderEnd = folderPartLength(pathPattern);
    // With no folder part, "." is listed.
    const QString folder = folderEnd > 0 ? pathPattern.left(folderEnd) : QStringLiteral(".");
    const QString pattern = pathPattern.mid(folderEnd);
    // An empty pattern becomes "*", so "C:\WINDOWS\" lists every file.
    return {folder, pattern.isEmpty() ? QStringLiteral("*") : pattern};
}

// Why a DOS path has no host path: its drive is not mapped, or it is no usable path.
FileResult unresolvable(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    // Only an absolute path on an unmapped drive gets NoSuchDrive; every other path that fails to
    // resolve is NotAPath.
    const bool unmappedDrive = path.kind == DosPath::Kind::Absolute && !DriveMap::hostRoot(path.drive);
    return FileResult::failure(unmappedDrive ? FileReason::NoSuchDrive : FileReason::NotAPath);
}

// Turns the outcome of reading a picture file from a disk image into a picture error.
PictureLoad decoded(const DosFileSystem::Contents& file) {
    if (file.result)
        return PictureFile::decode(file.data);
    if (file.result.reason() == FileReason::NotFound)
        return {Picture(), PictureError::NotFound};
    // A file over the limit is spotted by comparing its reason text with the text fromErrno(EFBIG)
    // gives, which is how readFile and ImageDrive::read report it. Such a file counts as not a
    // picture rather than unreadable.
    const bool tooLarge = file.result.reason() == FileResult::fromErrno(EFBIG).reason();
    return {Picture(), tooLarge ? PictureError::NotAPicture : PictureError::Unreadable};
}

} // namespace

// A path on a disk-image drive has no host path. Each component is looked up in the folder built
// so far and takes the spelling found there; with "WINDOWS" on disk, "c:\windows\win.ini" walks
// through "WINDOWS". The result need not exist, so callers check that themselves.
std::optional<QString> DosFileSystem::toHostPath(const QString& dosPath) {
    if (ImageDrive::forPath(dosPath))
        return std::nullopt;
    const DosPath path = DosPath::parse(dosPath);
    if (path.kind == DosPath::Kind::Invalid)
        return std::nullopt;
    auto host = startFolder(path);
    if (!host)
        return std::nullopt;
    for (const QString& component : path.components) {
        if (component == QStringLiteral("..")) // only leading ones of a relative path remain
            *host = QDir::cleanPath(*host + QStringLiteral("/.."));
        else
            *host = QDir(*host).filePath(spellingOnHost(*host, component));
    }
    return host;
}

// If either side is on a disk image, the whole copy goes through ImageDrive::copy. Otherwise the
// source is checked for existence and for being a regular file before the destination is resolved,
// so NotFound and IsFolder come before any destination error.
FileResult DosFileSystem::copyFile(const QString& from, const QString& to) {
    if (ImageDrive::forPath(from) || ImageDrive::forPath(to))
        return ImageDrive::copy(from, to);
    const auto source = toHostPath(from);
    if (!source)
        return unresolvable(from);
    if (!QFileInfo::exists(*source))
        return FileResult::failure(FileReason::NotFound);
    if (!QFileInfo(*source).isFile())
        return FileResult::failure(FileReason::IsFolder);
    // Replace asks WriteTarget for the open folder and name a replacement goes to; its failure is
    // returned as it is.
    const WriteTarget target = WriteTarget::resolve(to, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::copy(*source, target.folder(), target.name());
}

// A file with the read-only DOS attribute is refused, as DOS refuses it. unlinkat removes the name
// from the folder WriteTarget opened, not from a path looked up again. With flags 0 it does not
// remove folders, and its errno becomes the reason text.
FileResult DosFileSystem::deleteFile(const QString& path) {
    if (const auto image = ImageDrive::forPath(path))
        return image->remove(path);
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Remove);
    if (!target.result())
        return target.result();
    const auto attributes = FileAttributes::read(target.hostPath());
    if (attributes && (*attributes & FileAttributes::ReadOnly))
        return FileResult::failure(FileReason::ReadOnly);
    if (unlinkat(target.folder().fd(), QFile::encodeName(target.name()).constData(), 0) != 0)
        return FileResult::fromErrno(errno);
    return FileResult::success();
}

// Disk-image paths go to ImageDrive::write. Host paths are resolved by WriteTarget and then
// written through AtomicFile.
FileResult DosFileSystem::writeFile(const QString& path, const QByteArray& data) {
    if (const auto image = ImageDrive::forPath(path))
        return image->write(path, data);
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::write(target.folder(), target.name(), data);
}

// Returns nothing when the folder does not resolve, is not a folder or cannot be read. An empty
// list means the folder was read and nothing matched. Names keep the directory's iteration order,
// unsorted, and only FilesOnly leaves folders out.
std::optional<QStringList> DosFileSystem::list(const QString& folder, const QString& pattern, ListKind kind) {
    if (const auto image = ImageDrive::forPath(folder))
        return image->list(folder, pattern, kind);
    const auto host = toHostPath(folder);
    if (!host || !isFolder(*host) || !QFileInfo(*host).isReadable())
        return std::nullopt;
    QStringList names;
    QDirIterator entries(*host, EveryEntry);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (kind == ListKind::FilesOnly && entry.isDir())
            continue;
        if (Wildcard::matches(pattern, entry.fileName()))
            names.append(entry.fileName());
    }
    return names;
}

// An empty path lists nothing at all. Any other path lists files only, never folders.
std::optional<QStringList> DosFileSystem::listPattern(const QString& pathPattern) {
    if (pathPattern.isEmpty())
        return std::nullopt;
    const FolderAndPattern parts = splitPatternPath(pathPattern);
    return list(parts.folder, parts.pattern, ListKind::FilesOnly);
}

std::optional<quint32> DosFileSystem::attributes(const QString& path) {
    if (const auto image = ImageDrive::forPath(path))
        return image->attributes(path);
    const auto host = toHostPath(path);
    return host ? FileAttributes::read(*host) : std::nullopt;
}

// The size is checked before any byte is read, and reading maxBytes + 1 catches a file that grew
// since. With maxBytes 100 and a file grown to 150 bytes, 101 bytes come back and the result is
// EFBIG. Devices, pipes and other non-regular files are refused.
DosFileSystem::Contents DosFileSystem::readFile(const QString& path, qint64 maxBytes) {
    if (const auto image = ImageDrive::forPath(path))
        return image->read(path, maxBytes);
    const auto host = toHostPath(path);
    if (!host)
        return {unresolvable(path), {}};
    const QFileInfo info(*host);
    if (!info.exists())
        return {FileResult::failure(FileReason::NotFound), {}};
    if (!info.isFile())
        return {FileResult::failure(info.isDir() ? FileReason::IsFolder : FileReason::NotRegularFile), {}};
    if (info.size() > maxBytes)
        return {FileResult::fromErrno(EFBIG), {}};
    QFile file(*host);
    if (!file.open(QIODevice::ReadOnly))
        return {FileResult::failure(file.errorString()), {}};
    const QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {FileResult::failure(file.errorString()), {}};
    if (data.size() > maxBytes)
        return {FileResult::fromErrno(EFBIG), {}};
    return {FileResult::success(), data};
}

PictureLoad DosFileSystem::loadPicture(const QString& path) {
    // An image file is read whole, up to PictureFile::MaxFileSize, and then decoded.
    if (const auto image = ImageDrive::forPath(path))
        return decoded(image->read(path, PictureFile::MaxFileSize));
    const auto host = toHostPath(path);
    // An unresolvable path and a missing file both report NotFound.
    if (!host || !QFileInfo::exists(*host))
        return {Picture(), PictureError::NotFound};
    return PictureFile::load(*host);
}

FileResult DosFileSystem::savePicture(const Picture& picture, const QString& path) {
    // encodeBmp is not called for an empty picture. An empty picture and a failed encoding both
    // give NoPicture.
    const QByteArray bitmap = picture.isEmpty() ? QByteArray() : PictureFile::encodeBmp(picture);
    if (bitmap.isEmpty())
        return FileResult::failure(FileReason::NoPicture);
    return writeFile(path, bitmap);
}
