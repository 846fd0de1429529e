#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/LeftoverRecord.h"

#include <QString>

class ImageVolume;

// What a write on an image (ImageWrite) that was cut off left behind, put right at
// the next change to its folder. Each write records its target and its temporary
// names (LeftoverRecord) before it makes a file, and drops the record when it is
// done, so a name of a record is proven the program's own; a file of the user's that
// merely has such a name is never touched. By the names that are there:
//   - the new file (temporary) and the target: the write never got to its renames;
//     the new file goes.
//   - the new file and the old one (aside), no target: cut between its renames; the
//     new file was whole and durable before the first, so the write is finished.
//   - the old file and the target: cut before the old file was removed; it goes.
//   - the old file alone: the write is undone.
// A leftover is removed only where its clusters are its own (ClusterChains).
namespace ImageLeftovers {

// The record of a write to the volume's folder; aside is empty for a new file.
LeftoverRecord record(const ImageVolume& volume, const QString& target, const QString& temporary,
                      const QString& aside);
// Puts right what cut-off writes left in the volume's folder (the volume is claimed),
// and lists it again where anything changed. A failure where a leftover is damaged
// and stays (the reason names it and what to do); the volume is changed no further.
FileResult recover(ImageVolume& volume);

} // namespace ImageLeftovers
