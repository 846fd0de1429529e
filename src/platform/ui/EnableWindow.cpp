/*
 * Disabling a widget also disables the windows it owns, so its enabled direct child windows,
 * popups excepted, are enabled again afterwards.
 */
#include "platform/ui/EnableWindow.h"

#include <QWidget>

void EnableWindow(QWidget* window, bool enable) {
    QList<QWidget*> ownedEnabled;
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() && child->windowType() != Qt::Popup && child->isEnabled())
            ownedEnabled << child;
    }
    window->setEnabled(enable);
    for (QWidget* owned : std::as_const(ownedEnabled))
        owned->setEnabled(true);
}
