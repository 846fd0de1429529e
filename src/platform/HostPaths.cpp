#include "platform/HostPaths.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace HostPaths {

RealPath realPath(const QString& hostPath) {
    char* resolved = ::realpath(QFile::encodeName(hostPath).constData(), nullptr);
    if (!resolved)
        return {QString(), FileResult::fromErrno(errno)};
    const QString path = QFile::decodeName(resolved);
    std::free(resolved);
    return {path, FileResult::success()};
}

FileResult makeFolders(const QString& hostPath) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(hostPath));
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray folder = end < 0 ? path : path.first(end);
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return FileResult::fromErrno(errno);
        if (end < 0)
            break;
    }
    struct stat made {};
    if (::stat(path.constData(), &made) != 0)
        return FileResult::fromErrno(errno);
    return S_ISDIR(made.st_mode) ? FileResult::success() : FileResult::fromErrno(ENOTDIR);
}

bool isWithin(const QString& folder, const QString& path) {
    if (folder.isEmpty())
        return false;
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace HostPaths
