/*
 * Owns a folder descriptor that names are resolved against. open() makes it, the move members hand
 * it on and leave -1 behind, and the destructor closes it. realPath() asks /proc where the folder
 * is now. list() reads the entries through a second descriptor, so the folder's own descriptor is
 * never consumed by reading.
 */
#include "platform/files/HostFolder.h"

#include "platform/files/HostText.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

// A folder that may be entered but not listed (mode 0311) is opened as a path only:
// the *at() calls work on it all the same.
HostFolder HostFolder::open(const QString& hostPath) {
    const QByteArray path = QFile::encodeName(hostPath);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only EACCES retries with O_PATH; any other error fails at once. On such a descriptor list()
    // later fails, since the folder cannot be read.
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return HostFolder(-1, hostPath, FileResult::fromErrno(errno));
    return HostFolder(fd, hostPath, FileResult::success());
}

// Holds -1 with an EBADF failure, so result() marks it unusable.
HostFolder::HostFolder() : m_result(FileResult::fromErrno(EBADF)) {}

HostFolder::HostFolder(HostFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_result(std::move(other.m_result)) {}

HostFolder& HostFolder::operator=(HostFolder&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed before the other's is taken over.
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

QString HostFolder::realPath() const {
    if (m_fd < 0)
        return m_path;
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    // A result that fills the buffer may be truncated, so the path the folder was opened by is
    // returned instead.
    if (size <= 0 || size == ssize_t(sizeof buffer))
        return m_path;
    const QString path = HostText::fromHost(QByteArrayView(buffer, size));
    // A kernel path that does not round-trip as text gives an empty string rather than a wrong
    // path.
    return HostText::isFaithful(path) ? path : QString();
}

HostFolder::Listing HostFolder::list() const {
    if (m_fd < 0)
        return {{}, m_result};
    // A descriptor of its own, which closedir() closes.
    const int listing = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        return {{}, FileResult::fromErrno(error)};
    }
    Listing result;
    // readdir returns null both at the end and on error, and only errno tells the two apart, hence
    // the reset before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        const QString text = HostText::fromHost(name);
        if (name != "." && name != ".." && HostText::isFaithful(text))
            result.names.append(text);
        errno = 0;
    }
    // A read error still returns the names gathered so far, together with the failure.
    if (errno != 0)
        result.result = FileResult::fromErrno(errno);
    ::closedir(entries);
    return result;
}
