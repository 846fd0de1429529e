#include "platform/files/HostTarget.h"

#include "platform/files/HostPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel allows (MAXSYMLINKS).
constexpr int MaxLinks = 40;

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

HostTarget::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return HostTarget::Kind::File;
    return S_ISDIR(mode) ? HostTarget::Kind::Folder : HostTarget::Kind::Other;
}

// A folder that cannot be resolved (it is missing, or its links dangle or loop):
// its nearest ancestor that can, in real form, with the rest as written, so that
// the caller can still tell where it would lie.
QString nearestRealForm(const QString& folder) {
    QString rest;
    QFileInfo ancestor(folder);
    while (!ancestor.isRoot()) {
        rest = u'/' + ancestor.fileName() + rest;
        ancestor.setFile(ancestor.absolutePath());
        if (const HostPaths::RealPath real = HostPaths::realPath(ancestor.absoluteFilePath()); real.result)
            return QDir::cleanPath(real.path + rest);
    }
    return folder;
}

// Sets the folder and name a path points at.
bool pointAt(HostTarget& target, const QString& path) {
    const QFileInfo info(QDir::cleanPath(path));
    const HostPaths::RealPath folder = HostPaths::realPath(info.absolutePath());
    target.folder = folder.result ? folder.path : nearestRealForm(info.absolutePath());
    target.name = info.fileName();
    target.result = folder.result;
    return folder.result.ok();
}

// Follows the links at the end of the path; on return, folder and name are the
// file at the end and kind says what it is.
void followLinks(HostTarget& target) {
    for (int hops = 0;; ++hops) {
        const QString path = joined(target.folder, target.name);
        struct stat entry {};
        if (lstat(QFile::encodeName(path).constData(), &entry) != 0) {
            target.kind = HostTarget::Kind::Missing;
            if (errno != ENOENT)
                target.result = FileResult::fromErrno(errno);
            return;
        }
        if (!S_ISLNK(entry.st_mode)) {
            target.kind = kindOf(entry.st_mode);
            return;
        }
        if (hops == MaxLinks) {
            target.result = FileResult::fromErrno(ELOOP);
            return;
        }
        const HostPaths::LinkText link = HostPaths::linkText(path);
        if (!link.result) {
            target.result = link.result;
            return;
        }
        if (!pointAt(target, QDir::isAbsolutePath(link.text) ? link.text : joined(target.folder, link.text)))
            return;
    }
}

} // namespace

QString HostTarget::path() const {
    return joined(folder, name);
}

HostTarget HostTarget::resolve(const QString& hostPath) {
    HostTarget target;
    const bool found = pointAt(target, QDir(hostPath).absolutePath());
    target.entryFolder = target.folder;
    target.entryName = target.name;
    if (!found)
        return target;
    if (target.name.isEmpty()) { // the root folder
        target.kind = Kind::Folder;
        return target;
    }
    followLinks(target);
    return target;
}
