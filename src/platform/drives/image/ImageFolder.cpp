#include "platform/drives/image/ImageFolder.h"

std::optional<QList<ImageFolder::Entry>> ImageFolder::readEntries() {
    const auto listed = m_drive.entries(m_path);
    if (!listed)
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(listed->size());
    for (const ImageVolume::Entry& entry : *listed)
        entries.append({entry.name, entry.isFolder(), entry.attributes, {}});
    return entries;
}

std::unique_ptr<WalkFolder> ImageFolder::openSubfolder(const Entry& entry) const {
    if (!entry.isFolder)
        return nullptr;
    return std::make_unique<ImageFolder>(m_drive, m_path + entry.name + u'\\', entry.attributes);
}
