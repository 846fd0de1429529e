#include "images/ImageImport.h"

#include "app/Globals.h"
#include "images/FileErrorBox.h"
#include "images/SizeRule.h"
#include "images/formAnpassen.h"
#include "main_window/ImageLibrary.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString OpenDialogTitle = QStringLiteral("Neues Bild laden");
const QString OpenDialogFilter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|Systemdateien (*.sys)|*.sys|");

// Only user imports (position 7 on) are compared, as exact text: a standard screen
// chosen through the dialog gets a node of its own.
bool isListed(const ImageLibrary& library, const QString& path) {
    for (int n = ImageLibrary::FirstUserImport; n <= library.nodeCount(); ++n) {
        if (library.nodeText(n) == path)
            return true;
    }
    return false;
}

// Carriage returns only, no line feeds: the message keeps the form it always had.
QString refusal(QSize measured) {
    return QStringLiteral("Unable to import image. You can only import images that are in a dimension of "
                          "320 * 400 pixels.") +
           QStringLiteral("\r\r") + QStringLiteral("Your image is in a dimension of ") +
           QString::number(measured.width()) + QStringLiteral(" * ") + QString::number(measured.height()) +
           QStringLiteral(" pixels.");
}

// The last import of this run, else the last one listed from earlier runs.
QString lastImport(const ImageLibrary& library) {
    if (!LastImportPath.isEmpty() || library.nodeCount() < ImageLibrary::FirstUserImport)
        return LastImportPath;
    return library.nodeText(library.nodeCount());
}

} // namespace

namespace ImageImport {

void loadImage(frmMain& main) {
    const OpenFileRequest request{OpenDialogTitle, OpenDialogFilter, lastImport(*main.TV1)};
    const std::optional<QString> chosen = Dialogs::current().openFile(&main, request);
    if (!chosen)
        return;
    importHostFile(main, *chosen);
}

// The host's file browsers show host paths; the program speaks the drives' paths.
bool importHostFile(frmMain& main, const QString& hostPath) {
    const QString path = DriveMap::toDosPath(hostPath);
    if (path.isEmpty()) {
        FileErrorBox::show(&main, QStringLiteral("The image could not be imported."), hostPath,
                           QStringLiteral("It lies on none of the program's drives"));
        return false;
    }
    return ImportImage(main, path);
}

bool ImportImage(frmMain& main, const QString& path) {
    const PictureLoad measured = DosFileSystem::loadPicture(path);
    if (!measured.ok())
        return false;
    if (!admit(path, measured.picture.size(), &main))
        return false;
    // After an accepted resize the file holds the rewritten picture.
    const PictureLoad loaded = DosFileSystem::loadPicture(path);
    if (!loaded.ok())
        return false;
    main.CurrentPicture->setPicture(loaded.picture);
    CurrentImagePath = path;
    LastImportPath = path;
    main.AB();
    if (!isListed(*main.TV1, path))
        main.TV1->addUserImport(path);
    return true;
}

bool admit(const QString& path, QSize measured, QWidget* parent) {
    if (measured == SizeRule::ScreenSize)
        return true;
    ResizeTarget = path;
    Dialogs::current().beep();
    Dialogs::current().messageBox(parent, {QStringLiteral("Unable to import image"), refusal(measured),
                                           MsgIcon::Critical, MsgButtons::Ok});
    formAnpassen::offer(parent);
    return !ResizeCancelled;
}

} // namespace ImageImport
