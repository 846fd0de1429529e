#pragma once

#include "platform/files/FileResult.h"

#include <QString>

// The program's per-user folders, after the XDG base directory rules. They are
// read from the environment on every call so that tests can point them at
// temporary folders.
namespace ConfigPaths {

// $XDG_CONFIG_HOME/vanu-logo-manager (default ~/.config/vanu-logo-manager)
QString configDir();
// $XDG_DATA_HOME/vanu-logo-manager (default ~/.local/share/vanu-logo-manager)
QString dataDir();
// The user's home folder ($HOME), where a file dialog of the program opens to look
// for what lies outside its drives.
QString homeDir();
// $XDG_RUNTIME_DIR/vanu-logo-manager: the program's files that last only while it
// runs (the mount points of disk images it opens). Without that variable, a folder
// of this user's own in the temporary folder.
QString runtimeDir();
// A failure, naming the environment variable, where one of these folders is named
// in bytes that are not UTF-8: no text of the program names that folder (HostText),
// so it cannot be used, and no other may silently take its place.
FileResult check();

} // namespace ConfigPaths
