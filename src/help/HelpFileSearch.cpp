/*
 * Turns a help file name into the host path of an existing regular file. A name with a slash,
 * backslash or colon is resolved only as a DOS path. A bare name is tried beside the program, then
 * under the data folder given by VLM_PROGRAM_TO_DATA, then in the current DOS folder and finally
 * in the Windows folder. The first hit wins.
 */
#include "help/HelpFileSearch.h"

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/WindowsDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Yields the path only when it names an existing regular file, so that a folder or a failed
// conversion gives nothing and the next candidate can be tried.
std::optional<QString> fileAt(const std::optional<QString>& hostPath) {
    if (hostPath && QFileInfo(*hostPath).isFile())
        return hostPath;
    return std::nullopt;
}

// "C:\APP\APP.HLP" and "DOCS/APP.HLP" name a place and are not bare, while "APP.HLP" is.
bool isBareName(const QString& name) {
    return !name.contains(u'\\') && !name.contains(u'/') && !name.contains(u':');
}

} // namespace

namespace HelpFileSearch {

std::optional<QString> find(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    if (!isBareName(name))
        return fileAt(DosFileSystem::toHostPath(name));
    const QDir program(QCoreApplication::applicationDirPath());
    // The program's own copies are tried before any path through a drive, so they win over a
    // same-named file there.
    for (const QString& own :
         {program.filePath(name), program.filePath(QStringLiteral(VLM_PROGRAM_TO_DATA "/") + name)}) {
        if (auto found = fileAt(QDir::cleanPath(own)))
            return found;
    }
    if (auto here = fileAt(DosFileSystem::toHostPath(name)))
        return here;
    return fileAt(DosFileSystem::toHostPath(WindowsDir() + u'\\' + name));
}

QString describeFolders() {
    return QStringLiteral("the program's folders, the current folder and the Windows folder (") +
           WindowsDir() + u')';
}

} // namespace HelpFileSearch
