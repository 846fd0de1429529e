#pragma once

#include "app/ScreenFiles.h"
#include "platform/pictures/Picture.h"

#include <QString>
#include <optional>

// What the main window says about a picture's animation, after a slot's status-bar
// tip and in the description a screen reader reads. Windows 95 animates only the
// startup screen: the same picture in the wait or shutdown slot stays still.
namespace AnimationNote {

// Added after the tip of a slot's screen: " (animated)" for an animated startup
// screen, " (still: only the startup screen animates)" for a picture with an
// animation in the wait or shutdown slot, nothing otherwise.
QString tipSuffix(Screen screen, const Picture& picture);
// Added after a picture control's description: the entries that cycle and whether
// the screen animates there; nothing for a still picture. No screen: the preview.
QString description(std::optional<Screen> screen, const Picture& picture);

} // namespace AnimationNote
