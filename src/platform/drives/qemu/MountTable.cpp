/*
 * Reads the kernel's mount table afresh on every query, picks out the FUSE file systems and turns
 * their escaped mount point fields back into paths. Membership and folder queries compare those
 * paths as plain strings, and detaching tries the fusermount helper first, falling back to a lazy
 * umount2 of its own.
 */
#include "platform/drives/qemu/MountTable.h"

#include "platform/drives/qemu/QemuTools.h"
#include "platform/files/HostPaths.h"

#include <QFile>
#include <QProcess>
#include <cerrno>
#include <sys/mount.h>

namespace {

constexpr int FusermountTimeoutMs = 10'000;

// The kernel writes a blank, tab, line feed and backslash of a path as "\040",
// "\011", "\012" and "\134".
QByteArray unescaped(const QByteArray& field) {
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash is decoded only with three octal digits after it: in "a\040b" the digits
        // "040" give 32, a blank, and i skips past them; a shorter tail is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path += char(code);
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

// The mount points of the FUSE file systems: field 5 of each line, the file system
// type after the " - " separator.
QStringList fuseMountPoints() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QStringList points;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Optional fields vary in number, so the type is found after the "-" field rather than at
        // a fixed place; field 4, counted from 0, is the mount point.
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size())
            continue;
        if (fields[separator + 1] == "fuse" || fields[separator + 1].startsWith("fuse."))
            points << QFile::decodeName(unescaped(fields[4]));
    }
    return points;
}

} // namespace

namespace MountTable {

bool isFuseMount(const QString& path) {
    return fuseMountPoints().contains(path);
}

QStringList fuseMountsIn(const QString& folder) {
    QStringList inside;
    for (const QString& point : fuseMountPoints()) {
        // A mount on the folder itself is not counted as inside it.
        if (point != folder && HostPaths::isWithin(folder, point))
            inside << point;
    }
    return inside;
}

FileResult detach(const QString& path) {
    const QString fusermount = QemuTools::path(QemuTools::Tool::Fusermount);
    if (!fusermount.isEmpty()) {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(fusermount, {QStringLiteral("-u"), QStringLiteral("-z"), path});
        // Only a finished, normally exited, zero-status run counts; a helper still running after
        // the timeout is killed and reaped before the fallback.
        if (process.waitForFinished(FusermountTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return FileResult::success();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    if (umount2(QFile::encodeName(path).constData(), MNT_DETACH) == 0)
        return FileResult::success();
    return FileResult::fromErrno(errno);
}

} // namespace MountTable
