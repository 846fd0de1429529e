/*
 * Carries each drive operation out on host files. DOS paths become host paths through FolderPath's
 * case-blind lookup, and reads go through RegularFile. Every change (write, replace, create,
 * remove) first passes through WriteTarget, which refuses targets outside the drive or of the
 * wrong kind and hands back an open folder plus a name. The change then acts on that name relative
 * to the folder's descriptor. Listing uses HostFolder with WildcardPattern, walks start from
 * DriveFolder, and m_root is used only for the label.
 */
#include "platform/drives/folder/FolderDrive.h"

#include "platform/drives/WildcardPattern.h"
#include "platform/drives/folder/DriveFolder.h"
#include "platform/drives/folder/FolderPath.h"
#include "platform/drives/folder/WriteTarget.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/HostFolder.h"
#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

bool isFolder(const QString& hostPath) {
    return QFileInfo(hostPath).isDir();
}

} // namespace

std::optional<QString> FolderDrive::hostPath(const QString& dosPath) const {
    return FolderPath::resolve(dosPath);
}

// A failed search during resolution or the existence check gives Unknown with its reason.
// Otherwise Present means an existing entry that is not a folder. exists counts a link itself
// while isFolder follows it, so a link to a folder is Absent and a link that leads nowhere is
// Present.
FolderDrive::Lookup FolderDrive::lookUp(const QString& path) const {
    FileResult searched = FileResult::success();
    const auto host = FolderPath::resolve(path, searched);
    if (!searched)
        return {Presence::Unknown, searched};
    // value_or(false) only covers the case where exists could not tell; searched is then a failure
    // and the next check returns Unknown.
    const bool isFile = host && FolderPath::exists(*host, searched).value_or(false) && !isFolder(*host);
    if (!searched)
        return {Presence::Unknown, searched};
    return {isFile ? Presence::Present : Presence::Absent};
}

// Nothing is returned when the folder does not resolve, is not a folder, or cannot be listed. With
// FilesOnly, folders (and links to them, as isFolder follows links) are dropped before the pattern
// is tried, at the cost of one stat per name.
std::optional<QStringList> FolderDrive::list(const QString& folder, const QString& pattern,
                                             ListKind kind) const {
    const auto host = hostPath(folder);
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

std::optional<quint32> FolderDrive::attributes(const QString& path) const {
    const auto host = hostPath(path);
    return host ? FileAttributes::read(*host) : std::nullopt;
}

FolderDrive::Contents FolderDrive::read(const QString& path, qint64 maxBytes) const {
    const auto host = hostPath(path);
    if (!host)
        return {FileResult::failure(FileError::NotAPath), {}};
    RegularFile file = RegularFile::open(*host);
    if (!file.result())
        return {file.result(), {}};
    // The size check keeps a file already known to be too big from being read, and maxBytes still
    // caps the read. If no data comes back while the file's result is still success, the file is
    // over the limit, so it is reported as TooLarge; for example maxBytes 100 and size 150 gives
    // TooLarge. Otherwise the read's own failure is passed on.
    const std::optional<QByteArray> data = file.size() <= maxBytes ? file.readAll(maxBytes) : std::nullopt;
    if (!data)
        return {file.result() ? FileResult::failure(FileError::TooLarge) : file.result(), {}};
    return {FileResult::success(), *data};
}

FileResult FolderDrive::write(const QString& path, const QByteArray& data) const {
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::write(target.folder(), target.name(), data);
}

FileResult FolderDrive::replaceKeepingAttributes(const QString& path, const QByteArray& data) const {
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::replaceKeepingAttributes(target.folder(), target.name(), data);
}

// The name is resolved as for a write, so that a file of it in another case, or a
// link of it, counts as the file that exists.
FileResult FolderDrive::create(const QString& path, const QByteArray& data) const {
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Replace);
    if (!target.result())
        return target.result();
    return AtomicFile::create(target.folder(), target.name(), data);
}

FileResult FolderDrive::remove(const QString& path) const {
    const WriteTarget target = WriteTarget::resolve(path, WriteTarget::Use::Remove);
    if (!target.result())
        return target.result();
    // A set ReadOnly attribute blocks the delete even where host permissions would allow it;
    // attributes that cannot be read do not block it.
    const auto attributes = FileAttributes::read(target.hostPath());
    if (attributes && (*attributes & FileAttributes::ReadOnly))
        return FileResult::failure(FileError::ReadOnly);
    // With Use::Remove the name is the entry the path names, so unlinking it relative to the
    // folder's descriptor removes a link rather than what it leads to.
    if (unlinkat(target.folder().fd(), QFile::encodeName(target.name()).constData(), 0) != 0)
        return FileResult::fromErrno(errno);
    return FileResult::success();
}

// The first line of the label file, without the blanks around it; empty when there is
// no such file. Only its start is read: a volume label is short.
QString FolderDrive::label() const {
    // A drive with no root stands for the current folder and has no label.
    if (m_root.isEmpty())
        return {};
    const QByteArray start = RegularFile::open(m_root + QStringLiteral("/.windows-label")).read(256);
    const qsizetype lineEnd = start.indexOf('\n');
    return QString::fromUtf8(lineEnd < 0 ? start : start.left(lineEnd)).trimmed();
}

std::unique_ptr<WalkFolder> FolderDrive::openFolder(const QString& dosFolder) const {
    return DriveFolder::open(dosFolder);
}
