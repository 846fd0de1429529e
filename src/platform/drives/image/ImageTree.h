#pragma once

#include "platform/drives/WalkFolder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Every entry below one folder of a disk image, from one "mattrib -/ -X" over it whose
// output is taken as it comes: a walk over a whole volume costs one mtools command
// instead of one for each folder. Each folder's entries keep the volume's order and
// their real DOS attributes.
class ImageTree {
public:
    using KeepGoing = std::function<bool()>;

    // Lists the folder (names from the root) and all below it. keepGoing is asked now
    // and then while the listing comes; when it says no, the listing is ended, and
    // so is mattrib. Nothing where the folder cannot be listed or the listing was
    // ended.
    static std::shared_ptr<const ImageTree> read(const QString& image, const QStringList& folder,
                                                 const KeepGoing& keepGoing);

    // The entries of a folder (names from the root) within the tree; nothing for a
    // folder it does not hold.
    std::optional<QList<WalkFolder::Entry>> entries(const QStringList& folder) const;

private:
    void take(const QByteArray& output);
    void add(QByteArrayView line);

    QByteArray m_partialLine;
    QHash<QString, QList<WalkFolder::Entry>> m_folders; // by case-folded path
};
