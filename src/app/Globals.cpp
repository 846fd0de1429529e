/*
 * Sets every variable declared in Globals.h back to empty, zero or false, all seven tip texts
 * included.
 */
#include "app/Globals.h"

void resetGlobals() {
    CurrentImagePath.clear();
    LastImportPath.clear();
    UnsavedChanges = false;
    PopupTarget = 0;
    ResizeTarget.clear();
    ResizeCancelled = false;
    TipIndex = 0;
    TipText.fill(QString());
}
