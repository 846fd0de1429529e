#pragma once

#include <QSet>
#include <QString>
#include <optional>

class ImageVolume;

// The cluster chains of a folder's files on an image, as mshowfat shows them, to
// tell whether a file's clusters are its own before it is removed. mdel frees a
// file's chain: removing an entry that shares its chain with another (a rename cut
// off between its writes) frees the other file's data, and removing one whose chain
// runs into a free cluster (a copy cut off between its writes) corrupts both FATs.
class ClusterChains {
public:
    // Nothing where mshowfat cannot tell.
    static std::optional<ClusterChains> of(const ImageVolume& volume);

    // Whether the entry's chain is whole and shares no cluster with any other entry of
    // the folder (an empty file has none to share).
    bool isOwn(const QString& name) const;

private:
    QSet<QString> m_notOwn; // case-folded names
};
