#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Centres a window on a reference rectangle (the screen, or another window's outer
// rectangle) by the window's outer size, frame included. A window manager frames a
// window only when it is first shown, so the window is placed at once with the frame
// it is expected to get, and once more, by its real outer size, as soon as the
// window manager has framed it. Without a window manager there is no frame and the
// first placement stands.
class WindowCentring : public QObject {
    Q_OBJECT
public:
    static void centre(QWidget* window, const QRect& reference, QMargins expectedFrame = {});

    // The frame around the window, none before a window manager has framed it.
    static QMargins frameOf(const QWidget* window);
    // Where the outer top-left corner goes: reference top + reference height / 2 −
    // outer height / 2, and left likewise.
    static QPoint centredIn(const QRect& reference, const QSize& outer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowCentring(QWidget* window, const QRect& reference, QMargins expectedFrame);
    void place(QMargins frame);

    QWidget* m_window;
    QRect m_reference;
};
