#pragma once

#include "platform/files/FileResult.h"

#include <QString>

// A host path followed to the file it stands for, as a change to it must see it:
// the real folder (no links, no dots) of the entry the path names, and the real
// folder and name of the file at the end of the links, if the entry is one.
struct HostTarget {
    enum class Kind { Missing, File, Folder, Other };

    // Failure where a folder on the way is missing or the links loop; the folders
    // are then as far as they could be followed.
    FileResult result = FileResult::success();
    QString entryFolder;
    QString entryName;
    QString folder;
    QString name;
    Kind kind = Kind::Missing;

    QString path() const;

    static HostTarget resolve(const QString& hostPath);
};
