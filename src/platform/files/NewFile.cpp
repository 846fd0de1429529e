#include "platform/files/NewFile.h"

#include "platform/files/HostFolder.h"
#include "platform/files/HostPaths.h"
#include "platform/files/HostText.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0666;
constexpr int NameTries = 1000;
// Leaves room for the number and the extension within the 255 bytes of a name.
constexpr qsizetype MaxBaseBytes = 200;

QString fittingBase(QString base) {
    base.replace(u'/', u'_');
    while (HostText::toHost(base).size() > MaxBaseBytes)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    return base.trimmed().isEmpty() ? QStringLiteral("picture") : base;
}

QString nameFor(const QString& base, int number, const QString& extension) {
    return (number == 1 ? base : base + QStringLiteral(" (%1)").arg(number)) + extension;
}

FileResult writeAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t step = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return FileResult::fromErrno(errno);
        written += step;
    }
    return ::fsync(fd) == 0 ? FileResult::success() : FileResult::fromErrno(errno);
}

} // namespace

namespace NewFile {

Created create(const QString& hostFolder, const QString& baseName, const QString& extension,
               const QByteArray& data) {
    if (const FileResult made = HostPaths::makeFolders(hostFolder); !made)
        return {QString(), made};
    const HostFolder folder = HostFolder::open(hostFolder);
    if (!folder.result())
        return {QString(), folder.result()};
    const QString base = fittingBase(baseName);
    for (int number = 1; number <= NameTries; ++number) {
        const QString name = nameFor(base, number, extension);
        const QByteArray hostName = HostText::toHost(name);
        const int fd = ::openat(folder.fd(), hostName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {QString(), FileResult::fromErrno(errno)};
        const FileResult written = writeAll(fd, data);
        ::close(fd);
        if (!written) {
            ::unlinkat(folder.fd(), hostName.constData(), 0);
            return {QString(), written};
        }
        return {QDir(hostFolder).filePath(name), FileResult::success()};
    }
    return {QString(), FileResult::fromErrno(EEXIST)};
}

} // namespace NewFile
