#pragma once

#include <QByteArray>

// Program entry: sets up the application (style, fonts, drive map) and runs the
// event loop from the splash window on.
namespace Program {

int run(int argc, char* argv[]);
// The look shared by the program and its tests: the classic "Windows" style and
// MS Sans Serif 8 pt as the default font.
void applyLook();
// Prepares what the program keeps before its first window: makes the drive map (and
// drive C:'s practice drive) where missing, clears up what a killed run left of the
// disk images it had open, starts reading drive C:'s screens, checks the settings
// file, and tells the user once in a message box what cannot be made or used. False,
// after a message naming the variable, when a folder's name in the environment
// cannot be used: the program cannot run.
bool checkStart();
// Checks the Windows folder that C:\MSDOS.SYS names, once the splash is shown, and
// tells the user in a message box where it is not taken.
void checkWindowsDir();
// The window system to run on, for QT_QPA_PLATFORM; empty leaves the choice to Qt.
// Where a session offers both Wayland and X11 and the user chose neither, X11 (with
// Wayland as the fallback): natively on Wayland a program can place none of its
// windows, and the design centres them and drags with the pointer across the screen.
QByteArray platformToUse();

} // namespace Program
