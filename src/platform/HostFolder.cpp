/*
 * Holds one open directory descriptor together with the path it was opened by and the result of
 * opening it. The object owns the descriptor: it closes it on destruction and passes it on when
 * moved. A failed or default object has fd -1 and a failed result.
 */
#include "platform/HostFolder.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

HostFolder HostFolder::open(const QString& hostPath) {
    const int fd = ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return HostFolder(-1, hostPath, FileResult::fromErrno(errno));
    return HostFolder(fd, hostPath, FileResult::success());
}

// fd stays -1, so the destructor closes nothing.
HostFolder::HostFolder() : m_result(FileResult::fromErrno(EBADF)) {}

HostFolder::HostFolder(HostFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_result(std::move(other.m_result)) {}

// The descriptor this object held is closed before the other's is taken. The moved-from object is
// left at -1, so each descriptor is closed exactly once.
HostFolder& HostFolder::operator=(HostFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_result = std::move(other.m_result);
    }
    return *this;
}

HostFolder::~HostFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// On a failed open, the path given is returned. A link exactly as long as the buffer may have been
// cut short, so that case also falls back to the path.
QString HostFolder::realPath() const {
    if (m_fd < 0)
        return m_path;
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    if (size <= 0 || size == ssize_t(sizeof buffer))
        return m_path;
    return QFile::decodeName(QByteArray(buffer, size));
}
