#pragma once

#include <QByteArray>

class QWidget;

// Brings a window of the program forward at the request of another program (a later
// start of this one): out of the minimised state, onto the current desktop where
// the window manager moves it there or switches to it, on top and active.
namespace WindowActivation {

// The token that lets the desktop activate a window for the program being started,
// as the launcher passed it (DESKTOP_STARTUP_ID on X11, XDG_ACTIVATION_TOKEN on
// Wayland); empty where there is none. Read before the application takes it.
QByteArray launchToken();

// A modal window open over it is brought forward with it and keeps the focus.
void bringForward(QWidget* window, const QByteArray& launchToken);

} // namespace WindowActivation
