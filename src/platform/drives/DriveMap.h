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
    // Creates the map on first use: c: pointing at a fresh practice drive with an
    // empty WINDOWS folder, and z: pointing at "/". An existing map is left alone,
    // but a practice drive that c: points at and that is missing is made again.
    // A failure names the folder that could not be made and why.
    static FileResult ensureExists();
    // The host root of a drive, or nothing when the letter is not mapped.
    static std::optional<QString> hostRoot(QChar letter);
    // The DOS path of a host path: the drive whose root is the longest prefix of
    // the path; z: catches everything else. Returns an empty text when no drive fits.
    static QString toDosPath(const QString& hostPath);
};
