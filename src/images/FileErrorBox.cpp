/*
 * Shows one critical "Error" box with an OK button; its text is what failed, a blank line, then
 * the file, a colon and the reason.
 */
#include "images/FileErrorBox.h"

#include "platform/ui/Dialogs.h"

namespace FileErrorBox {

void show(QWidget* parent, const QString& whatFailed, const QString& file, const QString& reason) {
    Dialogs::current().messageBox(parent,
                                  {QStringLiteral("Error"),
                                   whatFailed + QStringLiteral("\n\n") + file + QStringLiteral(": ") + reason,
                                   MsgIcon::Critical, MsgButtons::Ok});
}

} // namespace FileErrorBox
