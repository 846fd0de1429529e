#pragma once

#include "platform/drives/WalkFolder.h"
#include "platform/drives/image/ImageTree.h"

#include <QString>
#include <QStringList>
#include <memory>

// One folder of a drive that is a disk image, opened for a walk over the drive: the
// counterpart of DriveFolder for image drives. The folder the walk starts from reads
// everything below it with one mtools command (ImageTree); its subfolders take their
// entries, with their real DOS attributes, from there.
class ImageFolder : public WalkFolder {
public:
    // folder: the names from the volume's root; attributes are the folder's own.
    ImageFolder(QString image, QStringList folder, quint32 attributes,
                std::shared_ptr<const ImageTree> tree = nullptr)
        : m_image(std::move(image)), m_folder(std::move(folder)), m_attributes(attributes),
          m_tree(std::move(tree)) {}

    quint32 attributes() const override { return m_attributes; }
    // A volume holds no kernel file systems.
    bool isPseudoFileSystem() const override { return false; }
    std::optional<QList<Entry>> readEntries() override;
    std::unique_ptr<WalkFolder> openSubfolder(const Entry& entry) const override;

private:
    QString m_image;
    QStringList m_folder;
    quint32 m_attributes;
    std::shared_ptr<const ImageTree> m_tree;
};
