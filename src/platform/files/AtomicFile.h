#pragma once

#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>

class HostFolder;

// Replaces a file by writing a new one beside it (TemporaryFile) and renaming it
// over the old one after fsync, so that a crash, a kill or a full disk never leaves
// half a file: the old file stays whole until the new one is complete. A target
// whose DOS attributes say read-only is refused, as Windows refuses it. The new
// file keeps the old one's permissions and DOS attributes.
namespace AtomicFile {

// Replaces (or creates) the regular file of that name in an open folder; the name
// must not be a link (the caller has followed links to their end).
FileResult write(const HostFolder& folder, const QString& name, const QByteArray& data);
// Replaces an existing regular file even where its DOS attributes say read-only: the
// new file keeps the old one's permissions and attributes, read-only included. Only
// for a system file the user has agreed to have rewritten (MSDOS.SYS).
FileResult replaceKeepingAttributes(const HostFolder& folder, const QString& name, const QByteArray& data);
// Creates the regular file of that name in an open folder, atomically, only where the
// folder has no entry of that name: fails (Exists) and leaves that entry as it is.
FileResult create(const HostFolder& folder, const QString& name, const QByteArray& data);
// Replaces a file with the contents of a regular host file, read through links.
FileResult copy(const QString& fromHostPath, const HostFolder& folder, const QString& name);

// Replaces a file of the program's own by host path; links are followed.
FileResult write(const QString& hostPath, const QByteArray& data);

} // namespace AtomicFile
