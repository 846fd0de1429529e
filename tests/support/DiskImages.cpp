/*
 * Builds, reads and checks FAT disk images for tests by driving external tools through run().
 * sfdisk and mkfs.fat create the volume, and mcopy and mattrib fill it from a host folder.
 * mattrib, mcopy and mdir read it back, while fsck.fat and qemu-img check or convert it. Each
 * mtools call here names the image through mtoolsImage(), which appends the volume offset found by
 * DiskImage::fatVolumeOffset. Emulator-format images are built as a raw FAT16 disk and converted,
 * and are read back through a raw copy made by rawView(). Failures come back as non-empty text.
 */
#include "DiskImages.h"

#include "TestEnvironment.h"
#include "platform/drives/image/DiskImage.h"
#include "platform/files/FileAttributes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Each tool gets up to a minute to start and another minute to finish before run() gives up.
constexpr int ToolTimeoutMs = 60'000;
// 32 MiB disk. With the partition at sector 63 (63 * 512 = 32,256 bytes), the volume gets
// (33,554,432 - 32,256) / 1024 = 32,736 one-KiB blocks.
constexpr qint64 Fat16DiskSize = 32 * 1024 * 1024;
constexpr int Fat16PartitionStart = 63; // sectors
constexpr int Fat32VolumeKiB = 40'000;  // FAT32 needs 65,525 clusters or more

// PATH is searched first, then /usr/sbin and /sbin, which a user's PATH may leave out. An empty
// result makes run() report that the tool did not start.
QString findTool(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

// Opens the file read-only and asks DiskImage::fatVolumeOffset where the volume starts; nullopt
// when the file cannot be opened. The descriptor is closed before returning.
std::optional<qint64> volumeOffset(const QString& imagePath) {
    const int fd = open(QFile::encodeName(imagePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto offset = DiskImage::fatVolumeOffset(fd);
    close(fd);
    return offset;
}

// Sizes a new 32 MiB file and writes one bootable type 6 partition at sector 63 by feeding sfdisk
// a script on stdin. It then formats that partition in place with mkfs.fat.
QString makePartitionedFat16(const QString& imagePath, const QString& label) {
    QFile image(imagePath);
    if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.resize(Fat16DiskSize))
        return QStringLiteral("cannot make ") + imagePath;
    image.close();
    // --no-reread and --no-tell-kernel keep sfdisk from asking the kernel to reread a plain file.
    const QString partition = QStringLiteral("start=%1, type=6, bootable\n").arg(Fat16PartitionStart);
    if (QString failed = DiskImages::run("sfdisk", {"-q", "--no-reread", "--no-tell-kernel", imagePath},
                                         nullptr, partition.toLatin1());
        !failed.isEmpty())
        return failed;
    const qint64 blocks = (Fat16DiskSize - Fat16PartitionStart * 512) / 1024;
    const QString start = QString::number(Fat16PartitionStart);
    // --offset places the file system at the partition's first sector, and -h records the same 63
    // hidden sectors in its boot sector, so volume and partition table agree.
    return DiskImages::run("mkfs.fat", {"-F", "16", "--offset", start, "-h", start, "-n", label, imagePath,
                                        QString::number(blocks)});
}

QString makeBareFat32(const QString& imagePath, const QString& label) {
    // -C makes mkfs.fat create the file itself, so any earlier file is removed first; the size is
    // given in KiB blocks.
    QFile::remove(imagePath);
    return DiskImages::run("mkfs.fat",
                           {"-C", "-F", "32", "-n", label, imagePath, QString::number(Fat32VolumeKiB)});
}

// mattrib arguments for the attributes an entry has on a folder drive.
QStringList attributeFlags(quint32 attributes) {
    // Only read-only, hidden and system are mapped; any other attribute bit yields no flag.
    QStringList flags;
    if (attributes & FileAttributes::ReadOnly)
        flags << "+r";
    if (attributes & FileAttributes::Hidden)
        flags << "+h";
    if (attributes & FileAttributes::System)
        flags << "+s";
    return flags;
}

// Hidden and System make the walk include dot files and special entries, while NoDotAndDotDot
// keeps . and .. out.
constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
// FollowSymlinks makes the walk descend into linked folders, so their contents are copied as
// ordinary entries.
constexpr QDirIterator::IteratorFlags AllBelow = QDirIterator::Subdirectories | QDirIterator::FollowSymlinks;

// A copy of a folder with every link replaced by what it points at (mcopy skips
// links to folders); dangling links and files this user cannot read are left out.
QString copyResolvingLinks(const QString& fromFolder, const QString& toFolder) {
    QDirIterator entries(fromFolder, EveryEntry, AllBelow);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // The copy keeps the entry's path relative to the source root, e.g. from/a/b.txt becomes
        // to/a/b.txt.
        const QString copy = toFolder + u'/' + QDir(fromFolder).relativeFilePath(entry.filePath());
        // Folders are created with their parents. Entries that are neither folders nor files
        // (dangling links, devices), and unreadable files, count as copied and are skipped. Only a
        // failing mkpath or QFile::copy stops the walk.
        const bool copied =
            entry.isDir() ? QDir().mkpath(copy)
                          : !entry.isFile() || !entry.isReadable() || QFile::copy(entry.filePath(), copy);
        if (!copied)
            return QStringLiteral("cannot copy ") + entry.filePath();
    }
    return {};
}

// Gives every entry below the folder its folder-drive attributes on the image.
QString copyAttributes(const QString& image, const QString& fromFolder) {
    // Entries are grouped by flag list so one mattrib call covers all entries with the same flags.
    // For example, three hidden files become one call: -i image +h ::/a ::/b ::/c.
    QMap<QStringList, QStringList> pathsByFlags;
    QDirIterator entries(fromFolder, EveryEntry, AllBelow);
    while (entries.hasNext()) {
        const QString host = entries.next();
        const auto attributes = FileAttributes::read(host);
        // Attributes that cannot be read count as none.
        const QStringList flags = attributeFlags(attributes.value_or(0));
        if (!flags.isEmpty())
            pathsByFlags[flags] << QStringLiteral("::/") + QDir(fromFolder).relativeFilePath(host);
    }
    for (auto it = pathsByFlags.cbegin(); it != pathsByFlags.cend(); ++it) {
        if (QString failed = DiskImages::run("mattrib", QStringList{"-i", image} + it.key() + it.value());
            !failed.isEmpty())
            return failed;
    }
    return {};
}

// The image itself where mtools reads it (a raw image); else a raw copy of it in the
// folder, made by qemu-img.
QString rawView(const QString& imagePath, const QTemporaryDir& folder) {
    // An image whose volume can be located is used as is. Otherwise qemu-img converts it into
    // raw.img inside the caller's temporary folder, which must outlive the returned path. If
    // conversion fails, the original path comes back and later steps report the failure.
    if (volumeOffset(imagePath))
        return imagePath;
    const QString raw = folder.filePath(QStringLiteral("raw.img"));
    return DiskImages::convert(imagePath, QStringLiteral("raw"), raw).isEmpty() ? raw : imagePath;
}

} // namespace

namespace DiskImages {

const char* kindName(DriveKind kind) {
    switch (kind) {
    case DriveKind::Folder:
        return "folder";
    case DriveKind::PartitionedFat16:
        return "FAT16 disk";
    case DriveKind::BareFat32:
        return "FAT32 volume";
    case DriveKind::Vdi:
        return "VDI image";
    case DriveKind::Vmdk:
        return "VMDK image";
    case DriveKind::Qcow2:
        return "qcow2 image";
    case DriveKind::Vhd:
        return "VHD image";
    case DriveKind::Vhdx:
        return "VHDX image";
    }
    return "?";
}

bool isVmKind(DriveKind kind) {
    return std::find(std::begin(VmKinds), std::end(VmKinds), kind) != std::end(VmKinds);
}

QString qemuFormat(DriveKind kind) {
    // qemu-img names the VHD format vpc; every other emulator kind's format name equals its
    // extension.
    return kind == DriveKind::Vhd ? QStringLiteral("vpc") : extension(kind);
}

QString extension(DriveKind kind) {
    switch (kind) {
    case DriveKind::Vdi:
        return QStringLiteral("vdi");
    case DriveKind::Vmdk:
        return QStringLiteral("vmdk");
    case DriveKind::Qcow2:
        return QStringLiteral("qcow2");
    case DriveKind::Vhd:
        return QStringLiteral("vhd");
    case DriveKind::Vhdx:
        return QStringLiteral("vhdx");
    // Folder, PartitionedFat16 and BareFat32 all get img.
    default:
        return QStringLiteral("img");
    }
}

QString missingQemu() {
    QStringList missing;
    // qemu-storage-daemon and /dev/fuse are checked alongside qemu-img, and each missing item is
    // listed after the package hint.
    for (const char* tool : {"qemu-img", "qemu-storage-daemon"}) {
        if (findTool(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        missing << QStringLiteral("/dev/fuse");
    return missing.isEmpty() ? QString()
                             : QStringLiteral("missing (Debian: qemu-utils, qemu-system-common, fuse3): ") +
                                   missing.join(", ");
}

QString missingTools() {
    QStringList missing;
    for (const char* tool : {"mkfs.fat", "fsck.fat", "sfdisk", "mcopy", "mattrib", "mtype"}) {
        if (findTool(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    return missing.isEmpty()
               ? QString()
               : QStringLiteral("missing (Debian: mtools, dosfstools, fdisk): ") + missing.join(", ");
}

// Starts the tool that findTool locates and writes input to its stdin. Closing stdin lets a tool
// reading a script, such as sfdisk, see end of input. A tool that overruns is killed and waited
// for, so no child outlives the call. On failure, the text carries the full command line and
// stderr.
QString run(const QString& program, const QStringList& arguments, QByteArray* output,
            const QByteArray& input) {
    QProcess process;
    process.start(findTool(program), arguments);
    if (!process.waitForStarted(ToolTimeoutMs))
        return program + QStringLiteral(" did not start");
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    if (output)
        *output = process.readAllStandardOutput();
    // A crash and a non-zero exit both count as failure; standard output has already been captured
    // either way.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

QString make(DriveKind kind, const QString& imagePath, const QString& fromFolder, const QString& label) {
    if (isVmKind(kind)) {
        // The FAT16 disk is built beside the target as imagePath.raw, converted, then removed
        // whether or not conversion succeeded.
        const QString raw = imagePath + QStringLiteral(".raw");
        QString failed = make(DriveKind::PartitionedFat16, raw, fromFolder, label);
        if (failed.isEmpty())
            failed = convert(raw, qemuFormat(kind), imagePath);
        QFile::remove(raw);
        return failed;
    }
    const QString made = kind == DriveKind::PartitionedFat16 ? makePartitionedFat16(imagePath, label)
                                                             : makeBareFat32(imagePath, label);
    if (!made.isEmpty())
        return made;
    // The offset can only be read once the partition table and volume exist, so this follows
    // formatting.
    const QString image = mtoolsImage(imagePath);
    // The temporary copy must stay alive until mcopy has read it.
    const QTemporaryDir resolved;
    if (QString failed = copyResolvingLinks(fromFolder, resolved.path()); !failed.isEmpty())
        return failed;
    // mcopy gets each top-level entry rather than the folder itself, so the contents land in the
    // volume root. An empty folder skips mcopy, which would have no source.
    QStringList topLevel;
    for (const QFileInfo& entry : QDir(resolved.path()).entryInfoList(EveryEntry))
        topLevel << entry.filePath();
    if (!topLevel.isEmpty()) {
        if (QString failed = run("mcopy", QStringList{"-s", "-i", image} + topLevel + QStringList{"::/"});
            !failed.isEmpty())
            return failed;
    }
    // Attributes are read from the original folder. Its relative paths match those of the resolved
    // copy, so each flag reaches the entry copied from it.
    return copyAttributes(image, fromFolder);
}

QString mtoolsImage(const QString& imagePath) {
    // No offset or a zero offset gives the plain path; an offset of 32256 bytes gives path@@32256.
    const qint64 offset = volumeOffset(imagePath).value_or(0);
    return offset == 0 ? imagePath : imagePath + QStringLiteral("@@") + QString::number(offset);
}

QMap<QString, QByteArray> snapshot(const QString& givenImage) {
    QTemporaryDir raw;
    const QString imagePath = rawView(givenImage, raw);
    QTemporaryDir copy;
    QByteArray listing;
    // The root is listed first: a failure mentioning "not found" is taken as an empty volume and
    // gives an empty map. Any other failure becomes the <error> entry.
    if (const QString failed = run("mattrib", {"-i", mtoolsImage(imagePath), "::/*"}, &listing);
        !failed.isEmpty())
        return failed.contains(QLatin1String("not found"))
                   ? QMap<QString, QByteArray>()
                   : QMap<QString, QByteArray>{{"<error>", failed.toUtf8()}};
    // -n copies without overwrite prompts. The files then land in a temporary folder that
    // TestEnvironment::snapshot reads before it is deleted.
    if (const QString failed = run("mcopy", {"-s", "-n", "-i", mtoolsImage(imagePath), "::/*", copy.path()});
        !failed.isEmpty())
        return {{"<error>", failed.toUtf8()}};
    return TestEnvironment::snapshot(copy.path());
}

QString attributeLetters(const QString& imagePath, const QString& path) {
    QByteArray shown;
    if (const QString failed = run("mattrib", {"-X", "-i", mtoolsImage(imagePath), path}, &shown);
        !failed.isEmpty())
        return failed;
    // Trimming drops the whitespace and newline around mattrib's output.
    return QString::fromUtf8(shown).trimmed();
}

QString fill(const QString& imagePath, qint64 leaveFree) {
    QByteArray listing;
    if (QString failed = run("mdir", {"-i", mtoolsImage(imagePath), "::/"}, &listing); !failed.isEmpty())
        return failed;
    // "                         31 123 456 bytes free"
    const QByteArray freeLine = listing.mid(listing.lastIndexOf('\n', listing.indexOf("bytes free")) + 1);
    const qint64 freeBytes =
        QString::fromLatin1(freeLine.left(freeLine.indexOf("bytes"))).remove(u' ').toLongLong();
    // Nothing is written when leaveFree or fewer bytes are free; a line that does not parse gives
    // 0 and ends here too.
    if (freeBytes <= leaveFree)
        return {};
    QTemporaryDir folder;
    QFile filler(folder.filePath(QStringLiteral("FILLER.BIN")));
    // resize fills the new file to exactly the bytes to use up: 31,123,456 free with leaveFree
    // 1,000 gives 31,122,456.
    if (!filler.open(QIODevice::WriteOnly) || !filler.resize(freeBytes - leaveFree))
        return QStringLiteral("cannot make the filler");
    filler.close();
    return run("mcopy", {"-i", mtoolsImage(imagePath), filler.fileName(), "::/FILLER.BIN"});
}

QString check(const QString& givenImage) {
    QTemporaryDir raw;
    const QString imagePath = rawView(givenImage, raw);
    // fsck.fat takes a bare volume, so the bytes from the volume's offset to the end of the image
    // are copied in 1 MiB chunks into a temporary file.
    const auto offset = volumeOffset(imagePath);
    if (!offset)
        return QStringLiteral("no FAT volume in ") + imagePath;
    QTemporaryDir folder;
    const QString volume = folder.filePath(QStringLiteral("volume.img"));
    QFile image(imagePath);
    QFile copy(volume);
    if (!image.open(QIODevice::ReadOnly) || !image.seek(*offset) || !copy.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot copy the volume of ") + imagePath;
    while (!image.atEnd())
        copy.write(image.read(1024 * 1024));
    copy.close();
    QByteArray report;
    // -n makes fsck.fat only report; its output is appended to the failure text.
    const QString failed = run("fsck.fat", {"-n", volume}, &report);
    return failed.isEmpty() ? QString() : failed + QString::fromLocal8Bit(report);
}

QString convert(const QString& imagePath, const QString& format, const QString& to,
                const QStringList& options) {
    // -U lets qemu-img open an image that another process holds locked. Options are joined by
    // commas, e.g. a=1 and b=2 become -o a=1,b=2.
    QStringList arguments{"convert", "-U", "-O", format};
    if (!options.isEmpty())
        arguments << "-o" << options.join(u',');
    return run("qemu-img", arguments + QStringList{imagePath, to});
}

QString qemuCheck(const QString& imagePath) {
    QByteArray report;
    const QString failed = run("qemu-img", {"check", "-U", imagePath}, &report);
    // A format qemu-img cannot check reports "does not support checks", which counts as clean.
    if (failed.isEmpty() || failed.contains(QLatin1String("does not support checks")))
        return {};
    return failed + QString::fromLocal8Bit(report);
}

// Walks the process's descriptors under /proc and keeps those whose link target matches the image.
// It then reads each match's fdinfo for a lock line. A process that has gone, or whose descriptors
// cannot be listed, gives false.
bool holdsLock(qint64 pid, const QString& imagePath) {
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    const QFileInfo image(imagePath);
    for (const QFileInfo& fd :
         QDir(process + QStringLiteral("/fd")).entryInfoList(QDir::AllEntries | QDir::System)) {
        if (QFileInfo(fd.symLinkTarget()) != image)
            continue;
        if (TestEnvironment::readFile(process + QStringLiteral("/fdinfo/") + fd.fileName())
                .contains("\nlock:"))
            return true;
    }
    return false;
}

} // namespace DiskImages
