#include "platform/drives/WindowsDir.h"

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DosPath.h"

#include <optional>

namespace {

const QString DefaultWindowsDir = QStringLiteral("C:\\WINDOWS");
// A real MSDOS.SYS is under 2 KB; anything past this is not one.
constexpr qint64 MaxMsdosSysSize = 64 * 1024;

QString readMsdosSys() {
    const auto msdosSys = DosFileSystem::readFile(QStringLiteral("C:\\MSDOS.SYS"), MaxMsdosSysSize);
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

} // namespace

std::optional<QString> WindowsDirOfMsdosSys() {
    const QString winDir = winDirEntry(readMsdosSys()).value_or(QString());
    return winDir.isEmpty() ? std::nullopt : onItsDrive(winDir);
}

QString WindowsDir() {
    return WindowsDirOfMsdosSys().value_or(DefaultWindowsDir);
}
