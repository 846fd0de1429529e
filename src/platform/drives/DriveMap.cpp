#include "platform/drives/DriveMap.h"

#include "platform/files/HostPaths.h"
#include "platform/settings/ConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {

QString entryPath(QChar letter) {
    return DriveMap::dosDevicesDir() + u'/' + letter.toLower() + u':';
}

// Where a fresh map points drive C:.
QString practiceDrive() {
    return ConfigPaths::dataDir() + QStringLiteral("/drive_c");
}

// Made whenever c: points at it and it is missing, so that a start whose data folder
// could not be written leaves no drive C: broken for good.
FileResult ensurePracticeDrive() {
    const QString practice = practiceDrive();
    const QFileInfo c(entryPath(u'c'));
    if (!c.isSymLink() || c.symLinkTarget() != practice || QFileInfo::exists(practice))
        return FileResult::success();
    const FileResult made = HostPaths::makeFolders(practice + QStringLiteral("/WINDOWS"));
    if (made)
        return made;
    return FileResult::failure(QStringLiteral("The practice drive C: cannot be made in ") + practice +
                               QStringLiteral(": ") + made.reason());
}

// An entry of the map, also one that leads nowhere.
bool isEntry(const QString& path) {
    const QFileInfo entry(path);
    return entry.isSymLink() || entry.exists();
}

QString withTrailingSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString remainderAfter(const QString& root, const QString& path) {
    return path == root ? QString() : path.mid(withTrailingSlash(root).size());
}

struct RootMatch {
    QChar letter;
    QString root;
};

// The drive whose root (as named, or in canonical form) is the longest prefix of the
// path; the first drive in letter order wins a tie.
std::optional<RootMatch> longestRootOf(const QString& path) {
    std::optional<RootMatch> best;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const auto hostRoot = DriveMap::hostRoot(letter);
        if (!hostRoot || QFileInfo(*hostRoot).isFile())
            continue; // no host path lies inside a disk image
        const QString root = QDir::cleanPath(*hostRoot);
        for (const QString& form : {root, QFileInfo(root).canonicalFilePath()}) {
            if (HostPaths::isWithin(form, path) && (!best || form.size() > best->root.size()))
                best = RootMatch{letter, form};
        }
    }
    return best;
}

} // namespace

QString DriveMap::dosDevicesDir() {
    return ConfigPaths::configDir() + QStringLiteral("/dosdevices");
}

FileResult DriveMap::ensureExists() {
    const QString devices = dosDevicesDir();
    if (!QFileInfo::exists(devices)) {
        if (const FileResult made = HostPaths::makeFolders(devices); !made)
            return FileResult::failure(QStringLiteral("The drive map cannot be made in ") + devices +
                                       QStringLiteral(": ") + made.reason());
    }
    for (const auto& [letter, target] :
         {std::pair(u'c', practiceDrive()), std::pair(u'z', QStringLiteral("/"))}) {
        if (!isEntry(entryPath(letter)))
            QFile::link(target, entryPath(letter));
    }
    return ensurePracticeDrive();
}

FileResult DriveMap::link(QChar letter, const QString& target) {
    if (const FileResult map = ensureExists(); !map && !QFileInfo(dosDevicesDir()).isDir())
        return map;
    const QString entry = entryPath(letter);
    if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
        return FileResult::failure(entry + QStringLiteral(" is a folder of its own, not a link"));
    const QByteArray staged = QFile::encodeName(entry + QStringLiteral(".new-") + QString::number(getpid()));
    unlink(staged.constData());
    if (symlink(QFile::encodeName(target).constData(), staged.constData()) != 0)
        return FileResult::fromErrno(errno);
    if (rename(staged.constData(), QFile::encodeName(entry).constData()) != 0) {
        const int error = errno;
        unlink(staged.constData());
        return FileResult::fromErrno(error);
    }
    return FileResult::success();
}

bool DriveMap::isPracticeDrive(const QString& hostPath) {
    return QDir::cleanPath(hostPath) == QDir::cleanPath(practiceDrive());
}

std::optional<QString> DriveMap::hostRoot(QChar letter) {
    ensureExists();
    const QFileInfo entry(entryPath(letter));
    if (entry.isSymLink()) {
        // A folder whose name is not UTF-8 is no drive (HostText).
        const HostPaths::LinkText link = HostPaths::linkText(entry.filePath());
        if (!link.result)
            return std::nullopt;
        return QDir::cleanPath(QDir(dosDevicesDir()).absoluteFilePath(link.text));
    }
    if (entry.isDir())
        return entry.absoluteFilePath();
    return std::nullopt;
}

QString DriveMap::toDosPath(const QString& hostPath) {
    const QString path = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    const auto match = longestRootOf(path);
    if (!match)
        return {};
    QString rest = remainderAfter(match->root, path);
    rest.replace(u'/', u'\\');
    return match->letter.toUpper() + QStringLiteral(":\\") + rest;
}
