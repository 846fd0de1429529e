#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One folder of a drive, opened for a walk over the drive (the find window's search):
// its entries come from one listing, and a subfolder is opened from its parent.
class WalkFolder {
public:
    struct Entry {
        QString name;           // as the drive spells it
        bool isFolder = false;  // a folder, or a link to one
        quint32 attributes = 0; // where the listing gives them
        QByteArray hostName;    // folders on a host: the name as the host stores it
    };

    virtual ~WalkFolder() = default;

    // The folder's DOS attributes.
    virtual quint32 attributes() const = 0;
    // Whether the folder belongs to one of the kernel's pseudo file systems (proc,
    // sysfs and the like): no files of the user's live there.
    virtual bool isPseudoFileSystem() const = 0;
    // The entries in the drive's order, without "." and ".."; nothing when the folder
    // cannot be read.
    virtual std::optional<QList<Entry>> readEntries() = 0;
    // A subfolder that readEntries() listed; nothing when it is a link, is gone or
    // cannot be opened.
    virtual std::unique_ptr<WalkFolder> openSubfolder(const Entry& entry) const = 0;

    // Asked now and then while a read takes long (on a disk image the first folder's
    // read lists everything below it); the read is given up when it says no.
    std::function<bool()> keepGoing;
};
