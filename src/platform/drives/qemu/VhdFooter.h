#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The 512-byte footer that ends every VHD (Virtual PC, Hyper-V) disk image. A fixed
// VHD is raw disk data followed by it, so only the footer tells it from a raw disk;
// a dynamic one also starts with a copy of it.
struct VhdFooter {
    QByteArray creator;   // the program that made the image ("vpc ", "win ", "qemu")
    quint64 diskSize = 0; // the size the footer gives, in bytes

    // The footer of the open file, or nothing when it ends in none.
    static std::optional<VhdFooter> of(int fd);
};
