#include "platform/drives/image/ImageClaim.h"

#include "platform/drives/image/DiskImage.h"
#include "platform/drives/image/ImageUsers.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
const QString ShutDownFirst = QStringLiteral(": shut the virtual machine down first");

// Who holds a lock on the image: the process of a classic record lock, else the
// process that has it open for writing; flock and open file description locks do
// not tell their owner.
QString lockHolder(int fd, const struct stat& image) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid > 0)
        return OtherProgram{probe.l_pid, ImageUsers::commandName(probe.l_pid)}.described();
    if (const auto writer = ImageUsers::find(image, ImageUsers::Use::Writing))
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

// The cheap test first: a read lease can be taken only while no process has the file
// open for writing (a shared writable mapping keeps it open), so where one is taken
// there is no other writer to look for. Taking one needs the file to be this user's
// and the file system to allow leases; where it cannot be taken, nothing is known.
// The lease is given back at once; should another process open the image meanwhile,
// the signal that tells of it is one that is ignored.
bool provenWithoutWriters(const QString& imagePath) {
    const DiskImage::OpenFile image = DiskImage::open(imagePath, O_RDONLY);
    if (image.fd < 0)
        return false;
    const bool leased = fcntl(image.fd, F_SETSIG, SIGURG) == 0 && fcntl(image.fd, F_SETLEASE, F_RDLCK) == 0;
    if (leased)
        fcntl(image.fd, F_SETLEASE, F_UNLCK);
    close(image.fd);
    return leased;
}

FileResult checkAndLock(int fd, bool withoutWriters) {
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
    if (const auto writer = withoutWriters ? std::nullopt : ImageUsers::find(image, ImageUsers::Use::Writing))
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
    const bool withoutWriters = provenWithoutWriters(imagePath);
    const DiskImage::OpenFile image = DiskImage::open(imagePath, O_RDWR);
    if (image.fd < 0)
        return ImageClaim(-1, image.error ? FileResult::failure(cannotOpen(image.error))
                                          : FileResult::failure(QStringLiteral("is not a regular file")));
    const int fd = image.fd;
    FileResult checked = checkAndLock(fd, withoutWriters);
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
