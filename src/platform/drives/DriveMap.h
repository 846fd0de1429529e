#pragma once

#include "platform/files/FileResult.h"

#include <QList>
#include <QString>
#include <optional>

// The drive letters, after Wine's model: a folder "dosdevices" in the program's
// configuration folder holds one symlink per drive ("c:" ... "z:") to the host
// folder (or disk image) that is that drive's root. What kind of drive an entry
// makes is decided by Drives.
class DriveMap {
public:
    static QString dosDevicesDir();
    // Makes the map where it is missing, and the entries a drive map must have: c:
    // pointing at a fresh practice drive with an empty WINDOWS folder where there is
    // no c:, and z: pointing at "/" where there is no z:. Other entries are left
    // alone, and so is an entry that leads nowhere; but a practice drive that c:
    // points at and that is missing is made again. A failure names the folder that
    // could not be made and why.
    static FileResult ensureExists();
    // Points a drive at a host folder or disk image, replacing its entry in one step:
    // a program that looks at the map meanwhile sees the old entry or the new one.
    static FileResult link(QChar letter, const QString& target);
    // Whether a host path is the program's own practice drive C:.
    static bool isPracticeDrive(const QString& hostPath);
    // The host root of a drive, or nothing when the letter is not mapped.
    static std::optional<QString> hostRoot(QChar letter);
    // The DOS path of a host path: the drive whose root is the longest prefix of
    // the path; z: catches everything else. Returns an empty text when no drive fits.
    static QString toDosPath(const QString& hostPath);
};
