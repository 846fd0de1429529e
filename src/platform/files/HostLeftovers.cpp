/*
 * Keeps LeftoverRecords for temporary files and sweeps them. record() stores the folder, the name
 * and whatever is already known; recordFile() and recordContents() add the identity and the
 * contents as the writer gets them. sweep() walks the records of one folder, and lookAt() opens
 * each named entry without following links to decide whether it is gone, proven to be the unheld
 * recorded file, or neither. Only a proven file is unlinked. Records of proven and gone files are
 * dropped, while unproven ones stay for a later sweep.
 */
#include "platform/files/HostLeftovers.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Kind = QStringLiteral("folder file");
constexpr qint64 DigestChunk = 1 << 20;

// Device 2049 and inode 17 give "2049:17".
QString identityOf(const struct stat& file) {
    return QString::number(quint64(file.st_dev)) + u':' + QString::number(quint64(file.st_ino));
}

// pread from explicit offsets leaves the descriptor's position unused and unmoved. EINTR is
// retried, and any other read error gives an empty array.
QByteArray digestOf(int fd) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(DigestChunk, Qt::Uninitialized);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(fd, chunk.data(), size_t(chunk.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        // Lowercase hex, the same form record() and recordContents() store.
        if (got == 0)
            return hash.result().toHex();
        hash.addData(QByteArrayView(chunk.constData(), got));
        offset += got;
    }
}

// Whether the open file is the one of the record.
bool isRecordedFile(int fd, const struct stat& file, const LeftoverRecord& record) {
    const QString identity = record.field(QStringLiteral("file"));
    if (identity.isEmpty())
        return file.st_size == 0;
    if (identity == identityOf(file))
        return true;
    const QString size = record.field(QStringLiteral("size"));
    // A different device and inode can still match when size and digest both agree. The size is
    // compared first, so the file is read only when it could match.
    return !size.isEmpty() && size == QString::number(qint64(file.st_size)) &&
           QString::fromLatin1(digestOf(fd)) == record.field(QStringLiteral("sha256"));
}

enum class Found { Gone, Proven, NotProven };

// A regular file of the recorded name that is the recorded file, and that no living
// run holds (a writer holds an exclusive lock on its file; this test is shared, which
// needs read access only, also where flock is made of fcntl locks, as on NFS).
Found lookAt(int folder, const LeftoverRecord& record) {
    const QByteArray name = QFile::encodeName(record.field(QStringLiteral("name")));
    const int fd = openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Found::Gone : Found::NotProven;
    struct stat file {};
    bool proven = fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    // A shared lock that succeeds stays until close() drops it. Only EWOULDBLOCK counts as held;
    // any other flock error leaves the file provable.
    if (proven && flock(fd, LOCK_SH | LOCK_NB) != 0)
        proven = errno != EWOULDBLOCK;
    proven = proven && isRecordedFile(fd, file, record);
    close(fd);
    return proven ? Found::Proven : Found::NotProven;
}

} // namespace

namespace HostLeftovers {

LeftoverRecord record(const QString& folderPath, const QString& name, int fd, qint64 size,
                      const QByteArray& sha256) {
    // Nothing is recorded for a folder without a real path, which realPath() gives for names that
    // are not UTF-8, and sweep() skips such folders likewise.
    if (folderPath.isEmpty())
        return {};
    LeftoverRecord::Fields fields = {{QStringLiteral("kind"), Kind},
                                     {QStringLiteral("folder"), folderPath},
                                     {QStringLiteral("name"), name}};
    // With fd -1, or when fstat fails, the identity is left out, so only an empty file will match
    // later.
    if (struct stat file{}; fd >= 0 && fstat(fd, &file) == 0)
        fields.insert(QStringLiteral("file"), identityOf(file));
    // Size and digest are stored only together, and only when a digest is given.
    if (!sha256.isEmpty()) {
        fields.insert(QStringLiteral("size"), QString::number(size));
        fields.insert(QStringLiteral("sha256"), QString::fromLatin1(sha256.toHex()));
    }
    return LeftoverRecord::add(fields);
}

void recordFile(LeftoverRecord& record, int fd) {
    if (struct stat file{}; fstat(fd, &file) == 0)
        record.update({{QStringLiteral("file"), identityOf(file)}});
}

void recordContents(LeftoverRecord& record, qint64 size, const QByteArray& sha256) {
    record.update({{QStringLiteral("size"), QString::number(size)},
                   {QStringLiteral("sha256"), QString::fromLatin1(sha256.toHex())}});
}

void sweep(int folder, const QString& folderPath) {
    if (folderPath.isEmpty())
        return;
    for (LeftoverRecord& record :
         LeftoverRecord::find({{QStringLiteral("kind"), Kind}, {QStringLiteral("folder"), folderPath}})) {
        switch (lookAt(folder, record)) {
        case Found::Proven:
            // The record is removed whether or not unlinkat succeeds.
            unlinkat(folder, QFile::encodeName(record.field(QStringLiteral("name"))).constData(), 0);
            record.remove();
            break;
        case Found::Gone:
            record.remove();
            break;
        // The record stays, so a later sweep looks at the file again.
        case Found::NotProven:
            break;
        }
    }
}

} // namespace HostLeftovers
