#pragma once

#include <QString>
#include <optional>

// Finds a help file the way the help viewer is asked for one: by bare name, looked
// for first where the program keeps its own (its folder, and the data folder of an
// installed program), then in the current folder and the Windows directory, without
// regard to case where the folder is on a drive. The program's own help always wins
// over one that a drive brings. A name with a folder is taken as a DOS path and
// looked for only there.
namespace HelpFileSearch {

// The host path of the file found, or nothing.
std::optional<QString> find(const QString& name);
// The folders searched, for a message: "the program's folders, ..., C:\WINDOWS".
QString describeFolders();

} // namespace HelpFileSearch
