#pragma once

#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>

class ImageVolume;

// Writes one file into the folder of a claimed image, so that no step ever leaves
// half a file, with mtools steps that never ask and never replace:
//   1. the new contents, whole, under a temporary name (mcopy), with the old file's
//      attributes (mattrib); then fsync;
//   2. for a replacement: the old file is renamed aside (mren), the new one renamed
//      to the name (mren), fsync, and the old one removed (mdel);
//      for a new file: the new one renamed to the name, which fails where that name
//      has been taken.
// A write cut off anywhere leaves the old file or the new one whole, under the name
// or a name of its record, and the next change to the folder puts that right
// (ImageLeftovers). mren -D o, which replaces in one step, is not used: on a folder
// whose slots lie in clusters far apart it can leave two entries of one name, two
// names of one chain, or neither file, when cut off; and with no terminal it
// replaces a read-only or system file without asking. Temporary names take as many
// directory slots as the name (ImageNames).
namespace ImageWrite {

enum class Mode {
    Replace, // replaces a file of the name, or creates it
    Create,  // only creates it; fails (Exists) where a file has the name
    // Replaces an existing file even where it is read-only, keeping its read-only,
    // hidden and system attributes (a system file the user agreed to have rewritten);
    // fails (NotFound) where there is none.
    ReplaceEvenReadOnly,
};

FileResult run(ImageVolume& volume, const QString& name, const QByteArray& data, Mode mode);

} // namespace ImageWrite
