/*
 * A filter on the window starts the timer at its first paint, or when a one-second fallback armed
 * on Show fires first.
 */
#include "platform/ui/StartAfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

StartAfterFirstPaint::StartAfterFirstPaint(QWidget* window, QTimer* timer) : QObject(window), m_timer(timer) {
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(1000);
    connect(&m_fallback, &QTimer::timeout, this, &StartAfterFirstPaint::start);
    window->installEventFilter(this);
}

bool StartAfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !m_started)
        m_fallback.start();
    else if (event->type() == QEvent::Paint)
        start();
    return QObject::eventFilter(watched, event);
}

void StartAfterFirstPaint::start() {
    // Later paints and a late fallback end here, so the timer is started once.
    if (m_started)
        return;
    m_started = true;
    m_fallback.stop();
    m_timer->start();
}
