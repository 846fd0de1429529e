/*
 * Sends each DOS-path file operation to the Drive that Drives picks for that path, and builds
 * copies, pattern listings and picture loads and saves on top. Each call looks up the drive once.
 * Where there is no drive, a result falls back to unresolvable's reason, to nothing, or to Absent.
 * A copy reads the whole source into memory under MaxCopySize before it writes, so it works
 * between drives of any kind. Pictures are read through the drive under PictureFile's size limit
 * and decoded from memory.
 */
#include "platform/drives/DosFileSystem.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"
#include "platform/pictures/PictureFile.h"

namespace {

// A copy is made in memory; no screen or bitmap comes near this.
constexpr qint64 MaxCopySize = 64 * 1024 * 1024;

struct FolderAndPattern {
    QString folder;
    QString pattern;
};

qsizetype folderPartLength(const QString& pathPattern) {
    // Both separators count, and the later one wins: "C:\WINDOWS\*.SYS" has its last backslash at
    // 10, so the folder part is 11 characters long.
    const qsizetype slash = std::max(pathPattern.lastIndexOf(u'\\'), pathPattern.lastIndexOf(u'/'));
    if (slash >= 0)
        return slash + 1;
    // No separator gives 2 after a drive prefix ("C:logo.sys"), or 0 for a bare name.
    return pathPattern.indexOf(u':') == 1 ? 2 : 0; // "C:logo.sys"
}

// "C:\WINDOWS\*.SYS" is the folder "C:\WINDOWS\" and the pattern "*.SYS"; a path that
// ends in a separator lists everything; a bare name is looked for in the current folder.
FolderAndPattern splitPatternPath(const QString& pathPattern) {
    const qsizetype folderEnd = folderPartLength(pathPattern);
    // With no folder part, "." makes the current folder the one listed.
    const QString folder = folderEnd > 0 ? pathPattern.left(folderEnd) : QStringLiteral(".");
    const QString pattern = pathPattern.mid(folderEnd);
    return {folder, pattern.isEmpty() ? QStringLiteral("*") : pattern};
}

// Why a DOS path has no drive: its drive is not mapped, or it is no usable path.
FileResult unresolvable(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    // Only an absolute path whose drive is unmapped is NoSuchDrive; relative or unparsable text is
    // NotAPath.
    const bool unmappedDrive = path.kind == DosPath::Kind::Absolute && !DriveMap::hostRoot(path.drive);
    return FileResult::failure(unmappedDrive ? FileError::NoSuchDrive : FileError::NotAPath);
}

PictureLoad decoded(const DosFileSystem::Contents& file) {
    if (file.result)
        return PictureFile::decode(file.data);
    // TooLarge becomes NotAPicture, as an oversize host file does in PictureFile::load; every
    // error but NotFound becomes Unreadable.
    switch (file.result.error()) {
    case FileError::NotFound:
        return {Picture(), PictureError::NotFound};
    case FileError::TooLarge:
        return {Picture(), PictureError::NotAPicture};
    default:
        return {Picture(), PictureError::Unreadable};
    }
}

} // namespace

std::optional<QString> DosFileSystem::toHostPath(const QString& dosPath) {
    const auto drive = Drives::forPath(dosPath);
    return drive ? drive->hostPath(dosPath) : std::nullopt;
}

DosFileSystem::Lookup DosFileSystem::lookUp(const QString& path) {
    const auto drive = Drives::forPath(path);
    // With no drive, the answer is Absent, not Unknown, and carries no reason.
    return drive ? drive->lookUp(path) : Lookup{Presence::Absent};
}

FileResult DosFileSystem::copyFile(const QString& from, const QString& to) {
    // A failed read is returned as it is, and nothing is written. copyToNewFile differs only in
    // using createFile, not writeFile, for the destination.
    const Contents source = readFile(from, MaxCopySize);
    if (!source.result)
        return source.result;
    return writeFile(to, source.data);
}

FileResult DosFileSystem::copyToNewFile(const QString& from, const QString& to) {
    const Contents source = readFile(from, MaxCopySize);
    if (!source.result)
        return source.result;
    return createFile(to, source.data);
}

FileResult DosFileSystem::deleteFile(const QString& path) {
    const auto drive = Drives::forPath(path);
    return drive ? drive->remove(path) : unresolvable(path);
}

FileResult DosFileSystem::writeFile(const QString& path, const QByteArray& data) {
    const auto drive = Drives::forPath(path);
    return drive ? drive->write(path, data) : unresolvable(path);
}

FileResult DosFileSystem::replaceKeepingAttributes(const QString& path, const QByteArray& data) {
    const auto drive = Drives::forPath(path);
    return drive ? drive->replaceKeepingAttributes(path, data) : unresolvable(path);
}

FileResult DosFileSystem::createFile(const QString& path, const QByteArray& data) {
    const auto drive = Drives::forPath(path);
    return drive ? drive->create(path, data) : unresolvable(path);
}

std::optional<QStringList> DosFileSystem::list(const QString& folder, const QString& pattern, ListKind kind) {
    const auto drive = Drives::forPath(folder);
    return drive ? drive->list(folder, pattern, kind) : std::nullopt;
}

std::optional<QStringList> DosFileSystem::listPattern(const QString& pathPattern) {
    // Empty text yields nothing, rather than a listing of the current folder.
    if (pathPattern.isEmpty())
        return std::nullopt;
    const FolderAndPattern parts = splitPatternPath(pathPattern);
    return list(parts.folder, parts.pattern, ListKind::FilesOnly);
}

std::optional<quint32> DosFileSystem::attributes(const QString& path) {
    const auto drive = Drives::forPath(path);
    return drive ? drive->attributes(path) : std::nullopt;
}

DosFileSystem::Contents DosFileSystem::readFile(const QString& path, qint64 maxBytes) {
    const auto drive = Drives::forPath(path);
    // With no drive, the data stays empty beside the failure.
    return drive ? drive->read(path, maxBytes) : Contents{unresolvable(path), {}};
}

// A path that names no drive names no file either.
PictureLoad DosFileSystem::loadPicture(const QString& path) {
    const auto drive = Drives::forPath(path);
    if (!drive)
        return {Picture(), PictureError::NotFound};
    // The PictureFile limit is passed as maxBytes, so an oversize file fails as TooLarge and
    // decoded turns that into NotAPicture.
    return decoded(drive->read(path, PictureFile::MaxFileSize));
}

FileResult DosFileSystem::savePicture(const Picture& picture, const QString& path) {
    // An empty picture is never encoded. An encoding that yields no bytes is also NoPicture, and
    // then nothing is written.
    const QByteArray bitmap = picture.isEmpty() ? QByteArray() : PictureFile::encodeBmp(picture);
    if (bitmap.isEmpty())
        return FileResult::failure(FileError::NoPicture);
    return writeFile(path, bitmap);
}
