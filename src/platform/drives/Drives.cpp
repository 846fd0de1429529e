#include "platform/drives/Drives.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/folder/FolderDrive.h"
#include "platform/drives/image/ImageDrive.h"

#include <QFileInfo>

namespace {

// A drive map entry that leads to a file is a disk image; anything else is taken for
// a folder, and fails as one where it is none.
std::unique_ptr<Drive> forLetter(QChar letter) {
    const auto root = DriveMap::hostRoot(letter);
    if (!root)
        return nullptr;
    if (QFileInfo(*root).isFile())
        return std::make_unique<ImageDrive>(letter, *root);
    return std::make_unique<FolderDrive>(*root);
}

} // namespace

namespace Drives {

std::unique_ptr<Drive> forPath(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    switch (path.kind) {
    case DosPath::Kind::Invalid:
        return nullptr;
    case DosPath::Kind::Relative:
        return std::make_unique<FolderDrive>(QString());
    case DosPath::Kind::Absolute:
        break;
    }
    return forLetter(path.drive);
}

QList<MappedDrive> all() {
    QList<MappedDrive> drives;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const auto root = DriveMap::hostRoot(letter);
        if (const auto drive = forLetter(letter); root && drive)
            drives.append({letter, *root, drive->label()});
    }
    return drives;
}

} // namespace Drives
