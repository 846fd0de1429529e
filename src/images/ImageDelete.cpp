/*
 * Carries out the delete command for the picture control last right-clicked: a Yes/No confirmation
 * comes first, then PopupTarget picks one of the three slots or the preview. Every deletion goes
 * through deleteAndEmpty, which asks DosFileSystem to delete the file before the control is given
 * an empty picture.
 */
#include "images/ImageDelete.h"

#include "app/Globals.h"
#include "app/ScreenFiles.h"
#include "images/FileErrorBox.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/ui/Dialogs.h"

namespace {

bool confirmed(frmMain& main) {
    // Only a Yes answer lets the delete go ahead; any other answer leaves files and controls
    // untouched.
    return Dialogs::current().messageBox(&main, {QStringLiteral("Vanu Logo Manager"),
                                                 QStringLiteral("Delete image?"), MsgIcon::Question,
                                                 MsgButtons::YesNo}) == MsgAnswer::Yes;
}

// Deletes the file and only then empties the control that showed it.
void deleteAndEmpty(frmMain& main, const QString& file, PictureControl* control) {
    // The FileResult tests false on failure, and its reason text is what the error box shows after
    // the file name.
    if (const FileResult deleted = DosFileSystem::deleteFile(file); !deleted) {
        FileErrorBox::show(&main, QStringLiteral("The image could not be deleted."), file, deleted.reason());
        return;
    }
    control->setPicture(Picture());
}

// A slot's file is the live screen file of its screen, whatever path the slot's picture was loaded
// from.
void deleteSlot(frmMain& main, Screen screen, PictureControl* slot) {
    deleteAndEmpty(main, ScreenFiles::live(screen), slot);
}

void deletePreview(frmMain& main) {
    // An empty preview has nothing to delete: the user gets a beep and an error even though the
    // confirmation was already answered Yes.
    if (main.CurrentPicture->picture().isEmpty()) {
        Dialogs::current().beep();
        Dialogs::current().messageBox(&main,
                                      {QStringLiteral("Error"), QStringLiteral("Please select an image"),
                                       MsgIcon::Critical, MsgButtons::Ok});
        return;
    }
    // The current image's file, even when the preview shows a picture dropped on it.
    deleteAndEmpty(main, CurrentImagePath, main.CurrentPicture);
}

} // namespace

namespace ImageDelete {

void run(frmMain& main) {
    if (!confirmed(main))
        return;
    // 1 to 3 are the startup, wait and shutdown slots; 4 is the preview.
    switch (PopupTarget) {
    case 1:
        deleteSlot(main, Screen::Startup, main.Startlogo);
        break;
    case 2:
        deleteSlot(main, Screen::Wait, main.WaitForShutdown);
        break;
    case 3:
        deleteSlot(main, Screen::Shutdown, main.Shutdown);
        break;
    case 4:
        deletePreview(main);
        break;
    default:
        break; // no right click yet: nothing to delete
    }
}

} // namespace ImageDelete
