/*
 * Kernel-side path resolution and a prefix test for host paths.
 */
#include "platform/HostPaths.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>

namespace HostPaths {

RealPath realPath(const QString& hostPath) {
    // Passing nullptr makes realpath allocate the buffer, which is freed after decoding.
    char* resolved = ::realpath(QFile::encodeName(hostPath).constData(), nullptr);
    if (!resolved)
        return {QString(), FileResult::fromErrno(errno)};
    const QString path = QFile::decodeName(resolved);
    std::free(resolved);
    return {path, FileResult::success()};
}

bool isWithin(const QString& folder, const QString& path) {
    // An empty folder contains nothing, not even "".
    if (folder.isEmpty())
        return false;
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace HostPaths
