/*
 * Counts Shift as the only modifier, ignoring the keypad flag, so Ctrl+Shift+F10 does not match.
 */
#include "platform/ui/KeyboardMenu.h"

#include <QKeyEvent>

namespace KeyboardMenu {

bool isShiftF10(const QKeyEvent* event) {
    return event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

} // namespace KeyboardMenu
