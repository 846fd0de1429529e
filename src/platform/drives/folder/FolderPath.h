#pragma once

#include "platform/files/FileResult.h"

#include <QString>
#include <optional>

// DOS paths on drives that are host folders, and paths without a drive (files of the
// current folder). Each component is looked up in its host folder without regard to
// case, the exact name first; a name that does not exist yet keeps the spelling it
// was given.
namespace FolderPath {

// The host path of a DOS path, or nothing when its drive is unknown or the text is
// no usable path. searched turns into a failure where a folder on the way could not
// be searched for the next name.
std::optional<QString> resolve(const QString& dosPath, FileResult& searched);
std::optional<QString> resolve(const QString& dosPath);

// Whether a host entry exists (a link counts, wherever it leads); nothing where that
// cannot be told, and searched says why.
std::optional<bool> exists(const QString& hostPath, FileResult& searched);

} // namespace FolderPath
