#pragma once

#include "platform/drives/Drive.h"

#include <QList>
#include <QString>
#include <memory>

struct MappedDrive {
    QChar letter;     // lower case, 'a' to 'z'
    QString hostRoot; // the host folder or disk image that is the drive
    QString label;    // the volume label, empty when the drive has none
};

// The one place that decides what kind of drive a letter is: a drive map entry that
// leads to a folder is a FolderDrive, one that leads to a file a disk image
// (ImageDrive). A path without a drive is a file of the current folder.
namespace Drives {

// The drive of a DOS path; nothing for an unmapped drive and a text that is no path.
std::unique_ptr<Drive> forPath(const QString& dosPath);
// Every mapped drive, in letter order, with its label.
QList<MappedDrive> all();

} // namespace Drives
