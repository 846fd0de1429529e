/*
 * Places the window at once with its real frame, or the expected one while unframed; in that case
 * the object watches the window's events until a Move or activation shows a frame, then places it
 * again and deletes itself.
 */
#include "platform/ui/WindowCentring.h"

#include <QEvent>
#include <QWidget>

void WindowCentring::centre(QWidget* window, const QRect& reference, QMargins expectedFrame) {
    new WindowCentring(window, reference, expectedFrame);
}

WindowCentring::WindowCentring(QWidget* window, const QRect& reference, QMargins expectedFrame)
    : QObject(window), m_window(window), m_reference(reference) {
    const QMargins frame = frameOf(window);
    place(frame.isNull() ? expectedFrame : frame);
    if (frame.isNull())
        window->installEventFilter(this);
    else
        deleteLater();
}

QMargins WindowCentring::frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QPoint WindowCentring::centredIn(const QRect& reference, const QSize& outer) {
    // Integer halves: reference 0,0 1920×1080 and outer 802×631 give 960−401 and 540−315, so
    // 559,225.
    return {reference.left() + reference.width() / 2 - outer.width() / 2,
            reference.top() + reference.height() / 2 - outer.height() / 2};
}

void WindowCentring::place(QMargins frame) {
    // The frame's sides add to the size: 800×600 with margins 1,30,1,1 gives 802×631.
    const QSize outer = m_window->size().grownBy(frame);
    m_window->move(centredIn(m_reference, outer));
}

// The window manager's frame shows as a move of the window inside it, or by the
// time the window is activated.
bool WindowCentring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) {
        const QMargins frame = frameOf(m_window);
        if (!frame.isNull()) {
            m_window->removeEventFilter(this);
            place(frame);
            // deleteLater rather than delete, since the object is still inside its own event
            // filter.
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}
