#include "platform/drives/image/ImageFolder.h"

#include "platform/files/FileAttributes.h"

std::optional<ImageFolder> ImageFolder::open(const QString& dosFolder) {
    auto drive = ImageDrive::forPath(dosFolder);
    if (!drive)
        return std::nullopt;
    const auto attributes = drive->attributes(dosFolder);
    if (!attributes || !(*attributes & FileAttributes::Directory))
        return std::nullopt;
    const QString path = dosFolder.endsWith(u'\\') ? dosFolder : dosFolder + u'\\';
    return ImageFolder(std::move(*drive), path, *attributes);
}

std::optional<QList<ImageFolder::Entry>> ImageFolder::readEntries() const {
    const auto listed = m_drive.entries(m_path);
    if (!listed)
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(listed->size());
    for (const ImageVolume::Entry& entry : *listed)
        entries.append({entry.name, entry.isFolder(), entry.attributes});
    return entries;
}

std::optional<ImageFolder> ImageFolder::openSubfolder(const Entry& entry) const {
    if (!entry.isFolder)
        return std::nullopt;
    return ImageFolder(m_drive, m_path + entry.name + u'\\', entry.attributes);
}
