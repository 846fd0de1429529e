#pragma once

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/files/FileResult.h"

#include <QString>
#include <optional>

// A drive whose entry in the drive map leads to a raw FAT disk image (a whole disk
// with an MBR, or a bare volume, told apart by content) instead of a folder, such as
// the hard disk of a Windows 95 virtual machine. Every operation goes through
// mtools: the image is never mounted and no FAT structure is written by this
// program. The operations mean what DosFileSystem's mean and fail with the same
// reasons; trouble with the image itself names the drive and the image.
//
// A file is replaced as safely as FAT allows: the new contents are written under a
// temporary 8.3 name in the same folder, made durable, and then renamed over the
// old file in one mtools step, so that an interrupted write leaves the old file
// readable. A change holds an ImageClaim on the image, and is refused while an
// emulator uses it.
class ImageDrive {
public:
    // The image drive of an absolute DOS path; nothing for a path on a folder drive,
    // on an unmapped drive, and for relative and invalid paths.
    static std::optional<ImageDrive> forPath(const QString& dosPath);
    // True when the host root of a drive is a file (a disk image), not a folder.
    static bool isImage(const QString& hostRoot);

    std::optional<QStringList> list(const QString& folder, const QString& pattern,
                                    DosFileSystem::ListKind kind) const;
    // A folder's entries with their DOS attributes, in directory order; nothing when
    // the folder cannot be listed.
    std::optional<QList<ImageVolume::Entry>> entries(const QString& folder) const;
    std::optional<quint32> attributes(const QString& path) const;
    DosFileSystem::Contents read(const QString& path, qint64 maxBytes) const;
    FileResult write(const QString& path, const QByteArray& data) const;
    FileResult remove(const QString& path) const;
    // The volume label; empty when the volume has none or cannot be read.
    QString label() const;

    // A copy with an image drive on either side: the file is read whole and written
    // as a new file.
    static FileResult copy(const QString& from, const QString& to);

private:
    ImageDrive(QChar letter, const QString& image) : m_letter(letter), m_image(image) {}

    QChar m_letter;
    QString m_image;
};
