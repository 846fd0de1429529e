#pragma once

#include "platform/drives/Drives.h"

#include <QStringList>

// What drive C: is and what the program finds on it, for a person: the folder or
// disk image and its kind, the volume label, the Windows folder, which of the three
// screens and of their backups exist, and whether a virtual machine holds the image.
struct InstallationState {
    DriveFacts facts;
    // One finding a line, the drive itself first.
    QStringList lines;

    static InstallationState ofDriveC();
    // "qcow2 disk image (QEMU), FAT partition 1"
    static QString kindText(const DriveFacts& facts);
};
