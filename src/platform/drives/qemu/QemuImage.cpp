/*
 * Works out what QEMU makes of a disk image and of each image it is an overlay of. inspect runs
 * qemu-img info on each file through infoOf and maps the driver name to a DiskFormat through
 * Drivers. A raw answer becomes VHD when endsInVhdFooter finds a footer. Each layer is appended,
 * then checkBacking vets the backing file before the loop goes on with it. The first failure ends
 * the walk and keeps the layers found so far.
 */
#include "platform/drives/qemu/QemuImage.h"

#include "platform/drives/image/DiskImage.h"
#include "platform/drives/qemu/QemuTools.h"
#include "platform/drives/qemu/VhdFooter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

constexpr int TimeoutMs = 30'000;
// Deeper chains of overlays are not what an emulator makes.
constexpr int MaxLayers = 16;

// Read both ways: formatNamed turns a driver name into a format, and driver turns a format back
// into the name.
const std::pair<DiskFormat, const char*> Drivers[] = {
    {DiskFormat::Raw, "raw"},     {DiskFormat::Vdi, "vdi"}, {DiskFormat::Vmdk, "vmdk"},
    {DiskFormat::Qcow2, "qcow2"}, {DiskFormat::Vhd, "vpc"}, {DiskFormat::Vhdx, "vhdx"}};

// On failure only result is set. Keys missing from qemu-img's JSON also leave the strings empty.
struct Info {
    FileResult result = FileResult::success();
    QString format;
    QString backingFile; // the backing file's full path, empty without one
    QString backingName; // as the image names it
};

Info failed(const QString& why) {
    Info info;
    info.result = FileResult::failure(why);
    return info;
}

// The first line of qemu-img's complaint, without its name ("qemu-img: Could not
// open 'x': Invalid argument").
QString complaint(const QByteArray& standardError) {
    // mid(10) drops exactly the ten characters of "qemu-img: ". Output that is empty after
    // trimming gives a fixed text instead.
    QString text = QString::fromUtf8(standardError).trimmed().section(u'\n', 0, 0);
    if (text.startsWith(QLatin1String("qemu-img: ")))
        text = text.mid(10);
    return text.isEmpty() ? QStringLiteral("qemu-img failed") : text;
}

// qemu-img info, shared access: a running virtual machine does not keep it from
// reading the header.
Info infoOf(const QString& qemuImg, const QString& file) {
    QProcess process;
    // Input comes from the null device, so a read by qemu-img gets end of file at once instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(qemuImg, {QStringLiteral("info"), QStringLiteral("--output=json"), QStringLiteral("-U"),
                            QDir::cleanPath(QFileInfo(file).absoluteFilePath())});
    if (!process.waitForStarted(TimeoutMs))
        return failed(QemuTools::missing(QemuTools::Tool::QemuImg));
    // After a timeout the process is killed and reaped before the failure is returned.
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return failed(QStringLiteral("qemu-img did not finish within %1 seconds").arg(TimeoutMs / 1000));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failed(QStringLiteral("cannot be read by qemu-img: ") +
                      complaint(process.readAllStandardError()));
    // Output that is not a JSON object gives an empty object and so an empty format, which inspect
    // reports as a format it does not open.
    const QJsonObject info = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return {FileResult::success(), info.value(QStringLiteral("format")).toString(),
            info.value(QStringLiteral("full-backing-filename")).toString(),
            info.value(QStringLiteral("backing-filename")).toString()};
}

bool endsInVhdFooter(const QString& file) {
    // A file that cannot be opened counts as having no footer, so it stays raw.
    const int fd = DiskImage::open(file, O_RDONLY).fd;
    if (fd < 0)
        return false;
    const bool footer = VhdFooter::of(fd).has_value();
    close(fd);
    return footer;
}

std::optional<DiskFormat> formatNamed(const QString& driver) {
    for (const auto& [format, name] : Drivers) {
        if (driver == QLatin1String(name))
            return format;
    }
    return std::nullopt;
}

// A backing file must be a plain file of this machine: an image may name a network
// address or QEMU's own option syntax instead ("nbd://...", "json:{...}").
FileResult checkBacking(const Info& info, const QStringList& seen) {
    const QString& backing = info.backingFile;
    // Checked first, so the loop and depth checks below only see an existing local file.
    if (!QDir::isAbsolutePath(backing) || !QFileInfo(backing).isFile())
        return FileResult::failure(QStringLiteral("its backing file ") + info.backingName +
                                   QStringLiteral(" is missing"));
    if (seen.contains(QFileInfo(backing).canonicalFilePath()))
        return FileResult::failure(QStringLiteral("its backing files form a loop"));
    // seen already holds the layer just taken. For example, the top image plus fifteen backing
    // files make sixteen entries, which pass only if the last names no backing file. A sixteenth
    // backing file is refused, matching the message's count of MaxLayers - 1.
    if (seen.size() >= MaxLayers)
        return FileResult::failure(QStringLiteral("it has more than %1 backing files").arg(MaxLayers - 1));
    return FileResult::success();
}

} // namespace

QString QemuImage::driver(DiskFormat format) {
    for (const auto& [known, name] : Drivers) {
        if (known == format)
            return QString::fromLatin1(name);
    }
    return {};
}

QemuImage QemuImage::inspect(const QString& path) {
    QemuImage image;
    const QString qemuImg = QemuTools::path(QemuTools::Tool::QemuImg);
    // Without qemu-img nothing can be told, so this fails before any file is read, and unusable
    // stays false.
    if (qemuImg.isEmpty()) {
        image.result = FileResult::failure(
            QStringLiteral("is no raw FAT disk image, and qemu-img, which reads the other formats, is not "
                           "installed (Debian package qemu-utils)"));
        return image;
    }
    QString file = path;
    QStringList seen;
    for (;;) {
        const Info info = infoOf(qemuImg, file);
        if (!info.result) {
            image.result = info.result;
            return image;
        }
        auto format = formatNamed(info.format);
        if (format == DiskFormat::Raw && endsInVhdFooter(file))
            format = DiskFormat::Vhd;
        // A known format that fails here can only be raw on the top layer, hence the FAT message;
        // raw further down the chain is accepted. Only these two cases set unusable.
        if (!format || (image.layers.isEmpty() && format == DiskFormat::Raw)) {
            image.result = FileResult::failure(
                format ? QStringLiteral("is not a FAT volume, nor a disk with a FAT partition")
                       : QStringLiteral("is a disk image in the format \"") + info.format +
                             QStringLiteral("\", which this program does not open"));
            image.unusable = true;
            return image;
        }
        image.layers.append({file, *format});
        // Recorded after the layer is taken, so a backing file that names the image itself counts
        // as a loop.
        seen.append(QFileInfo(file).canonicalFilePath());
        if (info.backingFile.isEmpty())
            return image;
        if (const FileResult backing = checkBacking(info, seen); !backing) {
            image.result = backing;
            return image;
        }
        // The next round reads the full path qemu-img gave, not the name as the image stores it.
        file = info.backingFile;
    }
}
