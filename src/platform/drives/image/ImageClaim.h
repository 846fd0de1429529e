#pragma once

#include "platform/files/FileResult.h"

#include <QString>

// The right to change a disk image, held for one change. The image is opened for
// writing and locked both ways programs lock files (flock, and an open file
// description lock over the whole file, which conflicts with the range locks QEMU
// holds on every image it runs), so that no emulator starts on it meanwhile.
//
// Taking it fails, with the reason, where the image is read-only, where another
// program holds a lock on it, or where another program has it open for writing, as
// an emulator that runs it does whether or not it locks (seen in /proc).
class ImageClaim {
public:
    static ImageClaim take(const QString& imagePath);

    ImageClaim(ImageClaim&& other) noexcept;
    ImageClaim& operator=(ImageClaim&&) = delete;
    ImageClaim(const ImageClaim&) = delete;
    ImageClaim& operator=(const ImageClaim&) = delete;
    // Releases the locks.
    ~ImageClaim();

    // On failure, what keeps the image from being changed ("is read-only").
    const FileResult& result() const { return m_result; }
    int fd() const { return m_fd; }
    // Makes what was written to the image so far durable.
    FileResult sync() const;

private:
    ImageClaim(int fd, FileResult result) : m_fd(fd), m_result(std::move(result)) {}

    int m_fd = -1;
    FileResult m_result;
};
