#pragma once

#include <QStringList>

class PictureControl;
class frmMain;

// Files dropped from a file manager onto a picture control of the main window.
namespace FileDrop {

// Imports the first file as the load command does; dropped onto a slot, the imported
// picture then goes into that slot, as a drop from the preview puts it there. Of
// several files only the first is taken, and the status bar says so. A file that is
// no picture changes nothing, as its import does not.
void onto(frmMain& main, PictureControl* target, const QStringList& hostPaths);

} // namespace FileDrop
