#include "platform/drives/folder/WriteTarget.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/folder/FolderPath.h"
#include "platform/files/HostPaths.h"
#include "platform/files/HostTarget.h"

#include <optional>

namespace {

// Where the file of a change may lie: inside the drive's real root (when the path
// has a drive), and never in the drive map's own folder.
struct Bounds {
    QChar drive;
    QString root; // empty: no drive to stay in
    QString driveMap;

    std::optional<FileResult> refusal(const QString& folder, const QString& target) const {
        if (!root.isEmpty() && !HostPaths::isWithin(root, folder))
            return FileReason::outsideDrive(drive, target);
        if (!driveMap.isEmpty() && folder == driveMap)
            return FileResult::failure(FileError::InDriveMap);
        return std::nullopt;
    }
};

// Fills in the bounds of a path: a drive path stays inside the drive's real root,
// and is never the root itself.
FileResult findBounds(const DosPath& path, Bounds& bounds) {
    if (path.kind == DosPath::Kind::Invalid)
        return FileResult::failure(FileError::NotAPath);
    bounds = Bounds{path.drive, QString(), HostPaths::realPath(DriveMap::dosDevicesDir()).path};
    if (path.kind != DosPath::Kind::Absolute)
        return FileResult::success();
    const auto root = DriveMap::hostRoot(path.drive);
    if (!root)
        return FileResult::failure(FileError::NoSuchDrive);
    const HostPaths::RealPath realRoot = HostPaths::realPath(*root);
    if (!realRoot.result)
        return FileReason::driveUnreachable(path.drive, realRoot.result.reason());
    if (path.components.isEmpty())
        return FileReason::driveRoot(path.drive);
    bounds.root = realRoot.path;
    return FileResult::success();
}

std::optional<FileResult> kindRefusal(HostTarget::Kind kind, WriteTarget::Use use) {
    switch (kind) {
    case HostTarget::Kind::File:
        return std::nullopt;
    case HostTarget::Kind::Folder:
        return FileResult::failure(FileError::IsFolder);
    case HostTarget::Kind::Other:
        return FileResult::failure(FileError::NotRegularFile);
    case HostTarget::Kind::Missing:
        break;
    }
    if (use == WriteTarget::Use::Remove)
        return FileResult::failure(FileError::NotFound);
    return std::nullopt;
}

// Where it lies comes first: a link out of the drive is refused as such, also
// where its target does not exist.
std::optional<FileResult> refusal(const HostTarget& target, const Bounds& bounds, WriteTarget::Use use) {
    for (const QString& folder : {target.entryFolder, target.folder}) {
        if (auto refused = bounds.refusal(folder, target.path()))
            return refused;
    }
    if (!target.result)
        return target.result;
    return kindRefusal(target.kind, use);
}

} // namespace

WriteTarget WriteTarget::resolve(const QString& dosPath, Use use) {
    Bounds bounds;
    if (FileResult bounded = findBounds(DosPath::parse(dosPath), bounds); !bounded)
        return WriteTarget(bounded);
    const auto host = FolderPath::resolve(dosPath);
    if (!host)
        return WriteTarget(FileResult::failure(FileError::NoSuchDrive));
    const HostTarget target = HostTarget::resolve(*host);
    if (auto refused = refusal(target, bounds, use))
        return WriteTarget(*refused);

    const bool replace = use == Use::Replace;
    HostFolder folder = HostFolder::open(replace ? target.folder : target.entryFolder);
    if (!folder.result())
        return WriteTarget(folder.result());
    // The folder may have been swapped for a link since it was resolved.
    if (auto refused = bounds.refusal(folder.realPath(), target.path()))
        return WriteTarget(*refused);
    return WriteTarget(std::move(folder), replace ? target.name : target.entryName, target.path());
}
