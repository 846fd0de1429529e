#pragma once

class QKeyEvent;

// The keyboard's two ways to a control's popup menu, as on Windows: the Menu key,
// which Qt's X11 and Wayland platforms turn into a context-menu event of their own,
// and Shift+F10, which they leave a plain key press.
namespace KeyboardMenu {

bool isShiftF10(const QKeyEvent* event);

} // namespace KeyboardMenu
