#pragma once

#include "platform/FileResult.h"

#include <QString>

// Host paths as the kernel resolves them.
namespace HostPaths {

struct RealPath {
    QString path; // empty on failure
    FileResult result = FileResult::success();
};
// realpath(3): every link and dot resolved; the path must exist.
RealPath realPath(const QString& hostPath);

// True when the path is the folder itself or lies below it ("/a" holds "/a/b", not
// "/ab"; "/" holds every absolute path).
bool isWithin(const QString& folder, const QString& path);

} // namespace HostPaths
