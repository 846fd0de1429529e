#include "help/HelpFileSearch.h"

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/WindowsDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

std::optional<QString> fileAt(const std::optional<QString>& hostPath) {
    if (hostPath && QFileInfo(*hostPath).isFile())
        return hostPath;
    return std::nullopt;
}

bool isBareName(const QString& name) {
    return !name.contains(u'\\') && !name.contains(u'/') && !name.contains(u':');
}

} // namespace

namespace HelpFileSearch {

std::optional<QString> find(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    if (auto here = fileAt(DosFileSystem::toHostPath(name)); here || !isBareName(name))
        return here;
    if (auto own = fileAt(QDir(QCoreApplication::applicationDirPath()).filePath(name)))
        return own;
    return fileAt(DosFileSystem::toHostPath(WindowsDir() + u'\\' + name));
}

QString describeFolders() {
    return QStringLiteral("the current folder, the program's folder and the Windows folder (") +
           WindowsDir() + u')';
}

} // namespace HelpFileSearch
