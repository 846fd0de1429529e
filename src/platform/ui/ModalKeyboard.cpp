/*
 * Watches every activation in the application and, when the activated window is one the modal
 * window blocks, raises and activates the modal window on a later event loop pass.
 */
#include "platform/ui/ModalKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

ModalKeyboard::ModalKeyboard(QWidget* modal) : QObject(modal), m_modal(modal) {
    // Installed on the application because the activations it must catch belong to other windows.
    qApp->installEventFilter(this);
}

bool ModalKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && blocks(window))
            QTimer::singleShot(0, this, &ModalKeyboard::takeBack);
    }
    return QObject::eventFilter(watched, event);
}

// A window-modal window blocks the window it belongs to and every window that
// belongs to that one; an application-modal one blocks every other window.
bool ModalKeyboard::blocks(const QWidget* window) const {
    // Only the active modal widget acts, so a modal window opened on top of this one takes over
    // instead.
    if (!m_modal || window == m_modal || !m_modal->isVisible() ||
        QApplication::activeModalWidget() != m_modal)
        return false;
    if (m_modal->windowModality() == Qt::ApplicationModal)
        return true;
    // For a dialog whose parent is a button in the main window, the owner is the main window; any
    // window whose parent chain reaches it is blocked.
    const QWidget* owner = m_modal->parentWidget() ? m_modal->parentWidget()->window() : nullptr;
    for (const QWidget* ancestor = window; ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor == owner)
            return true;
    }
    return false;
}

void ModalKeyboard::takeBack() {
    if (!m_modal || !m_modal->isVisible() || m_modal->isActiveWindow())
        return;
    m_modal->raise();
    m_modal->activateWindow();
}
