#include "platform/drives/qemu/ImageExports.h"

#include "platform/drives/image/DiskImage.h"
#include "platform/drives/qemu/MountTable.h"
#include "platform/drives/qemu/QemuExport.h"
#include "platform/drives/qemu/QemuImage.h"
#include "platform/drives/qemu/QemuTools.h"
#include "platform/settings/ConfigPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Access = QemuExport::Access;
const QString ShutDownFirst = QStringLiteral(": shut the virtual machine down first");
const QString MountPointSuffix = QStringLiteral(".raw");

// Which file a path names, and its state (its content's and its mode's last change):
// a change of either is a change of the image.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modifiedNs = -1;
    qint64 changedNs = -1;

    bool operator==(const Identity&) const = default;
};

qint64 nanoseconds(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Identity identityOf(const QString& path) {
    struct stat file {};
    if (stat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    return {file.st_dev, file.st_ino, file.st_size, nanoseconds(file.st_mtim), nanoseconds(file.st_ctim)};
}

struct Export {
    int number = 0; // of its mount point
    QemuImage image;
    Identity inspected; // the image as it was when inspected
    FileResult failure = FileResult::success();
    Identity failed; // the image as it was when the export failed
    std::unique_ptr<QemuExport> running;
    Identity seen; // the image as the running export left it
};

class Registry {
public:
    ~Registry() { m_exports.clear(); }

    Export& exportOf(const QString& image) {
        auto found = m_exports.find(image);
        if (found == m_exports.end()) {
            found = m_exports.emplace(image, Export{}).first;
            found->second.number = m_nextNumber++;
        }
        return found->second;
    }
    Export* find(const QString& image) {
        const auto found = m_exports.find(image);
        return found == m_exports.end() ? nullptr : &found->second;
    }
    std::map<QString, Export>& all() { return m_exports; }

private:
    std::map<QString, Export> m_exports;
    int m_nextNumber = 1;
};

Registry& registry() {
    static Registry exports;
    return exports;
}

// The same image reached through two links is one image.
QString keyOf(const QString& image) {
    const QString canonical = QFileInfo(image).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(image) : canonical;
}

QString mountPoint(const Export& image) {
    return ConfigPaths::runtimeDir() + u'/' + QString::number(getpid()) + u'-' +
           QString::number(image.number) + MountPointSuffix;
}

// The folder of the mount points: this user's own, and no one else's to look into.
FileResult makeRuntimeFolder() {
    const QString folder = ConfigPaths::runtimeDir();
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return FileResult::failure(QStringLiteral("the folder ") + folder +
                                   QStringLiteral(" cannot be made: ") +
                                   FileResult::fromErrno(errno).reason());
    struct stat made {};
    if (lstat(path.constData(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != geteuid() ||
        (made.st_mode & 077) != 0)
        return FileResult::failure(QStringLiteral("the folder ") + folder +
                                   QStringLiteral(" is not a folder of this user's own"));
    return FileResult::success();
}

// As for files on a folder drive: a file without any write bit is read-only, also for root.
bool mayWrite(const QString& image) {
    struct stat file {};
    const QByteArray path = QFile::encodeName(image);
    return stat(path.constData(), &file) == 0 && (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) &&
           access(path.constData(), W_OK) == 0;
}

// QEMU may see a disk as shorter than its partitions: for a VHD made by Virtual PC,
// VirtualBox or an older QEMU it takes the size from the footer's geometry, which can
// fall short of the disk. A write past that end would be lost.
FileResult checkSize(const QString& exported) {
    const DiskImage::OpenFile opened = DiskImage::open(exported, O_RDONLY);
    const int fd = opened.fd;
    if (fd < 0)
        return opened.result;
    struct stat file {};
    fstat(fd, &file);
    const auto volume = DiskImage::fatVolume(fd);
    close(fd);
    if (volume && volume->end > file.st_size)
        return FileResult::failure(
            QStringLiteral("cannot be used safely: QEMU reads it as a disk of %1 bytes, but its FAT volume "
                           "reaches to byte %2 (convert it with qemu-img convert -O raw)")
                .arg(file.st_size)
                .arg(volume->end));
    return FileResult::success();
}

FileResult canExport(const QemuImage& image) {
    if (!image.result)
        return image.result;
    if (const FileResult fuse = QemuTools::fuseUsable(); !fuse)
        return FileResult::failure(QStringLiteral("cannot be opened: ") + fuse.reason());
    if (const FileResult folder = makeRuntimeFolder(); !folder)
        return FileResult::failure(QStringLiteral("cannot be opened: ") + folder.reason());
    return FileResult::success();
}

// Starts the export: writable where the user may write the image and no virtual
// machine holds it; read-only beside one for reading; refused for a change.
FileResult startExport(Export& image, const QString& key, ImageExports::Use use) {
    const Identity now = identityOf(key);
    if (!image.failure && image.failed == now)
        return image.failure;
    if (image.inspected != now || image.image.layers.isEmpty()) {
        image.image = QemuImage::inspect(key);
        image.inspected = now;
    }
    const auto fail = [&](const FileResult& result) {
        image.failure = result;
        image.failed = now;
        return result;
    };
    if (const FileResult possible = canExport(image.image); !possible)
        return fail(possible);
    QemuExport::Started started =
        QemuExport::start(image.image, mayWrite(key) ? Access::Write : Access::Read, mountPoint(image));
    if (started.locked) {
        if (use == ImageExports::Use::Change) {
            const auto holder = ImageUsers::find(key, ImageUsers::Use::WritingOrLock);
            return FileResult::failure(QStringLiteral("is locked by ") +
                                       (holder ? holder->described() : QStringLiteral("another program")) +
                                       ShutDownFirst);
        }
        started = QemuExport::start(image.image, Access::ReadShared, mountPoint(image));
    }
    if (!started.running)
        return fail(FileResult::failure((QemuTools::path(QemuTools::Tool::StorageDaemon).isEmpty()
                                             ? QStringLiteral("cannot be opened: ")
                                             : QStringLiteral("cannot be opened by QEMU: ")) +
                                        started.result.reason()));
    if (const FileResult size = checkSize(started.running->file()); !size)
        return fail(size);
    image.failure = FileResult::success();
    image.running = std::move(started.running);
    image.seen = identityOf(key);
    return FileResult::success();
}

// A change needs a writable export and no other program that writes the image: one
// that ignores QEMU's locks (VirtualBox, 86Box) is seen among the open files.
FileResult checkChange(Export& image, const QString& key) {
    if (image.running->access() == Access::Read)
        return FileResult::failure(QStringLiteral("is read-only"));
    if (const auto writer = ImageUsers::find(key, ImageUsers::Use::Writing, {image.running->pid()}))
        return FileResult::failure(QStringLiteral("is open for writing in ") + writer->described() +
                                   ShutDownFirst);
    return FileResult::success();
}

bool isAlive(int pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a mount point of the folder is another run's that still runs: its name
// is "<pid>-<number>.raw".
bool isOfALiveRun(const QString& file) {
    bool isNumber = false;
    const int pid = QFileInfo(file).fileName().section(u'-', 0, 0).toInt(&isNumber);
    if (!isNumber || pid == getpid())
        return false;
    return isAlive(pid);
}

// Whether a daemon still serves the mount: a run that was killed leaves its
// export to its keeper until the steps that write through it have ended. Read from
// the command lines, where a daemon names its mount point; asking the mount itself
// would hang on a daemon that hangs.
bool isServed(const QString& mount) {
    const QByteArray named = QFile::encodeName(mount);
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        bool isPid = false;
        processes.fileName().toInt(&isPid);
        if (!isPid)
            continue;
        QFile commandLine(processes.filePath() + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(named))
            return true;
    }
    return false;
}

bool isOurs(const QString& file) {
    for (const auto& [key, image] : registry().all()) {
        if (image.running && image.running->file() == file)
            return true;
    }
    return false;
}

} // namespace

namespace ImageExports {

Opened open(const QString& image, Use use) {
    const QString key = keyOf(image);
    Export& exported = registry().exportOf(key);
    if (exported.running && (!exported.running->isRunning() || identityOf(key) != exported.seen))
        exported.running.reset();
    if (exported.running && use == Use::Change && exported.running->access() == Access::ReadShared)
        exported.running.reset();
    if (!exported.running) {
        if (const FileResult started = startExport(exported, key, use); !started)
            return {started, {}};
    }
    if (use == Use::Change) {
        if (const FileResult allowed = checkChange(exported, key); !allowed)
            return {allowed, {}};
    }
    return {FileResult::success(), exported.running->file()};
}

void changed(const QString& image) {
    const QString key = keyOf(image);
    if (Export* exported = registry().find(key); exported && exported->running)
        exported->seen = identityOf(key);
}

std::optional<OtherProgram> holder(const QString& image) {
    const QString key = keyOf(image);
    QList<int> ours;
    if (Export* exported = registry().find(key);
        exported && exported->running && exported->running->isRunning())
        ours << exported->running->pid();
    return ImageUsers::find(key, ImageUsers::Use::WritingOrLock, ours);
}

void keepOnly(const QStringList& images) {
    QStringList kept;
    for (const QString& image : images)
        kept << keyOf(image);
    std::erase_if(registry().all(), [&](const auto& entry) { return !kept.contains(entry.first); });
    // What failed is tried again: the user may have installed what was missing.
    for (auto& [key, image] : registry().all())
        image.failure = FileResult::success();
}

void stopAll() {
    registry().all().clear();
}

void sweepLeftovers() {
    const QString folder = ConfigPaths::runtimeDir();
    for (const QString& mount : MountTable::fuseMountsIn(folder)) {
        if (!isOfALiveRun(mount) && !isOurs(mount) && !isServed(mount))
            MountTable::detach(mount);
    }
    const QStringList files = QDir(folder).entryList({u'*' + MountPointSuffix}, QDir::Files | QDir::System);
    for (const QString& name : files) {
        const QString file = folder + u'/' + name;
        if (!isOfALiveRun(file) && !isOurs(file) && !MountTable::isFuseMount(file))
            QFile::remove(file);
    }
}

} // namespace ImageExports
