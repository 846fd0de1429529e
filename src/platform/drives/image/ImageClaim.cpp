#include "platform/drives/image/ImageClaim.h"

#include "platform/drives/image/DiskImage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
const QString ShutDownFirst = QStringLiteral(": shut the virtual machine down first");

struct OtherProcess {
    int pid = 0;
    QString name;

    QString described() const { return name + QStringLiteral(" (process ") + QString::number(pid) + u')'; }
};

QString commandName(int pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QStringLiteral("another program");
    return QString::fromUtf8(comm.readAll()).trimmed();
}

// The access mode of an open file, from /proc/<pid>/fdinfo/<fd> ("flags:\t0100002").
bool isOpenForWriting(const QString& fdinfo) {
    QFile info(fdinfo);
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("flags:")) {
            bool ok = false;
            const int flags = line.mid(6).trimmed().toInt(&ok, 8);
            return ok && (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

bool isSameFile(const QString& path, const struct stat& image) {
    struct stat entry {};
    return stat(QFile::encodeName(path).constData(), &entry) == 0 && entry.st_dev == image.st_dev &&
           entry.st_ino == image.st_ino;
}

bool hasImageOpenForWriting(const QString& process, const struct stat& image) {
    QDirIterator files(process + QStringLiteral("/fd"), QDir::AllEntries | QDir::System);
    while (files.hasNext()) {
        files.next();
        const QString fdinfo = process + QStringLiteral("/fdinfo/") + files.fileName();
        if (isSameFile(files.filePath(), image) && isOpenForWriting(fdinfo))
            return true;
    }
    return false;
}

// A shared writable mapping of the image writes to it like an open file, also after
// the file it was made from is closed. /proc/<pid>/maps shows one a line:
// "7f12...-7f34... rw-s 00000000 08:01 1234567 /vm/win95.img".
bool hasImageMappedForWriting(const QString& process, const struct stat& image) {
    QFile maps(process + QStringLiteral("/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray device = QByteArray::number(major(image.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(image.st_dev), 16).rightJustified(2, '0');
    const QByteArray inode = QByteArray::number(quint64(image.st_ino));
    // Files under /proc have no size: read to the end, not by size.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[1].size() == 4 && fields[1][1] == 'w' && fields[1][3] == 's' &&
            fields[3] == device && fields[4] == inode)
            return true;
    }
    return false;
}

// Another process that has the image open for writing, or mapped for writing, among
// those whose open files this user may see.
std::optional<OtherProcess> otherWriter(const struct stat& image) {
    const int self = getpid();
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        bool isPid = false;
        const int pid = processes.fileName().toInt(&isPid);
        if (!isPid || pid == self)
            continue;
        if (hasImageOpenForWriting(processes.filePath(), image) ||
            hasImageMappedForWriting(processes.filePath(), image))
            return OtherProcess{pid, commandName(pid)};
    }
    return std::nullopt;
}

// Who holds a lock on the image: the process of a classic record lock, else the
// process that has it open for writing; flock and open file description locks do
// not tell their owner.
QString lockHolder(int fd, const struct stat& image) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0)
        return OtherProcess{probe.l_pid, commandName(probe.l_pid)}.described();
    if (const auto writer = otherWriter(image))
        return writer->described();
    return QStringLiteral("another program");
}

// A write lock over the whole file, owned by this open file: it conflicts with every
// lock of another open file, QEMU's included.
bool lockWholeFile(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Why the image cannot be opened for writing.
QString cannotOpen(int error) {
    const QString reason = FileResult::fromErrno(error).reason();
    if (error == EROFS || error == EACCES || error == EPERM)
        return QStringLiteral("is read-only (") + reason + u')';
    return QStringLiteral("cannot be opened: ") + reason;
}

FileResult checkAndLock(int fd) {
    struct stat image {};
    if (fstat(fd, &image) != 0)
        return FileResult::fromErrno(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return FileResult::failure(QStringLiteral("is locked by ") + lockHolder(fd, image) +
                                       ShutDownFirst);
        if (errno != ENOLCK && errno != EOPNOTSUPP)
            return FileResult::fromErrno(errno);
    }
    if (!lockWholeFile(fd)) {
        if (errno == EAGAIN || errno == EACCES)
            return FileResult::failure(QStringLiteral("is locked by ") + lockHolder(fd, image) +
                                       ShutDownFirst);
        if (errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL)
            return FileResult::fromErrno(errno);
    }
    if (const auto writer = otherWriter(image))
        return FileResult::failure(QStringLiteral("is open for writing in ") + writer->described() +
                                   ShutDownFirst);
    return FileResult::success();
}

} // namespace

ImageClaim ImageClaim::take(const QString& imagePath) {
    const QByteArray path = QFile::encodeName(imagePath);
    struct stat entry {};
    // As for files on a folder drive: a file without any write bit is read-only, also for root.
    if (stat(path.constData(), &entry) == 0 && !(entry.st_mode & AnyWriteBit))
        return ImageClaim(-1, FileResult::failure(QStringLiteral("is read-only")));
    const DiskImage::OpenFile image = DiskImage::open(imagePath, O_RDWR);
    if (image.fd < 0)
        return ImageClaim(-1, image.error ? FileResult::failure(cannotOpen(image.error))
                                          : FileResult::failure(QStringLiteral("is not a regular file")));
    const int fd = image.fd;
    FileResult checked = checkAndLock(fd);
    if (!checked) {
        close(fd);
        return ImageClaim(-1, std::move(checked));
    }
    return ImageClaim(fd, FileResult::success());
}

ImageClaim::ImageClaim(ImageClaim&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_result(std::move(other.m_result)) {}

ImageClaim::~ImageClaim() {
    if (m_fd >= 0)
        close(m_fd); // the flock and the lock of this open file go with it
}

FileResult ImageClaim::sync() const {
    if (fsync(m_fd) != 0 && errno != EINVAL)
        return FileResult::fromErrno(errno);
    return FileResult::success();
}
