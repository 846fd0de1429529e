#pragma once

#include <QString>
#include <optional>

// Finds a help file the way the help viewer is asked for one: by bare name, looked
// for in the current folder, the program's own folder and the Windows directory, in
// that order, without regard to case where the folder is on a drive. A name with a
// folder is taken as a DOS path and looked for only there.
namespace HelpFileSearch {

// The host path of the file found, or nothing.
std::optional<QString> find(const QString& name);
// The folders searched, for a message: "the current folder, ..., C:\WINDOWS".
QString describeFolders();

} // namespace HelpFileSearch
