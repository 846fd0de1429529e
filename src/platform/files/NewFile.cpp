#include "platform/files/NewFile.h"

#include "platform/files/HostFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int MaxNumber = 9999;
constexpr mode_t NewFileMode = 0644;

QString nameFor(const QString& stem, const QString& extension, int number) {
    const QString numbered = number == 1 ? stem : stem + u' ' + QString::number(number);
    return numbered + u'.' + extension;
}

FileResult writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FileResult::fromErrno(written < 0 ? errno : ENOSPC);
        done += written;
    }
    return fsync(fd) == 0 ? FileResult::success() : FileResult::fromErrno(errno);
}

} // namespace

namespace NewFile {

Written write(const QString& hostFolder, const QString& stem, const QString& extension,
              const QByteArray& data) {
    QDir().mkpath(hostFolder);
    const HostFolder folder = HostFolder::open(hostFolder);
    if (!folder.result())
        return {folder.result(), {}};
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString name = nameFor(stem, extension, number);
        const QByteArray encoded = QFile::encodeName(name);
        const int fd = openat(folder.fd(), encoded.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {FileResult::fromErrno(errno), {}};
        FileResult written = writeAll(fd, data);
        if (::close(fd) != 0 && written)
            written = FileResult::fromErrno(errno);
        if (!written) {
            unlinkat(folder.fd(), encoded.constData(), 0);
            return {written, {}};
        }
        return {FileResult::success(), QDir(hostFolder).filePath(name)};
    }
    return {FileResult::failure(QStringLiteral("Every name from \"") + nameFor(stem, extension, 1) +
                                QStringLiteral("\" on is taken")),
            {}};
}

} // namespace NewFile
