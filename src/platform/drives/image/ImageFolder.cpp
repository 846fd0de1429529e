/*
 * The first readEntries reads the whole tree below this folder once; each subfolder shares that
 * tree, and none can be opened before it is read.
 */
#include "platform/drives/image/ImageFolder.h"

std::optional<QList<ImageFolder::Entry>> ImageFolder::readEntries() {
    if (!m_tree)
        m_tree = ImageTree::read(m_image, m_folder, keepGoing);
    return m_tree ? m_tree->entries(m_folder) : std::nullopt;
}

std::unique_ptr<WalkFolder> ImageFolder::openSubfolder(const Entry& entry) const {
    if (!entry.isFolder || !m_tree)
        return nullptr;
    return std::make_unique<ImageFolder>(m_image, m_folder + QStringList{entry.name}, entry.attributes,
                                         m_tree);
}
