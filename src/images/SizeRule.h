#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The one size an action screen may have, and what an import does about any other.
namespace SizeRule {

// Width and height in the bitmap's own pixels.
inline constexpr QSize ScreenSize(320, 400);

// Decides whether the picture file at `path`, measured at `measured` pixels, may be
// imported. A 320 x 400 picture passes silently. Any other size is refused with a
// beep and a message, and the resize offer is shown modally over `parent`: the
// picture passes only when the user let the offer rewrite the file to 320 x 400.
// Sets ResizeTarget to the path and leaves the offer's answer in ResizeCancelled.
bool admit(const QString& path, QSize measured, QWidget* parent);

} // namespace SizeRule
