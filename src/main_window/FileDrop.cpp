#include "main_window/FileDrop.h"

#include "app/Globals.h"
#include "images/ImageImport.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"

#include <QStatusBar>
#include <QTimer>

namespace {

// The note stays until the pointer moves over a control with a tip again: the tip
// timer would replace it at its next tick.
void tellOnlyTheFirst(frmMain& main, const QStringList& hostPaths) {
    const QString first = hostPaths.constFirst();
    const QString dosPath = DriveMap::toDosPath(first);
    main.Timer2->stop();
    main.StatusBar1->showMessage(QStringLiteral("%1 files were dropped; only the first is imported: %2")
                                     .arg(hostPaths.size())
                                     .arg(dosPath.isEmpty() ? first : dosPath));
}

} // namespace

namespace FileDrop {

void onto(frmMain& main, PictureControl* target, const QStringList& hostPaths) {
    if (hostPaths.isEmpty())
        return;
    if (hostPaths.size() > 1)
        tellOnlyTheFirst(main, hostPaths);
    if (!ImageImport::importHostFile(main, hostPaths.constFirst()) || target == main.CurrentPicture)
        return;
    target->setPicture(main.CurrentPicture->picture());
    UnsavedChanges = true;
}

} // namespace FileDrop
