#include "platform/ui/FixedSizeWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The requests of xdg_toplevel that carry the size hints (xdg-shell, stable).
constexpr quint32 SetMaxSize = 7;
constexpr quint32 SetMinSize = 8;

using WaylandMarshal = void (*)(void* proxy, quint32 opcode, ...);

// libwayland-client, as Qt's Wayland plugin has loaded it; nothing when it has not.
WaylandMarshal waylandMarshal() {
    static const WaylandMarshal marshal = [] {
        void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<WaylandMarshal>(dlsym(library, "wl_proxy_marshal")) : nullptr;
    }();
    return marshal;
}

Qt::WindowFlags withoutMaximizeButton(QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint)) {
        // Spell out the buttons the window would have had by default.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (window->windowType() == Qt::Window)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags & ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
}

} // namespace

void FixedSizeWindow::apply(QWidget* window) {
    window->setWindowFlags(withoutMaximizeButton(window));
    new FixedSizeWindow(window);
}

FixedSizeWindow::FixedSizeWindow(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    if (window->windowHandle())
        watch(window->windowHandle());
}

bool FixedSizeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if ((event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) &&
            m_window->windowHandle() != m_handle)
            watch(m_window->windowHandle());
        // Restored once the maximized size has been painted: a compositor takes no
        // request to restore a state the window has not shown yet.
        if (event->type() == QEvent::Paint && m_restorePending) {
            m_restorePending = false;
            QTimer::singleShot(0, this, &FixedSizeWindow::restore);
        }
    }
    return QObject::eventFilter(watched, event);
}

QSize FixedSizeWindow::fixedSize() const {
    return m_window->minimumSize() == m_window->maximumSize() ? m_window->maximumSize() : QSize();
}

void FixedSizeWindow::watch(QWindow* handle) {
    if (!handle)
        return;
    m_handle = handle;
    connect(handle, &QWindow::windowStateChanged, this, &FixedSizeWindow::onStateChanged);
    if (!onWayland())
        return;
    for (auto changed : {&QWindow::minimumWidthChanged, &QWindow::minimumHeightChanged,
                         &QWindow::maximumWidthChanged, &QWindow::maximumHeightChanged})
        connect(handle, changed, this, &FixedSizeWindow::keepWaylandSizeHints);
    connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            QTimer::singleShot(0, this, &FixedSizeWindow::sendWaylandSizeHints);
    });
    keepWaylandSizeHints();
}

void FixedSizeWindow::onStateChanged(Qt::WindowState state) {
    if (state != Qt::WindowMaximized && state != Qt::WindowFullScreen)
        return;
    m_restorePending = true;
    m_window->update();
}

void FixedSizeWindow::restore() {
    if (m_handle)
        m_handle->setWindowStates(m_handle->windowStates() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Qt keeps a window within its maximum size even when the compositor has maximized
// it, and a Wayland compositor ends the program whose maximized window does not take
// the size it was given. So Qt's own limit is lifted, and the compositor is told the
// fixed size directly instead.
void FixedSizeWindow::keepWaylandSizeHints() {
    if (!m_handle || !fixedSize().isValid())
        return;
    const QSize unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (m_handle->maximumSize() != unlimited)
        m_handle->setMaximumSize(unlimited);
    QTimer::singleShot(0, this, &FixedSizeWindow::sendWaylandSizeHints);
}

// The hints are in the window's geometry, which takes in the title bar and border
// that Qt draws on Wayland.
void FixedSizeWindow::sendWaylandSizeHints() {
    const QSize size = fixedSize();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    const WaylandMarshal marshal = waylandMarshal();
    if (!m_handle || !size.isValid() || !native || !marshal)
        return;
    void* toplevel = native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), m_handle);
    if (!toplevel)
        return;
    const QMargins frame = m_handle->frameMargins();
    const int width = size.width() + frame.left() + frame.right();
    const int height = size.height() + frame.top() + frame.bottom();
    marshal(toplevel, SetMinSize, width, height);
    marshal(toplevel, SetMaxSize, width, height);
}
