#pragma once

class QWidget;

// Gives a window's mouse and keyboard input back or takes it away, as the Windows
// function of that name does: the windows it owns (a viewer, a find window) stay
// as they are. A toolkit child widget would otherwise follow its parent.
void EnableWindow(QWidget* window, bool enable);
