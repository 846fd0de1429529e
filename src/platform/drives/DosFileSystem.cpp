#include "platform/drives/DosFileSystem.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/WildcardPattern.h"
#include "platform/drives/folder/WriteTarget.h"
#include "platform/drives/image/ImageDrive.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/HostFolder.h"
#include "platform/files/RegularFile.h"
#include "platform/pictures/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name as a folder spells it, and whether the folder could be searched for it.
struct Spelling {
    QString name;
    FileResult searched = FileResult::success();
};

// Whether a host entry exists (a link counts, wherever it leads); a failure where
// that cannot be told.
std::optional<bool> existsOnHost(const QString& hostPath, FileResult& searched) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(hostPath).constData(), &entry) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    searched = FileResult::fromErrno(errno);
    return std::nullopt;
}

// The folder's own spelling of a name: the exact name when it exists, else the first
// (in code point order, so the choice does not depend on the directory order) of the
// names that differ from it only in case, else the name as given. A folder that does
// not exist holds no name; one that cannot be listed leaves the question open.
Spelling spellingOnHost(const QString& folder, const QString& name) {
    Spelling spelling{name};
    if (existsOnHost(QDir(folder).filePath(name), spelling.searched).value_or(true))
        return spelling;
    const HostFolder::Listing listing = HostFolder::open(folder).list();
    if (!listing.result) {
        if (QFileInfo::exists(folder))
            spelling.searched = listing.result;
        return spelling;
    }
    std::optional<QString> best;
    for (const QString& candidate : listing.names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (!best || candidate < *best))
            best = candidate;
    }
    spelling.name = best.value_or(name);
    return spelling;
}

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
    const QString folder = folderEnd > 0 ? pathPattern.left(folderEnd) : QStringLiteral(".");
    const QString pattern = pathPattern.mid(folderEnd);
    return {folder, pattern.isEmpty() ? QStringLiteral("*") : pattern};
}

// Why a DOS path has no host path: its drive is not mapped, or it is no usable path.
FileResult unresolvable(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    const bool unmappedDrive = path.kind == DosPath::Kind::Absolute && !DriveMap::hostRoot(path.drive);
    return FileResult::failure(unmappedDrive ? FileReason::NoSuchDrive : FileReason::NotAPath);
}

PictureLoad decoded(const DosFileSystem::Contents& file) {
    if (file.result)
        return PictureFile::decode(file.data);
    if (file.result.reason() == FileReason::NotFound)
        return {Picture(), PictureError::NotFound};
    const bool tooLarge = file.result.reason() == FileResult::fromErrno(EFBIG).reason();
    return {Picture(), tooLarge ? PictureError::NotAPicture : PictureError::Unreadable};
}

// The host path of a DOS path; searched says whether every folder on the way could
// be searched for the next name.
std::optional<QString> resolve(const QString& dosPath, FileResult& searched) {
    const DosPath path = DosPath::parse(dosPath);
    if (path.kind == DosPath::Kind::Invalid)
        return std::nullopt;
    auto host = startFolder(path);
    if (!host)
        return std::nullopt;
    for (const QString& component : path.components) {
        if (component == QStringLiteral("..")) { // only leading ones of a relative path remain
            *host = QDir::cleanPath(*host + QStringLiteral("/.."));
            continue;
        }
        const Spelling spelling = spellingOnHost(*host, component);
        if (searched && !spelling.searched)
            searched = spelling.searched;
        *host = QDir(*host).filePath(spelling.name);
    }
    return host;
}

} // namespace

std::optional<QString> DosFileSystem::toHostPath(const QString& dosPath) {
    if (ImageDrive::forPath(dosPath))
        return std::nullopt;
    FileResult searched = FileResult::success();
    return resolve(dosPath, searched);
}

// A FAT volume matches names without regard to case itself: a listing of the one
// name tells, and a listing that fails cannot.
DosFileSystem::Lookup DosFileSystem::lookUp(const QString& path) {
    if (const auto image = ImageDrive::forPath(path)) {
        const FolderAndPattern parts = splitPatternPath(path);
        const auto names = image->list(parts.folder, parts.pattern, ListKind::FilesOnly);
        if (!names)
            return {Presence::Unknown, FileResult::failure(FileReason::CannotList)};
        return {names->isEmpty() ? Presence::Absent : Presence::Present};
    }
    FileResult searched = FileResult::success();
    const auto host = resolve(path, searched);
    if (!searched)
        return {Presence::Unknown, searched};
    const bool isFile = host && existsOnHost(*host, searched).value_or(false) && !QFileInfo(*host).isDir();
    if (!searched)
        return {Presence::Unknown, searched};
    return {isFile ? Presence::Present : Presence::Absent};
}

FileResult DosFileSystem::copyFile(const QString& from, const QString& to) {
    if (ImageDrive::forPath(from) || ImageDrive::forPath(to))
        return ImageDrive::copy(from, to);
    const auto source = toHostPath(from);
    if (!source)
        return unresolvable(from);
    if (const FileResult readable = RegularFile::open(*source).result(); !readable)
        return readable;
    const WriteTarget target = WriteTarget::resolve(to, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::copy(*source, target.folder(), target.name());
}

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

FileResult DosFileSystem::writeFile(const QString& path, const QByteArray& data) {
    if (const auto image = ImageDrive::forPath(path))
        return image->write(path, data);
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::write(target.folder(), target.name(), data);
}

std::optional<QStringList> DosFileSystem::list(const QString& folder, const QString& pattern, ListKind kind) {
    if (const auto image = ImageDrive::forPath(folder))
        return image->list(folder, pattern, kind);
    const auto host = toHostPath(folder);
    if (!host || !isFolder(*host))
        return std::nullopt;
    const HostFolder::Listing listing = HostFolder::open(*host).list();
    if (!listing.result)
        return std::nullopt;
    const WildcardPattern wanted(pattern);
    QStringList names;
    for (const QString& name : listing.names) {
        if (kind == ListKind::FilesOnly && isFolder(QDir(*host).filePath(name)))
            continue;
        if (wanted.matches(name))
            names.append(name);
    }
    return names;
}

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

DosFileSystem::Contents DosFileSystem::readFile(const QString& path, qint64 maxBytes) {
    if (const auto image = ImageDrive::forPath(path))
        return image->read(path, maxBytes);
    const auto host = toHostPath(path);
    if (!host)
        return {unresolvable(path), {}};
    RegularFile file = RegularFile::open(*host);
    if (!file.result())
        return {file.result(), {}};
    const std::optional<QByteArray> data = file.size() <= maxBytes ? file.readAll(maxBytes) : std::nullopt;
    if (!data)
        return {file.result() ? FileResult::fromErrno(EFBIG) : file.result(), {}};
    return {FileResult::success(), *data};
}

PictureLoad DosFileSystem::loadPicture(const QString& path) {
    if (const auto image = ImageDrive::forPath(path))
        return decoded(image->read(path, PictureFile::MaxFileSize));
    const auto host = toHostPath(path);
    if (!host || !QFileInfo::exists(*host))
        return {Picture(), PictureError::NotFound};
    return PictureFile::load(*host);
}

FileResult DosFileSystem::savePicture(const Picture& picture, const QString& path) {
    const QByteArray bitmap = picture.isEmpty() ? QByteArray() : PictureFile::encodeBmp(picture);
    if (bitmap.isEmpty())
        return FileResult::failure(FileReason::NoPicture);
    return writeFile(path, bitmap);
}
