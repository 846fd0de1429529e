#pragma once

#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>

// A file made new in a host folder, never one that was there: its name is made from
// a base name and an extension ("big 320x400.bmp"), numbered where that name is
// taken ("big 320x400 (2).bmp"), and it is created exclusively, so no file is ever
// replaced. A write that fails leaves no file behind.
namespace NewFile {

struct Created {
    QString hostPath; // empty on failure
    FileResult result = FileResult::success();
};

// Makes the folder (and those above it) where missing.
Created create(const QString& hostFolder, const QString& baseName, const QString& extension,
               const QByteArray& data);

} // namespace NewFile
