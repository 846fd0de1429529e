/*
 * Resolves a DOS path to the host folder and entry name that a write, replace or remove may act
 * on, or to the reason it may not. The path is parsed and, for an absolute one, its drive's real
 * root found. Next the host path is resolved, and both its entry folder and its resolved folder
 * are checked against Bounds. Last the existing entry's kind is checked against the use. The
 * chosen folder is opened and checked once more, since it may have changed in between.
 */
#include "platform/WriteTarget.h"

#include "platform/DosFileSystem.h"
#include "platform/DosPath.h"
#include "platform/DriveMap.h"
#include "platform/HostTarget.h"

#include <optional>

namespace {

// Where the file of a change may lie: inside the drive's real root (when the path
// has a drive), and never in the drive map's own folder.
struct Bounds {
    QChar drive;
    QString root; // empty: no drive to stay in
    QString driveMap;

    // The root bound is tested before the drive-map bound; nullopt means the folder is allowed.
    // The drive-map test is plain string equality with the drive map folder's real path.
    std::optional<FileResult> refusal(const QString& folder, const QString& target) const {
        if (!root.isEmpty() && !isWithinFolder(root, folder))
            return FileResult::failure(FileReason::outsideDrive(drive, target));
        if (!driveMap.isEmpty() && folder == driveMap)
            return FileResult::failure(FileReason::InDriveMap);
        return std::nullopt;
    }
};

// An existing file always passes, and a folder or other kind is always refused. A missing entry is
// refused only for Remove, since a write may create it.
std::optional<FileResult> kindRefusal(HostTarget::Kind kind, WriteTarget::Use use) {
    switch (kind) {
    case HostTarget::Kind::File:
        return std::nullopt;
    case HostTarget::Kind::Folder:
        return FileResult::failure(FileReason::IsFolder);
    case HostTarget::Kind::Other:
        return FileResult::failure(FileReason::NotRegularFile);
    case HostTarget::Kind::Missing:
        break;
    }
    if (use == WriteTarget::Use::Remove)
        return FileResult::failure(FileReason::NotFound);
    return std::nullopt;
}

} // namespace

WriteTarget WriteTarget::resolve(const QString& dosPath, Use use) {
    const DosPath path = DosPath::parse(dosPath);
    if (path.kind == DosPath::Kind::Invalid)
        return WriteTarget(FileResult::failure(FileReason::NotAPath));
    // The drive map folder is compared in the form realPathOf gives, the same form as the folders
    // it is checked against.
    Bounds bounds{path.drive, QString(), realPathOf(DriveMap::dosDevicesDir()).path};
    if (path.kind == DosPath::Kind::Absolute) {
        const auto root = DriveMap::hostRoot(path.drive);
        if (!root)
            return WriteTarget(FileResult::failure(FileReason::NoSuchDrive));
        const RealPath realRoot = realPathOf(*root);
        if (!realRoot.result)
            return WriteTarget(
                FileResult::failure(FileReason::driveUnreachable(path.drive, realRoot.result.reason())));
        // A bare drive root such as "C:\" names no file to act on.
        if (path.components.isEmpty())
            return WriteTarget(FileResult::failure(FileReason::driveRoot(path.drive)));
        // A relative path leaves root empty, so only the drive-map bound applies to it.
        bounds.root = realRoot.path;
    }
    const auto host = DosFileSystem::toHostPath(dosPath);
    if (!host)
        return WriteTarget(FileResult::failure(FileReason::NoSuchDrive));

    const HostTarget target = HostTarget::resolve(*host);
    // Bounds are checked before target.result, so an out-of-bounds path is refused as such even
    // when it also failed to resolve.
    for (const QString& folder : {target.entryFolder, target.folder}) {
        if (auto refused = bounds.refusal(folder, target.path()))
            return WriteTarget(*refused);
    }
    if (!target.result)
        return WriteTarget(target.result);
    if (auto refused = kindRefusal(target.kind, use))
        return WriteTarget(*refused);

    const bool replace = use == Use::Replace;
    // Replace works in the resolved folder under the resolved name; Remove and plain writes work
    // on the entry as named in its own folder.
    HostFolder folder = HostFolder::open(replace ? target.folder : target.entryFolder);
    if (!folder.result())
        return WriteTarget(folder.result());
    // The folder may have been swapped for a link since it was resolved.
    if (auto refused = bounds.refusal(folder.realPath(), target.path()))
        return WriteTarget(*refused);
    return WriteTarget(std::move(folder), replace ? target.name : target.entryName, target.path());
}
