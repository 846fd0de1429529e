/*
 * Walks one drive depth first with an explicit stack of Level records rather than by recursion.
 * search() lists one folder, counts and reports its matching files, keeps its subfolder entries
 * and pushes the folder onto the stack. The loop in walk() then opens the next unvisited subfolder
 * of the topmost Level and searches it, and pops a Level once all its subfolders are done. Each of
 * the four callbacks is optional and is checked before it is called.
 */
#include "find/DriveSearch.h"

#include "platform/drives/Drives.h"
#include "platform/drives/WildcardPattern.h"
#include "platform/files/FileAttributes.h"

#include <QList>
#include <vector>

namespace {

// A folder being searched: the subfolders it still has to hand on.
struct Level {
    std::unique_ptr<WalkFolder> folder;
    QString path; // ends in "\"
    QList<WalkFolder::Entry> subfolders;
    qsizetype next = 0;
};

bool isSearched(const WalkFolder& folder) {
    return folder.attributes() == FileAttributes::Directory && !folder.isPseudoFileSystem();
}

} // namespace

DriveSearch::DriveSearch(const QString& pattern) : m_pattern(pattern) {}

// A drive is a host folder or a disk image; the walk is the same over both.
qint64 DriveSearch::run(const QString& startFolder) {
    const auto drive = Drives::forPath(startFolder);
    // A path without a drive, or a start folder that cannot be opened, ends the run with 0 found.
    auto root = drive ? drive->openFolder(startFolder) : nullptr;
    return root ? walk(std::move(root), startFolder) : 0;
}

qint64 DriveSearch::walk(std::unique_ptr<WalkFolder> root, const QString& startFolder) {
    const WildcardPattern pattern(m_pattern);
    qint64 found = 0;
    std::vector<Level> levels;

    // One folder: its matching files, then its subfolders are put on the stack.
    const auto search = [&](std::unique_ptr<WalkFolder> folder, const QString& path) {
        if (folderEntered)
            folderEntered(path);
        Level level{std::move(folder), path, {}, 0};
        // A folder whose entries cannot be read counts as empty, because value_or gives an empty
        // list.
        for (auto& entry : level.folder->readEntries().value_or(QList<WalkFolder::Entry>())) {
            if (entry.isFolder) {
                level.subfolders.append(std::move(entry));
            } else if (pattern.matches(entry.name)) {
                ++found;
                if (fileFound)
                    fileFound(path + entry.name);
            }
        }
        levels.push_back(std::move(level));
        // With no folderDone set the walk goes on; otherwise its answer decides.
        return !folderDone || folderDone();
    };

    // Only the root folder is given the stillWanted check; the subfolders opened later do not get
    // it.
    root->keepGoing = stillWanted;
    // A root that is itself a pseudo file system is not searched. A false from folderDone after
    // the root returns the root's count at once.
    if (root->isPseudoFileSystem() || !search(std::move(root), startFolder))
        return found;
    while (!levels.empty()) {
        // level and entry refer into levels and are used only up to the call to search(); the
        // push_back in that call may move them.
        Level& level = levels.back();
        if (level.next == level.subfolders.size()) {
            levels.pop_back();
            continue;
        }
        const auto& entry = level.subfolders.at(level.next++);
        auto subfolder = level.folder->openSubfolder(entry);
        if (!subfolder || !isSearched(*subfolder))
            continue;
        // The path keeps its trailing backslash: "C:\" plus "WINDOWS" gives "C:\WINDOWS\", to
        // which file names are added as they are.
        const QString path = level.path + entry.name + u'\\';
        if (!search(std::move(subfolder), path))
            break;
    }
    return found;
}
