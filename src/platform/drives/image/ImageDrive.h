#pragma once

#include "platform/drives/Drive.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/drives/image/ImageWrite.h"
#include "platform/files/FileResult.h"

#include <QString>
#include <optional>

// A drive whose entry in the drive map leads to a raw FAT disk image (a whole disk
// with an MBR, or a bare volume, told apart by content) instead of a folder, such as
// the hard disk of a Windows 95 virtual machine. Every operation goes through
// mtools: the image is never mounted and no FAT structure is written by this
// program. The operations mean what a FolderDrive's mean and fail with the same
// reasons; trouble with the image itself names the drive and the image.
//
// A file is written as safely as FAT allows (ImageWrite): under a temporary name in
// the same folder first, made durable, and then renamed into place, so that an
// interrupted write leaves the old file or the new one whole, and the next change to
// the folder finishes or undoes it. A change holds an ImageClaim on the image, and is
// refused while an emulator uses it.
class ImageDrive : public Drive {
public:
    ImageDrive(QChar letter, QString image) : m_letter(letter), m_image(std::move(image)) {}

    // An image has no host paths.
    std::optional<QString> hostPath(const QString&) const override { return std::nullopt; }
    // A FAT volume matches names without regard to case itself: a listing of the one
    // name tells, and a listing that fails cannot.
    Lookup lookUp(const QString& path) const override;
    std::optional<QStringList> list(const QString& folder, const QString& pattern,
                                    ListKind kind) const override;
    std::optional<quint32> attributes(const QString& path) const override;
    Contents read(const QString& path, qint64 maxBytes) const override;
    FileResult write(const QString& path, const QByteArray& data) const override;
    FileResult replaceKeepingAttributes(const QString& path, const QByteArray& data) const override;
    FileResult create(const QString& path, const QByteArray& data) const override;
    FileResult remove(const QString& path) const override;
    QString label() const override;
    std::unique_ptr<WalkFolder> openFolder(const QString& dosFolder) const override;

    // A folder's entries with their DOS attributes, in directory order; nothing when
    // the folder cannot be listed.
    std::optional<QList<ImageVolume::Entry>> entries(const QString& folder) const;

private:
    FileResult writeFile(const QString& path, const QByteArray& data, ImageWrite::Mode mode) const;
    std::optional<QStringList> namesIn(const QStringList& folder, const QString& pattern,
                                       ListKind kind) const;
    std::optional<QList<ImageVolume::Entry>> entriesIn(const QStringList& folder) const;

    QChar m_letter;
    QString m_image;
};
