#pragma once

#include "platform/drives/image/ImageDrive.h"

#include <QList>
#include <QString>
#include <optional>

// One folder of a drive that is a disk image, opened for a walk over the drive: the
// counterpart of DriveFolder for image drives. Its entries come from one listing of
// the folder on the volume, with their real DOS attributes.
class ImageFolder {
public:
    struct Entry {
        QString name; // as the volume spells it
        bool isFolder;
        quint32 attributes;
    };

    // The folder at a DOS path ("C:\" or "C:\WINDOWS\") of an image drive; nothing
    // for a folder drive, or when the path is no folder on the image.
    static std::optional<ImageFolder> open(const QString& dosFolder);

    quint32 attributes() const { return m_attributes; }
    // A volume holds no kernel file systems.
    bool isPseudoFileSystem() const { return false; }
    // The entries in directory order; nothing when the folder cannot be listed.
    std::optional<QList<Entry>> readEntries() const;
    // A subfolder that readEntries() listed.
    std::optional<ImageFolder> openSubfolder(const Entry& entry) const;

private:
    ImageFolder(ImageDrive drive, QString dosFolder, quint32 attributes)
        : m_drive(std::move(drive)), m_path(std::move(dosFolder)), m_attributes(attributes) {}

    ImageDrive m_drive;
    QString m_path; // ends in "\"
    quint32 m_attributes;
};
