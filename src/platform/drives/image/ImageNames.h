#pragma once

#include <QString>

// The names of the temporary files of a write on an image. mtools 4.0.32 aborts a
// rename (an assertion in its directory cache) when the new name needs more
// directory slots than the old one and the old entry is followed by free slots, as
// a Windows folder that has seen use has; a rename between two names that take the
// same number of slots never does. So each temporary name takes as many slots as
// the name of the file it stands in for: "~VLMxxxx.TMP" (four hex digits, a plain
// 8.3 name, one slot) beside a plain name, and a long name padded to as many long-name
// slots beside a long one ("~VLMxxxx_____________.TMP").
namespace ImageNames {

// The directory slots a name takes on FAT: one for a plain 8.3 name, spelled in one
// case; one more for each 13 characters of a name that needs a long name.
int slotsOf(const QString& name);
// A temporary name with the token that takes as many slots as the name.
QString temporaryLike(const QString& name, quint16 token);
// The name as a rename to it spells it on the volume: mren keeps the case flags of
// the entry it renames, and a temporary file has none, so a plain 8.3 name comes out
// in upper case; a long name as given.
QString asRenamed(const QString& name);

} // namespace ImageNames
