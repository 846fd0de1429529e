#include "platform/files/TemporaryFile.h"

#include "platform/files/HostFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// New files get the usual 0666 less the umask; a replaced file's mode is set later.
constexpr mode_t NewFileMode = 0666;
constexpr int NameTries = 100;

QString randomTemporaryName() {
    const quint32 number = QRandomGenerator::global()->bounded(0x10000u);
    return QStringLiteral("~VLM%1.TMP").arg(number, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray encoded(const QString& name) {
    return QFile::encodeName(name);
}

// Held while leftovers are swept and a new file is made, so that a sweep in another
// run never takes a file that is made but not yet locked. Another run holds it for
// moments only; a lock that stays taken (by some other program) is waited for a
// second at most, and then nothing is swept.
class FolderLock {
public:
    explicit FolderLock(int folder) : m_folder(folder) {
        for (int attempt = 0; attempt < LockTries; ++attempt) {
            if (flock(m_folder, LOCK_EX | LOCK_NB) == 0) {
                m_state = State::Locked;
                return;
            }
            if (errno != EWOULDBLOCK) {
                m_state = State::NoLocks; // the file system has none: nothing to guard against
                return;
            }
            usleep(LockWaitMicroseconds);
        }
    }
    ~FolderLock() {
        if (m_state == State::Locked)
            flock(m_folder, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool maySweep() const { return m_state != State::TakenElsewhere; }

private:
    static constexpr int LockTries = 100;
    static constexpr useconds_t LockWaitMicroseconds = 10'000;
    enum class State { TakenElsewhere, Locked, NoLocks };

    int m_folder;
    State m_state = State::TakenElsewhere;
};

// A leftover is a regular file of the pattern whose lock nobody holds. The writer's
// lock is exclusive and this test shared: a shared lock needs only read access, also
// where flock is made of fcntl locks (NFS). Where the file system cannot lock at all,
// the file is taken for a leftover.
void removeIfLeftover(int folder, const char* name) {
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat entry {};
    bool leftover = fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode);
    if (leftover && flock(fd, LOCK_SH | LOCK_NB) != 0)
        leftover = errno != EWOULDBLOCK;
    if (leftover)
        unlinkat(folder, name, 0);
    close(fd);
}

void removeLeftovers(int folder) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        if (TemporaryFile::isTemporaryName(QFile::decodeName(entry->d_name)))
            removeIfLeftover(folder, entry->d_name);
    }
    closedir(entries);
}

} // namespace

TemporaryFile::TemporaryFile(const HostFolder& folder) : m_folder(folder.fd()) {
    const FolderLock lock(m_folder);
    if (lock.maySweep())
        removeLeftovers(m_folder);
    if (!openUnnamed())
        openNamed();
    if (m_fd >= 0)
        flock(m_fd, LOCK_EX); // marks the file as in use for the sweeps of other runs
}

TemporaryFile::~TemporaryFile() {
    if (!m_name.isEmpty())
        unlinkat(m_folder, encoded(m_name).constData(), 0);
    if (m_fd >= 0)
        close(m_fd);
}

// File systems without O_TMPFILE refuse it with EOPNOTSUPP, EISDIR or EINVAL
// (older kernels); any failure means trying a named file instead.
bool TemporaryFile::openUnnamed() {
    m_fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
    return m_fd >= 0;
}

void TemporaryFile::openNamed() {
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString name = randomTemporaryName();
        m_fd = openat(m_folder, encoded(name).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
        if (m_fd >= 0) {
            m_name = name;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    m_result = FileResult::fromErrno(errno);
}

FileResult TemporaryFile::write(QByteArrayView data) {
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FileResult::fromErrno(written < 0 ? errno : ENOSPC);
        next += written;
        left -= written;
    }
    return FileResult::success();
}

// An unnamed file is linked through /proc (what linkat allows without privileges),
// else through its descriptor (where /proc is not mounted).
FileResult TemporaryFile::linkUnderTemporaryName() {
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString name = randomTemporaryName();
        const QByteArray target = encoded(name);
        int linked = linkat(AT_FDCWD, procPath.constData(), m_folder, target.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)
            linked = linkat(m_fd, "", m_folder, target.constData(), AT_EMPTY_PATH);
        if (linked == 0) {
            m_name = name;
            return FileResult::success();
        }
        if (errno != EEXIST)
            break;
    }
    return FileResult::fromErrno(errno);
}

FileResult TemporaryFile::replace(const QString& name) {
    if (fsync(m_fd) != 0 && errno != EINVAL) // EINVAL: a file system that has nothing to sync
        return FileResult::fromErrno(errno);
    if (m_name.isEmpty()) {
        if (FileResult linked = linkUnderTemporaryName(); !linked)
            return linked;
    }
    if (renameat(m_folder, encoded(m_name).constData(), m_folder, encoded(name).constData()) != 0)
        return FileResult::fromErrno(errno);
    m_name.clear();
    fsync(m_folder); // best effort: the new file is whole either way
    return FileResult::success();
}

bool TemporaryFile::isTemporaryName(const QString& name) {
    const auto isHexDigit = [](QChar c) {
        return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F');
    };
    return name.size() == 12 && name.startsWith(QLatin1String("~VLM"), Qt::CaseInsensitive) &&
           name.endsWith(QLatin1String(".TMP"), Qt::CaseInsensitive) &&
           std::all_of(name.begin() + 4, name.begin() + 8, isHexDigit);
}
