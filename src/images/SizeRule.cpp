/*
 * Enforces the screen size on import: a picture already 320 x 400 passes at once; any other is
 * refused with a beep and a message, and the resize offer then decides.
 */
#include "images/SizeRule.h"

#include "app/Globals.h"
#include "images/formAnpassen.h"
#include "platform/Dialogs.h"

namespace {

// Carriage returns only, no line feeds: the message keeps the form it always had.
QString refusal(QSize measured) {
    return QStringLiteral("Unable to import image. You can only import images that are in a dimension of "
                          "320 * 400 pixels.") +
           QStringLiteral("\r\r") + QStringLiteral("Your image is in a dimension of ") +
           QString::number(measured.width()) + QStringLiteral(" * ") + QString::number(measured.height()) +
           QStringLiteral(" pixels.");
}

} // namespace

namespace SizeRule {

bool admit(const QString& path, QSize measured, QWidget* parent) {
    if (measured == ScreenSize)
        return true;
    // Set before the offer is shown, because the offer reads the file at this path every time it
    // is activated.
    ResizeTarget = path;
    Dialogs::current().beep();
    Dialogs::current().messageBox(parent, {QStringLiteral("Unable to import image"), refusal(measured),
                                           MsgIcon::Critical, MsgButtons::Ok});
    formAnpassen::offer(parent);
    // True only after the offer's OK wrote the resized copy.
    return !ResizeCancelled;
}

} // namespace SizeRule
