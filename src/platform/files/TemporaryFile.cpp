#include "platform/files/TemporaryFile.h"

#include "platform/files/FolderLock.h"
#include "platform/files/HostFolder.h"
#include "platform/files/HostLeftovers.h"
#include "platform/files/WriteAll.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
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

// How a file system says it does not have a call or one of its flags.
bool isMissingFeature(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

TemporaryFile::TemporaryFile(const HostFolder& folder)
    : m_folder(folder.fd()), m_folderPath(folder.realPath()) {
    const FolderLock lock(m_folder);
    if (lock.isHeld())
        HostLeftovers::sweep(m_folder, m_folderPath);
    if (!openUnnamed())
        openNamed();
    if (m_fd >= 0)
        flock(m_fd, LOCK_EX); // marks the file as in use for the sweeps of other runs
}

TemporaryFile::~TemporaryFile() {
    if (!m_name.isEmpty())
        unlinkat(m_folder, encoded(m_name).constData(), 0);
    m_record.remove();
    if (m_fd >= 0)
        close(m_fd);
}

// File systems without O_TMPFILE refuse it with EOPNOTSUPP, EISDIR or EINVAL
// (older kernels); any failure means trying a named file instead.
bool TemporaryFile::openUnnamed() {
    m_fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
    return m_fd >= 0;
}

// The name is recorded before the file is made, so that a run cut off at any point
// leaves no file that no record vouches for.
void TemporaryFile::openNamed() {
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString name = randomTemporaryName();
        m_record = HostLeftovers::record(m_folderPath, name);
        m_fd = openat(m_folder, encoded(name).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
        if (m_fd >= 0) {
            m_name = name;
            HostLeftovers::recordFile(m_record, m_fd);
            return;
        }
        const int error = errno;
        m_record.remove();
        if (error != EEXIST) {
            m_result = FileResult::fromErrno(error);
            return;
        }
    }
    m_result = FileResult::failure(FileError::Exists);
}

FileResult TemporaryFile::write(QByteArrayView data) {
    m_digest.addData(data);
    m_size += data.size();
    return writeAll(m_fd, data);
}

// An unnamed file is linked through /proc (what linkat allows without privileges),
// else through its descriptor (where /proc is not mounted). Fails where the name
// exists.
FileResult TemporaryFile::linkAs(const QByteArray& name) {
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(m_fd);
    int linked = linkat(AT_FDCWD, procPath.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)
        linked = linkat(m_fd, "", m_folder, name.constData(), AT_EMPTY_PATH);
    return linked == 0 ? FileResult::success() : FileResult::fromErrno(errno);
}

// The name is recorded before the link exists, under the folder's lock, so that no
// sweep takes the record of a file that is about to appear for one that is gone.
FileResult TemporaryFile::linkUnderTemporaryName() {
    const FolderLock lock(m_folder);
    const QByteArray digest = m_digest.result();
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString name = randomTemporaryName();
        m_record = HostLeftovers::record(m_folderPath, name, m_fd, m_size, digest);
        const FileResult linked = linkAs(encoded(name));
        if (linked) {
            m_name = name;
            return linked;
        }
        m_record.remove();
        if (linked.error() != FileError::Exists)
            return linked;
    }
    return FileResult::failure(FileError::Exists);
}

// Where the file system has no RENAME_NOREPLACE (some FUSE and network file systems),
// the file gets a second link under the name, which fails where the name exists, and
// then loses its temporary one. Where it has no links either (FAT through FUSE), the
// name is looked up and the file renamed under the folder's lock, which keeps other
// runs of this program out in between.
FileResult TemporaryFile::renameWithoutReplacing(const QByteArray& name) {
    const QByteArray temporary = encoded(m_name);
    if (renameat2(m_folder, temporary.constData(), m_folder, name.constData(), RENAME_NOREPLACE) == 0)
        return FileResult::success();
    if (!isMissingFeature(errno))
        return FileResult::fromErrno(errno);
    if (linkat(m_folder, temporary.constData(), m_folder, name.constData(), 0) == 0) {
        unlinkat(m_folder, temporary.constData(), 0);
        return FileResult::success();
    }
    if (!isMissingFeature(errno) && errno != EPERM)
        return FileResult::fromErrno(errno);
    const FolderLock lock(m_folder);
    struct stat entry {};
    if (fstatat(m_folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        return FileResult::failure(FileError::Exists);
    if (errno != ENOENT)
        return FileResult::fromErrno(errno);
    if (renameat(m_folder, temporary.constData(), m_folder, name.constData()) != 0)
        return FileResult::fromErrno(errno);
    return FileResult::success();
}

// The file has its name: nothing is left to sweep.
void TemporaryFile::taken() {
    m_name.clear();
    m_record.remove();
    fsync(m_folder); // best effort: the new file is whole either way
}

FileResult TemporaryFile::replace(const QString& name) {
    if (fsync(m_fd) != 0 && errno != EINVAL) // EINVAL: a file system that has nothing to sync
        return FileResult::fromErrno(errno);
    if (m_name.isEmpty()) {
        if (FileResult linked = linkUnderTemporaryName(); !linked)
            return linked;
    } else {
        HostLeftovers::recordContents(m_record, m_size, m_digest.result());
    }
    if (renameat(m_folder, encoded(m_name).constData(), m_folder, encoded(name).constData()) != 0)
        return FileResult::fromErrno(errno);
    taken();
    return FileResult::success();
}

// An unnamed file is linked under the name itself, which no other file can have taken
// meanwhile.
FileResult TemporaryFile::create(const QString& name) {
    if (fsync(m_fd) != 0 && errno != EINVAL)
        return FileResult::fromErrno(errno);
    const QByteArray target = encoded(name);
    if (FileResult placed = m_name.isEmpty() ? linkAs(target) : renameWithoutReplacing(target); !placed)
        return placed;
    taken();
    return FileResult::success();
}
