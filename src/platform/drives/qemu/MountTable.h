#pragma once

#include "platform/files/FileResult.h"

#include <QString>
#include <QStringList>

// The FUSE mounts of this process's mount namespace, as /proc/self/mountinfo lists
// them, and their removal.
namespace MountTable {

// Whether a FUSE file system is mounted on the path.
bool isFuseMount(const QString& path);
// The FUSE mount points inside a folder.
QStringList fuseMountsIn(const QString& folder);
// Detaches the mount at once, even where a process still has a file of it open or
// its server is gone (fusermount3 -u -z; umount2 with MNT_DETACH without it).
FileResult detach(const QString& path);

} // namespace MountTable
