#include "platform/ui/WindowActivation.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The X server's current time, which this program's next requests carry: a window
// manager refuses to let a program take the focus with a time older than the user's
// last action elsewhere ("focus stealing prevention"), and the request is the user's
// own action, just now. 0 where it cannot be had.
quint32 useCurrentServerTime(QPlatformNativeInterface& native, QScreen* screen) {
    const auto now = static_cast<quint32>(
        reinterpret_cast<quintptr>(native.nativeResourceForScreen("gettimestamp", screen)));
    if (now == 0)
        return 0;
    using SetTime = void (*)(QScreen*, quint32);
    for (const char* function : {"setapptime", "setappusertime"}) {
        // Qt hands out its functions under a type of its own; their true type is this.
        if (auto set = reinterpret_cast<SetTime>(
                reinterpret_cast<void (*)()>(native.nativeResourceFunctionForScreen(function))))
            set(screen, now);
    }
    return now;
}

// Talks to an X11 window manager through the application's own connection, by the
// conventions of the Extended Window Manager Hints.
class WindowManagerRequests {
public:
    explicit WindowManagerRequests(QWidget* window) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        QScreen* screen = window->screen();
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!native || !screen || !x11 || !x11->connection())
            return;
        m_connection = x11->connection();
        m_root = static_cast<xcb_window_t>(
            reinterpret_cast<quintptr>(native->nativeResourceForScreen("rootwindow", screen)));
        m_window = static_cast<xcb_window_t>(window->winId());
        m_time = useCurrentServerTime(*native, screen);
    }

    bool isValid() const { return m_connection && m_root && m_window; }

    // Onto the desktop the user is on, unless it is there already or on all of them.
    void moveToCurrentDesktop() const {
        constexpr quint32 AllDesktops = 0xFFFFFFFF;
        const std::optional<quint32> current = cardinal(m_root, "_NET_CURRENT_DESKTOP");
        const std::optional<quint32> own = cardinal(m_window, "_NET_WM_DESKTOP");
        if (current && own && *own != *current && *own != AllDesktops)
            send("_NET_WM_DESKTOP", {*current, UsersRequest});
    }

    // As a pager or a taskbar asks for a click of the user's: window managers then
    // also restore a minimised window, where for a program's own request they may
    // only mark it as wanting attention.
    void activate() const { send("_NET_ACTIVE_WINDOW", {UsersRequest, m_time}); }

private:
    static constexpr quint32 UsersRequest = 2; // source indication: a pager, for the user

    xcb_atom_t atom(const char* name) const {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                m_connection, xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::optional<quint32> cardinal(xcb_window_t window, const char* name) const {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!reply || reply->type != XCB_ATOM_CARDINAL || xcb_get_property_value_length(reply.get()) != 4)
            return std::nullopt;
        return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    }

    void send(const char* type, std::initializer_list<quint32> data) const {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    quint32 m_time = 0;
};

} // namespace

namespace WindowActivation {

QByteArray launchToken() {
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland;
}

void bringForward(QWidget* window, const QByteArray& launchToken) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
    // Qt's Wayland platform activates the window with the token it finds here.
    if (onWayland() && !launchToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", launchToken);
    window->raise();
    target->raise();
    target->activateWindow();
    if (const WindowManagerRequests requests(window); onX11() && requests.isValid()) {
        requests.moveToCurrentDesktop();
        requests.activate();
    }
}

} // namespace WindowActivation
