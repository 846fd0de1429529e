#include "platform/drives/image/ImageUsers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct OpenFile {
    bool writing = false;
    int lockOwner = 0; // the pid a lock line names (-1 for a lock of the open file itself)
    bool locked = false;
};

// /proc/<pid>/fdinfo/<fd>: "flags:\t0100002" gives the access mode; each lock taken
// through this open file shows as "lock:\t1: POSIX  ADVISORY  WRITE 1234 fe:00:131 0 EOF".
OpenFile describe(const QString& fdinfo) {
    QFile info(fdinfo);
    OpenFile file;
    if (!info.open(QIODevice::ReadOnly))
        return file;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("flags:")) {
            bool ok = false;
            const int flags = line.mid(6).trimmed().toInt(&ok, 8);
            file.writing = ok && (flags & O_ACCMODE) != O_RDONLY;
        } else if (line.startsWith("lock:") && !file.locked) {
            file.locked = true;
            const QList<QByteArray> fields = line.simplified().split(' ');
            file.lockOwner = fields.size() > 5 ? fields[5].toInt() : 0;
        }
    }
    return file;
}

bool isSameFile(const QString& path, const struct stat& image) {
    struct stat entry {};
    return stat(QFile::encodeName(path).constData(), &entry) == 0 && entry.st_dev == image.st_dev &&
           entry.st_ino == image.st_ino;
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

} // namespace

QString OtherProgram::described() const {
    return name + QStringLiteral(" (process ") + QString::number(pid) + u')';
}

namespace ImageUsers {

QString commandName(int pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QStringLiteral("another program");
    return QString::fromUtf8(comm.readAll()).trimmed();
}

std::optional<OtherProgram> find(const struct stat& image, Use use, const QList<int>& ignored) {
    const int self = getpid();
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        bool isPid = false;
        const int pid = processes.fileName().toInt(&isPid);
        if (!isPid || pid == self || ignored.contains(pid))
            continue;
        QDirIterator files(processes.filePath() + QStringLiteral("/fd"), QDir::AllEntries | QDir::System);
        while (files.hasNext()) {
            files.next();
            if (!isSameFile(files.filePath(), image))
                continue;
            const OpenFile file =
                describe(processes.filePath() + QStringLiteral("/fdinfo/") + files.fileName());
            // A lock shows in every process that shares the open file it was taken
            // through; one that names this process or an ignored one is not another's.
            const bool ownLock = file.lockOwner == self || ignored.contains(file.lockOwner);
            if (file.locked && !ownLock && use == Use::WritingOrLock) {
                const int owner = file.lockOwner > 0 ? file.lockOwner : pid;
                return OtherProgram{owner, commandName(owner)};
            }
            if (file.writing)
                return OtherProgram{pid, commandName(pid)};
        }
        if (hasImageMappedForWriting(processes.filePath(), image))
            return OtherProgram{pid, commandName(pid)};
    }
    return std::nullopt;
}

std::optional<OtherProgram> find(const QString& imagePath, Use use, const QList<int>& ignored) {
    struct stat image {};
    if (stat(QFile::encodeName(imagePath).constData(), &image) != 0)
        return std::nullopt;
    return find(image, use, ignored);
}

} // namespace ImageUsers
