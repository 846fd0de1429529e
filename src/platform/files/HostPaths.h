#pragma once

#include "platform/files/FileResult.h"

#include <QString>

// Host paths as the kernel resolves them.
namespace HostPaths {

struct RealPath {
    QString path; // empty on failure
    FileResult result = FileResult::success();
};
// realpath(3): every link and dot resolved; the path must exist, and be UTF-8.
RealPath realPath(const QString& hostPath);

struct LinkText {
    QString text; // empty on failure
    FileResult result = FileResult::success();
};
// readlink(2): what a symbolic link says; a failure where that is not UTF-8.
LinkText linkText(const QString& hostPath);

// mkdir -p: makes the folder and any missing ones above it.
FileResult makeFolders(const QString& hostPath);

// True when the path is the folder itself or lies below it ("/a" holds "/a/b", not
// "/ab"; "/" holds every absolute path).
bool isWithin(const QString& folder, const QString& path);

} // namespace HostPaths
