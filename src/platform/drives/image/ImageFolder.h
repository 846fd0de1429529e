#pragma once

#include "platform/drives/WalkFolder.h"
#include "platform/drives/image/ImageDrive.h"

#include <QString>

// One folder of a drive that is a disk image, opened for a walk over the drive: the
// counterpart of DriveFolder for image drives. Its entries come from one listing of
// the folder on the volume, with their real DOS attributes.
class ImageFolder : public WalkFolder {
public:
    // dosFolder ends in "\"; attributes are the folder's own.
    ImageFolder(ImageDrive drive, QString dosFolder, quint32 attributes)
        : m_drive(std::move(drive)), m_path(std::move(dosFolder)), m_attributes(attributes) {}

    quint32 attributes() const override { return m_attributes; }
    // A volume holds no kernel file systems.
    bool isPseudoFileSystem() const override { return false; }
    std::optional<QList<Entry>> readEntries() override;
    std::unique_ptr<WalkFolder> openSubfolder(const Entry& entry) const override;

private:
    ImageDrive m_drive;
    QString m_path;
    quint32 m_attributes;
};
