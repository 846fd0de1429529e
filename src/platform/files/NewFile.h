#pragma once

#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>

// A file of the program's own written under a name that no entry of its folder has
// yet: "stem.ext", else "stem 2.ext", "stem 3.ext" and so on. No file is ever
// replaced; the folder is made first where it is missing.
namespace NewFile {

struct Written {
    FileResult result = FileResult::success();
    QString hostPath; // the file written; empty on failure
};

Written write(const QString& hostFolder, const QString& stem, const QString& extension,
              const QByteArray& data);

} // namespace NewFile
