/*
 * Locates QEMU's programs and fusermount3 on PATH and words a message naming the Debian package to
 * install when one is missing. nameOf pairs each tool with its program and package for both.
 * fuseUsable checks, in order, that the FUSE device exists, that this user may read and write it,
 * and, for a non-root user, that fusermount3 is installed.
 */
#include "platform/drives/qemu/QemuTools.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <unistd.h>

namespace {

const QString DefaultFuseDevice = QStringLiteral("/dev/fuse");
// Module-wide and changed only by useFuseDevice; fuseUsable reads it on each call.
QString fuseDevice = DefaultFuseDevice;

struct ToolName {
    const char* program;
    const char* package;
};

ToolName nameOf(QemuTools::Tool tool) {
    switch (tool) {
    case QemuTools::Tool::QemuImg:
        return {"qemu-img", "qemu-utils"};
    case QemuTools::Tool::StorageDaemon:
        return {"qemu-storage-daemon", "qemu-system-common"};
    case QemuTools::Tool::Fusermount:
        // Fusermount leaves the switch and takes the return after it, as would any value outside
        // the enum.
        break;
    }
    return {"fusermount3", "fuse3"};
}

} // namespace

namespace QemuTools {

QString path(Tool tool) {
    return QStandardPaths::findExecutable(QString::fromLatin1(nameOf(tool).program));
}

QString missing(Tool tool) {
    const ToolName name = nameOf(tool);
    return QString::fromLatin1(name.program) + QStringLiteral(" is not installed (Debian package ") +
           QString::fromLatin1(name.package) + u')';
}

FileResult fuseUsable() {
    const QByteArray device = QFile::encodeName(fuseDevice);
    // Existence is tested before access, so a missing device and a forbidden one get different
    // messages; errno below is still the one from the failed access call.
    if (access(device.constData(), F_OK) != 0)
        return FileResult::failure(QStringLiteral("FUSE is not available here (there is no ") + fuseDevice +
                                   QStringLiteral("), so only raw disk images can be used"));
    if (access(device.constData(), R_OK | W_OK) != 0)
        return FileResult::failure(QStringLiteral("FUSE cannot be used by this user (") + fuseDevice +
                                   QStringLiteral(" may not be opened: ") +
                                   FileResult::fromErrno(errno).reason() +
                                   QStringLiteral("), so only raw disk images can be used"));
    // Only root mounts without it.
    if (geteuid() != 0 && path(Tool::Fusermount).isEmpty())
        return FileResult::failure(missing(Tool::Fusermount));
    return FileResult::success();
}

void useFuseDevice(const QString& device) {
    fuseDevice = device.isEmpty() ? DefaultFuseDevice : device;
}

} // namespace QemuTools
