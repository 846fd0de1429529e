/*
 * Wraps realpath, readlink and mkdir so that each reports a FileResult rather than a bare errno.
 * The bytes the kernel returns pass through HostText, and a result that could only be held with a
 * surrogate escape is refused as NotUtf8. isWithin compares plain strings, so both paths must
 * already be in the same form.
 */
#include "platform/files/HostPaths.h"

#include "platform/files/HostText.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace HostPaths {

RealPath realPath(const QString& hostPath) {
    // With a null buffer realpath allocates the result itself, so it is freed with std::free once
    // it has been copied into a QString.
    char* resolved = ::realpath(QFile::encodeName(hostPath).constData(), nullptr);
    if (!resolved)
        return {QString(), FileResult::fromErrno(errno)};
    const QString path = HostText::fromHost(resolved);
    std::free(resolved);
    if (!HostText::isFaithful(path))
        return {QString(), FileResult::failure(FileError::NotUtf8)};
    return {path, FileResult::success()};
}

LinkText linkText(const QString& hostPath) {
    char buffer[PATH_MAX];
    const ssize_t size = ::readlink(QFile::encodeName(hostPath).constData(), buffer, sizeof buffer);
    if (size < 0)
        return {QString(), FileResult::fromErrno(errno)};
    // readlink does not say when it cut a target short, so a result that fills the whole buffer is
    // reported as too long rather than returned truncated.
    if (size == ssize_t(sizeof buffer))
        return {QString(), FileResult::fromErrno(ENAMETOOLONG)};
    const QString text = HostText::fromHost(QByteArrayView(buffer, size));
    if (!HostText::isFaithful(text))
        return {QString(), FileResult::failure(FileError::NotUtf8)};
    return {text, FileResult::success()};
}

FileResult makeFolders(const QString& hostPath) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(hostPath));
    // The search starts at 1 so that the leading slash gives no empty folder: "/a/b" makes "/a",
    // then the whole path, and then the loop stops.
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray folder = end < 0 ? path : path.first(end);
        // EEXIST is passed over because an entry may already be there; the stat below tells
        // whether the last one is a folder.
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
