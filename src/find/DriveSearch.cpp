#include "find/DriveSearch.h"

#include "platform/DriveFolder.h"
#include "platform/FileAttributes.h"
#include "platform/WildcardPattern.h"

#include <QList>
#include <vector>

namespace {

// A folder being searched: the subfolders it still has to hand on.
struct Level {
    DriveFolder folder;
    QString path; // ends in "\"
    QList<DriveFolder::Entry> subfolders;
    qsizetype next = 0;
};

bool isSearched(const DriveFolder& folder) {
    return folder.attributes() == FileAttributes::Directory && !folder.isPseudoFileSystem();
}

} // namespace

DriveSearch::DriveSearch(const QString& pattern) : m_pattern(pattern) {}

qint64 DriveSearch::run(const QString& startFolder) {
    const WildcardPattern pattern(m_pattern);
    qint64 found = 0;
    std::vector<Level> levels;

    // One folder: its matching files, then its subfolders are put on the stack.
    const auto search = [&](DriveFolder folder, const QString& path) {
        if (folderEntered)
            folderEntered(path);
        Level level{std::move(folder), path, {}, 0};
        for (DriveFolder::Entry& entry : level.folder.readEntries().value_or(QList<DriveFolder::Entry>())) {
            if (entry.isFolder) {
                level.subfolders.append(std::move(entry));
            } else if (pattern.matches(entry.name)) {
                ++found;
                if (fileFound)
                    fileFound(path + entry.name);
            }
        }
        levels.push_back(std::move(level));
        return !folderDone || folderDone();
    };

    auto root = DriveFolder::open(startFolder);
    if (!root || root->isPseudoFileSystem() || !search(std::move(*root), startFolder))
        return found;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.subfolders.size()) {
            levels.pop_back();
            continue;
        }
        const DriveFolder::Entry& entry = level.subfolders.at(level.next++);
        auto subfolder = level.folder.openSubfolder(entry);
        if (!subfolder || !isSearched(*subfolder))
            continue;
        const QString path = level.path + entry.name + u'\\';
        if (!search(std::move(*subfolder), path))
            break;
    }
    return found;
}
