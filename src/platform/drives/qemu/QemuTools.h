#pragma once

#include "platform/files/FileResult.h"

#include <QString>

// The programs a disk image in an emulator's format needs besides mtools: QEMU's
// qemu-img and qemu-storage-daemon, and FUSE (its device, and fusermount3 for an
// ordinary user), each with the Debian package that brings it.
namespace QemuTools {

enum class Tool { QemuImg, StorageDaemon, Fusermount };

// Where the program is installed (on PATH, as mtools is looked for); empty when it is not.
QString path(Tool tool);
// "qemu-img is not installed (Debian package qemu-utils)"
QString missing(Tool tool);
// Failure where this user cannot mount a FUSE file system: no FUSE device, a device
// this user may not open, or no fusermount3 for an ordinary user.
FileResult fuseUsable();
// The FUSE device to look for; tests point it elsewhere (an empty text restores
// /dev/fuse).
void useFuseDevice(const QString& device);

} // namespace QemuTools
