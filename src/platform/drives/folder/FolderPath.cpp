#include "platform/drives/folder/FolderPath.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/files/HostFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

// A name as a folder spells it, and whether the folder could be searched for it.
struct Spelling {
    QString name;
    FileResult searched = FileResult::success();
};

// The folder's own spelling of a name: the exact name when it exists, else the first
// (in code point order, so the choice does not depend on the directory order) of the
// names that differ from it only in case, else the name as given. A folder that does
// not exist holds no name; one that cannot be listed leaves the question open.
Spelling spellingOnHost(const QString& folder, const QString& name) {
    Spelling spelling{name};
    if (FolderPath::exists(QDir(folder).filePath(name), spelling.searched).value_or(true))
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

} // namespace

namespace FolderPath {

std::optional<bool> exists(const QString& hostPath, FileResult& searched) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(hostPath).constData(), &entry) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    searched = FileResult::fromErrno(errno);
    return std::nullopt;
}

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

std::optional<QString> resolve(const QString& dosPath) {
    FileResult searched = FileResult::success();
    return resolve(dosPath, searched);
}

} // namespace FolderPath
