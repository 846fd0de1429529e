/*
 * Opens a path for reading only when it is a regular file, checking it with stat before the open
 * and with fstat after it. The descriptor is then held by a move-only object that closes it. read
 * fills a buffer until the count is reached or the file ends, retrying interrupted reads, and
 * records any failure in the status and result. readAll builds on read to return the whole file up
 * to a limit.
 */
#include "platform/files/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 GrowthChunk = 64 * 1024;

// Why a path that exists is no regular file.
FileResult notRegular(mode_t mode) {
    return FileResult::failure(S_ISDIR(mode) ? FileError::IsFolder : FileError::NotRegularFile);
}

} // namespace

RegularFile RegularFile::open(const QString& hostPath) {
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat entry {};
    // An empty path counts as missing without a stat call. ENOTDIR, where some part of the path is
    // a file, is also treated as missing.
    if (hostPath.isEmpty() || ::stat(path.constData(), &entry) != 0) {
        if (hostPath.isEmpty() || errno == ENOENT || errno == ENOTDIR)
            return RegularFile(Status::Missing, FileResult::failure(FileError::NotFound));
        return RegularFile(Status::Failed, FileResult::fromErrno(errno));
    }
    if (!S_ISREG(entry.st_mode))
        return RegularFile(Status::NotRegular, notRegular(entry.st_mode));
    // The path may have been replaced since: O_NONBLOCK keeps a pipe from blocking the
    // open, and the open file is checked again.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return RegularFile(Status::Missing, FileResult::failure(FileError::NotFound));
        return RegularFile(Status::Failed, FileResult::fromErrno(errno));
    }
    // When fstat itself fails, entry still holds the regular mode from stat, so regular tells a
    // failed fstat apart from a file whose type has changed.
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        // errno is saved before close can overwrite it.
        const int error = errno;
        const bool regular = S_ISREG(entry.st_mode);
        ::close(fd);
        return regular ? RegularFile(Status::Failed, FileResult::fromErrno(error))
                       : RegularFile(Status::NotRegular, notRegular(entry.st_mode));
    }
    RegularFile file(Status::Open, FileResult::success());
    file.m_fd = fd;
    file.m_size = entry.st_size;
    return file;
}

// The moved-from object gets -1, so its destructor leaves the descriptor open.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_status(other.m_status), m_result(std::move(other.m_result)), m_fd(std::exchange(other.m_fd, -1)),
      m_size(other.m_size) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The descriptor this object held is closed before it takes the other one.
        if (m_fd >= 0)
            ::close(m_fd);
        m_status = other.m_status;
        m_result = std::move(other.m_result);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray RegularFile::read(qint64 maxBytes) {
    if (m_fd < 0 || maxBytes <= 0)
        return {};
    // The buffer is allocated at full size without zeroing and then cut to what was read.
    QByteArray data(maxBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < maxBytes) {
        const ssize_t got = ::read(m_fd, data.data() + filled, size_t(maxBytes - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_status = Status::Failed;
            m_result = FileResult::fromErrno(errno);
            return {};
        }
        // A read of 0 means the end of the file, so fewer bytes than asked are returned.
        if (got == 0)
            break;
        filled += got;
    }
    data.truncate(filled);
    return data;
}

std::optional<QByteArray> RegularFile::readAll(qint64 maxBytes) {
    // One read into a buffer of the file's size; then whatever it has grown by since.
    QByteArray data = read(std::min(m_size, maxBytes));
    // Asking for up to maxBytes+1 bytes in total lets growth past the limit show. With a size of
    // 10 and a limit of 10, the first read takes 10 bytes, the loop asks for 1 more, and any byte
    // it gets makes 11, which gives nullopt.
    while (m_result && data.size() <= maxBytes) {
        const QByteArray more = read(std::min(GrowthChunk, maxBytes + 1 - data.size()));
        // An empty read means the end of the file or a failure; a failure is caught through
        // m_result below.
        if (more.isEmpty())
            break;
        data += more;
    }
    if (!m_result || data.size() > maxBytes)
        return std::nullopt;
    return data;
}
