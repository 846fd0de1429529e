#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Makes a window of fixed size tell the window system that it can be neither resized
// nor maximized: its minimum size equals its maximum size and it offers no maximize
// button. Some window systems maximize it all the same (Weston ignores the size
// hints; Qt's own Wayland title bar always draws a maximize button): the window then
// takes the size it is given, as Wayland demands, and asks at once to be restored.
class FixedSizeWindow : public QObject {
    Q_OBJECT
public:
    // Call once, from the window's constructor. The size itself comes from
    // setFixedSize or a layout with QLayout::SetFixedSize, before or after the call.
    static void apply(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FixedSizeWindow(QWidget* window);

    QSize fixedSize() const;
    void watch(QWindow* handle);
    void onStateChanged(Qt::WindowState state);
    void restore();
    void keepWaylandSizeHints();
    void sendWaylandSizeHints();

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    bool m_restorePending = false;
};
