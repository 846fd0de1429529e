#pragma once

#include "platform/files/FileResult.h"

#include <QList>
#include <QString>

// The formats of the disk images emulators write that this program opens.
enum class DiskFormat { Raw, Vdi, Vmdk, Qcow2, Vhd, Vhdx };

// What QEMU makes of a disk image file: its format and those of its backing files,
// each told by content (qemu-img info), never by the file's name. A fixed VHD, which
// qemu-img takes for raw data, is told by its footer.
struct QemuImage {
    struct Layer {
        QString file;
        DiskFormat format = DiskFormat::Raw;
    };

    // Failure where the file is in a format this program does not open, has a backing
    // file that is missing, or QEMU is not installed or cannot read it.
    FileResult result = FileResult::success();
    // The failure is that the file is no disk image this program opens: raw data
    // without a FAT volume, or a format it does not open.
    bool unusable = false;
    // The image itself first, then the backing file it is an overlay of, and so on.
    QList<Layer> layers;

    static QemuImage inspect(const QString& path);
    // QEMU's name of a format's driver ("vpc" for VHD).
    static QString driver(DiskFormat format);
};
