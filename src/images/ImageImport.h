#pragma once

#include <QSize>
#include <QString>

class QWidget;
class frmMain;

// Bringing a bitmap from anywhere on the drives into the library.
namespace ImageImport {

// The load-image command: asks for a file with the open dialog and imports it. A
// cancelled dialog changes nothing. The dialog starts near the last import.
void loadImage(frmMain& main);

// Imports a file the user chose on the host (the open dialog, a drop from a file
// manager) by its DOS path; a file on none of the drives is reported. True when it
// was imported.
bool importHostFile(frmMain& main, const QString& hostPath);

// Imports the picture file at a DOS path: under the size rule (with the resize
// offer), it becomes the preview's picture and the current image, and is listed
// under "User imports" unless a user import of exactly that text is listed already.
// A file that cannot be read as a picture ends the import without a message. True
// when it was imported.
bool ImportImage(frmMain& main, const QString& path);

// Decides whether the picture file at `path`, measured at `measured` pixels, may be
// imported. A picture of the screen size passes silently. Any other size is refused
// with a beep and a message, and the resize offer is shown modally over `parent`: the
// picture passes only when the user let the offer rewrite the file to the screen size.
// Sets ResizeTarget to the path and leaves the offer's answer in ResizeCancelled.
bool admit(const QString& path, QSize measured, QWidget* parent);

} // namespace ImageImport
