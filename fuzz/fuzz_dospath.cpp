// The DOS path resolver and the file operations on it, in a temporary world of two
// drives full of links: to files and folders inside, outside and on the other drive,
// dangling, looping and up to the drive's parent. Whatever the path, the resolved
// host path lies inside its drive's root, and a write, copy, delete or rewrite changes
// nothing outside the root of the drive it writes to: not the files around the
// drives, not the other drive, not the drive map.
//
// Input: "c" FROM "\n" TO copies, "d" PATH deletes, "r" PATH rewrites a system file
// (read-only or not) keeping its attributes, any other first byte writes PATH.
#include "Require.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class World {
public:
    World() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_base.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_base.filePath(QStringLiteral("data"))));
        const QString devices = DriveMap::dosDevicesDir();
        QDir().mkpath(devices);
        // The program's data folder, made at its start, keeps the records of its writes.
        QDir().mkpath(m_base.filePath(QStringLiteral("data/vanu-logo-manager")));
        link(root(u'c'), devices + QStringLiteral("/c:"));
        link(root(u'd'), devices + QStringLiteral("/d:"));
        // A drive inside another one.
        link(root(u'c') + QStringLiteral("/WINDOWS"), devices + QStringLiteral("/e:"));
        write(QStringLiteral("outside/victim.txt"), "outside");
        write(QStringLiteral("outside/folder/inner.txt"), "inner");
        QDir().mkpath(m_base.filePath(QStringLiteral("cwd")));
        QDir::setCurrent(m_base.filePath(QStringLiteral("cwd")));
    }

    QString root(QChar drive) const { return m_base.filePath(QStringLiteral("drive_") + drive); }

    // The drives as every input finds them.
    void reset() const {
        QDir(root(u'c')).removeRecursively();
        QDir(root(u'd')).removeRecursively();
        write(QStringLiteral("drive_c/LOGO.SYS"), "logo");
        write(QStringLiteral("drive_c/WINDOWS/LOGOW.SYS"), "logow");
        write(QStringLiteral("drive_c/WINDOWS/logos.sys"), "logos");
        write(QStringLiteral("drive_d/FILE.TXT"), "d");
        const QString c = root(u'c');
        link(QStringLiteral("LOGO.SYS"), c + QStringLiteral("/INSIDE.SYS"));
        link(QStringLiteral(".."), c + QStringLiteral("/WINDOWS/BACK"));
        link(QStringLiteral("../outside/victim.txt"), c + QStringLiteral("/OUT.SYS"));
        link(m_base.filePath(QStringLiteral("outside/victim.txt")), c + QStringLiteral("/ABS.SYS"));
        link(QStringLiteral("../outside/new.txt"), c + QStringLiteral("/NEW.SYS"));
        link(QStringLiteral("../outside"), c + QStringLiteral("/OUTDIR"));
        link(QStringLiteral(".."), c + QStringLiteral("/UP"));
        link(QStringLiteral("LOOP"), c + QStringLiteral("/LOOP"));
        link(QStringLiteral("../drive_d"), c + QStringLiteral("/TOD"));
        link(QStringLiteral("../config/vanu-logo-manager/dosdevices"), c + QStringLiteral("/MAP"));
        link(QStringLiteral("../drive_c/LOGO.SYS"), root(u'd') + QStringLiteral("/TOC.SYS"));
    }

    // Every entry of the world but those inside the given folder (none for an empty
    // name): a file's mode and contents, a folder's mode, a link's target.
    QMap<QString, QByteArray> outside(const QString& folder) const {
        QMap<QString, QByteArray> entries;
        QDirIterator it(m_base.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!folder.isEmpty() && path.startsWith(folder + u'/'))
                continue;
            entries.insert(path, describe(path));
        }
        return entries;
    }

private:
    static void link(const QString& target, const QString& name) {
        require(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0,
                "the world's links can be made");
    }

    void write(const QString& relative, const QByteArray& contents) const {
        const QString path = m_base.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size(),
                "the world's files can be made");
    }

    static QByteArray describe(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0)
            return "missing";
        const QByteArray mode = QByteArray::number(status.st_mode, 8);
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(native.constData(), target, sizeof target);
            return "-> " + QByteArray(target, length < 0 ? 0 : length);
        }
        if (!S_ISREG(status.st_mode))
            return mode;
        QFile file(path);
        return mode + ' ' + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }

    QTemporaryDir m_base;
};

World& world() {
    static World instance;
    return instance;
}

// The resolved host path of an absolute path lies in its drive's root, without a "."
// or ".." to lead it out.
void checkResolution(const DosPath& path, const QString& text) {
    const auto root = DriveMap::hostRoot(path.drive);
    const auto host = DosFileSystem::toHostPath(text);
    if (!root || !host)
        return;
    require(*host == *root || host->startsWith(*root + u'/'), "a path resolves inside its drive");
    const QStringList below = host->mid(root->size()).split(u'/', Qt::SkipEmptyParts);
    require(!below.contains(QStringLiteral("..")) && !below.contains(QStringLiteral(".")),
            "a resolved path has no dot components");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char operation = char(data[0]);
    const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString first = rest.section(u'\n', 0, 0);
    const QString second = rest.section(u'\n', 1);
    const QString target = operation == 'c' ? second : first;
    const DosPath path = DosPath::parse(target);
    // A relative path has no drive to stay in.
    if (path.kind != DosPath::Kind::Absolute)
        return 0;

    World& drives = world();
    drives.reset();
    checkResolution(path, target);
    // An unmapped drive has no inside: nothing may change at all.
    const QString inside = DriveMap::hostRoot(path.drive).value_or(QString());
    const auto before = drives.outside(inside);
    if (operation == 'c')
        DosFileSystem::copyFile(first, second);
    else if (operation == 'd')
        DosFileSystem::deleteFile(first);
    else if (operation == 'r')
        DosFileSystem::replaceKeepingAttributes(first, "rewritten");
    else
        DosFileSystem::writeFile(first, "written");
    require(drives.outside(inside) == before, "nothing outside the drive changes");
    return 0;
}
