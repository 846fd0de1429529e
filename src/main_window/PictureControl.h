#pragma once

#include "app/ScreenFiles.h"
#include "platform/pictures/Picture.h"

#include <QFrame>
#include <optional>

// One of the four picture controls of the main window: the preview and the three
// action-screen slots. It holds a picture and nothing else, and shows it stretched
// to its own size, the way Windows shows a 320 x 400 screen on a 4:3 display.
// Its mouse events go to the window, which owns the drag-and-drop rules. It takes
// the keyboard focus and shows it, and takes files dropped from a file manager.
class PictureControl : public QFrame {
    Q_OBJECT
public:
    PictureControl(const QString& name, QWidget* parent);

    // The control's own name, set once and compared by the drag rules.
    QString Tag() const { return m_tag; }
    const Picture& picture() const { return m_picture; }
    void setPicture(const Picture& picture);
    // The screen a slot stands for (none for the preview): its description says
    // whether the picture animates there.
    void setScreen(Screen screen);
    // The icon shown as the pointer while this control is dragged.
    const Picture& DragIcon() const { return m_dragIcon; }
    void setDragIcon(const Picture& icon);

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);
    void mouseMove(Qt::MouseButtons buttons, const QPoint& globalPosition);
    void mouseUp(Qt::MouseButton button, const QPoint& globalPosition);
    void dblClick();
    void dragIconChanged();
    // Files dropped from another program, as host paths; sent once the drop is over,
    // so that the program that dropped them is not kept waiting by a message box.
    void filesDropped(const QStringList& hostPaths);
    // Space or Return while the control has the focus.
    void putKeyPressed();
    // The Menu key or Shift+F10 while the control has the focus.
    void menuKeyPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void describe();
    void paintFocus(QPainter& painter);

    QString m_tag;
    std::optional<Screen> m_screen;
    Picture m_picture;
    Picture m_dragIcon;
};
