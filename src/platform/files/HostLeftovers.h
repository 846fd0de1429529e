#pragma once

#include "platform/files/LeftoverRecord.h"

#include <QByteArray>
#include <QString>

// The named temporary files of TemporaryFile and what vouches for them: each one
// gets a LeftoverRecord that names its folder and name before the file is made, then
// the file's identity (device and inode) and, once it is written, its size and
// SHA-256 digest. The sweep removes a file of a record only where it still is that
// file (the same inode, or, where a file system numbers its inodes afresh, as FAT
// does, the same size and digest; with no identity recorded yet, an empty file,
// which is all a run cut off then leaves) and no living run holds it; a file of the
// user's of such a name is never removed.
namespace HostLeftovers {

// Records a name of an open folder (folderPath: its real path) before a file of that
// name is made; with the file's descriptor where it is made already, and what it
// holds where it is written already (sha256 not empty).
LeftoverRecord record(const QString& folderPath, const QString& name, int fd = -1, qint64 size = 0,
                      const QByteArray& sha256 = {});
// Adds the identity of the file made under the recorded name.
void recordFile(LeftoverRecord& record, int fd);
// Adds what the file holds once it is written.
void recordContents(LeftoverRecord& record, qint64 size, const QByteArray& sha256);
// Removes the proven leftovers of earlier runs from the folder, and the records of
// files that are gone.
void sweep(int folder, const QString& folderPath);

} // namespace HostLeftovers
