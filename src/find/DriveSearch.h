#pragma once

#include <QString>
#include <functional>
#include <memory>

class WalkFolder;

// The find window's walk over one drive, without any window: every folder that is a
// plain folder (attributes exactly 0x10) is searched, in pre-order: a folder's own
// matching files first, then each of its subfolders in the order the file system
// returns them, each with everything below it, before the next. Links to folders,
// read-only, hidden, system and archive folders and the kernel's pseudo file
// systems are not entered. A folder or file that cannot be read is skipped.
//
// The drive may be a host folder or a disk image (whose first folder lists the whole
// drive with one mtools command). The walk keeps a stack of the folders it is in, each
// with the subfolders still to search, so its time is linear in the number of entries.
class DriveSearch {
public:
    // The pattern is matched against file names with Windows wildcards.
    explicit DriveSearch(const QString& pattern);

    // Called with each folder ("C:\WINDOWS\") as its search begins.
    std::function<void(const QString& folder)> folderEntered;
    // Called with the full path of each matching file, in the order found.
    std::function<void(const QString& path)> fileFound;
    // Called after each folder; the walk goes on while it returns true.
    std::function<bool()> folderDone;
    // Called now and then while one read takes long (on a disk image the first folder's
    // read lists the whole drive at once); the walk ends when it returns false.
    std::function<bool()> stillWanted;

    // Searches the folder ("C:\") and everything below it; the number of files found.
    // A folder that cannot be opened gives 0.
    qint64 run(const QString& startFolder);

private:
    qint64 walk(std::unique_ptr<WalkFolder> root, const QString& startFolder);

    QString m_pattern;
};
