#include "platform/drives/WindowsDir.h"

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/DriveOperation.h"
#include "platform/files/HostPaths.h"
#include "platform/settings/ConfigPaths.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString& DefaultWindowsDir = WindowsDirFile::Default;
// A real MSDOS.SYS is under 2 KB; anything past this is not one.
constexpr qint64 MaxMsdosSysSize = 64 * 1024;

QString readMsdosSys() {
    const auto msdosSys = DosFileSystem::readFile(WindowsDirFile::MsdosSys, MaxMsdosSysSize);
    return msdosSys.result ? QString::fromLatin1(msdosSys.data) : QString();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value of the first "WinDir=" line of the [Paths] section.
std::optional<QString> winDirEntry(const QString& msdosSys) {
    bool inPaths = false;
    for (const QString& rawLine : msdosSys.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inPaths = line.endsWith(u']') &&
                      sameName(line.mid(1, line.size() - 2).trimmed(), QStringLiteral("Paths"));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inPaths && equals > 0 && sameName(line.left(equals).trimmed(), QStringLiteral("WinDir")))
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

bool startsWithDrive(const QString& value) {
    return value.size() >= 2 && value[1] == u':';
}

// The directory on its drive, as the boot reads it: a value without a drive letter
// is on C: from its root, and ".." never climbs above a drive's root. The drive
// letter and the names keep the value's own spelling; no trailing backslash unless
// it is a drive root. Nothing for a value that is no usable path.
std::optional<QString> onItsDrive(const QString& winDir) {
    if (DosPath::parse(winDir).kind == DosPath::Kind::Invalid)
        return std::nullopt;
    const bool hasDrive = startsWithDrive(winDir);
    const DosPath path = DosPath::parse(hasDrive ? winDir : QStringLiteral("C:\\") + winDir);
    const QChar letter = hasDrive ? winDir[0] : QChar(u'C');
    return letter + QStringLiteral(":\\") + path.components.join(u'\\');
}

// The folder as the kernel names it, links resolved; as named where it cannot be.
QString realFolder(const QString& hostPath) {
    const HostPaths::RealPath real = HostPaths::realPath(hostPath);
    return real.result ? real.path : QDir::cleanPath(hostPath);
}

// z:, Wine's drive for the host, or a drive whose folder is the root or holds the
// home folder or the program's own folders. C:, the installation's own drive, and a
// drive that is a disk image never do.
bool mapsHostFiles(QChar letter) {
    if (letter.toLower() == u'c')
        return false;
    if (letter.toLower() == u'z')
        return true;
    const auto root = DriveMap::hostRoot(letter);
    if (!root || QFileInfo(*root).isFile())
        return false;
    const QString drive = realFolder(*root);
    for (const QString& folder : {QDir::homePath(), ConfigPaths::configDir(), ConfigPaths::dataDir()}) {
        if (HostPaths::isWithin(drive, realFolder(folder)) || HostPaths::isWithin(drive, folder))
            return true;
    }
    return false;
}

struct Choice {
    QString windowsDir = DefaultWindowsDir;
    QString refusal;
};

Choice choose() {
    const std::optional<QString> onDrive = WindowsDirOfMsdosSys();
    if (!onDrive)
        return {};
    const QChar letter = onDrive->at(0);
    if (mapsHostFiles(letter))
        return {DefaultWindowsDir,
                QStringLiteral("C:\\MSDOS.SYS names %1 as the Windows folder. Drive %2: maps this computer's "
                               "own files, not the Windows installation, so the program takes %3 as the "
                               "Windows folder instead.")
                    .arg(*onDrive, letter.toUpper(), DefaultWindowsDir)};
    return {*onDrive, QString()};
}

} // namespace

// Read once in a DriveOperation, and at each call outside one.
QString WindowsDir() {
    DriveOperation* operation = DriveOperation::current();
    if (operation && operation->windowsDir())
        return *operation->windowsDir();
    const QString windowsDir = choose().windowsDir;
    if (operation)
        operation->setWindowsDir(windowsDir);
    return windowsDir;
}

QString WindowsDirRefusal() {
    return choose().refusal;
}

std::optional<QString> WindowsDirOfMsdosSys() {
    const QString winDir = winDirEntry(readMsdosSys()).value_or(QString());
    return winDir.isEmpty() ? std::nullopt : onItsDrive(winDir);
}
