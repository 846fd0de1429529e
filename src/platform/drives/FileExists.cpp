/*
 * Reports whether a pattern listing finds at least one name.
 */
#include "platform/drives/FileExists.h"

#include "platform/drives/DosFileSystem.h"

bool FileExists(const QString& path) {
    const auto names = DosFileSystem::listPattern(path);
    return names && !names->isEmpty();
}
