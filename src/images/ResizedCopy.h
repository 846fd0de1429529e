#pragma once

#include "platform/files/FileResult.h"
#include "platform/pictures/Picture.h"

#include <QString>

// What the resize offer writes: the stretched picture as a new bitmap in the
// program's data folder, named after the original ("big.png" gives
// "big 320x400.bmp", else "big 320x400 2.bmp" and so on). The original is never
// written.
namespace ResizedCopy {

struct Saved {
    QString dosPath; // how the program reaches the new file; empty on failure
    // The new file, or on failure the file or folder the failure concerns.
    QString hostPath;
    FileResult result = FileResult::success();
};

// Refused before anything is written where the data folder lies on none of the
// program's drives: the program could not open the new file.
Saved save(const Picture& stretched, const QString& originalPath);

} // namespace ResizedCopy
