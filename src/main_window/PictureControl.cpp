#include "main_window/PictureControl.h"

#include "animation/AnimationNote.h"
#include "platform/ui/DroppedFiles.h"
#include "platform/ui/KeyboardMenu.h"

#include <QAccessibleWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace {

// A screen reader takes the control for a picture, not for the frame around one.
QAccessibleInterface* accessibleOf(const QString& className, QObject* object) {
    if (className == QLatin1String("PictureControl") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

QString describe(const Picture& picture, std::optional<Screen> screen) {
    if (picture.isEmpty())
        return QStringLiteral("Empty");
    return QStringLiteral("Holds a picture of %1 x %2 pixels")
               .arg(picture.size().width())
               .arg(picture.size().height()) +
           AnimationNote::description(screen, picture);
}

// Files are only ever copied in: a file manager that offers to move them must not
// remove them once dropped.
bool acceptFiles(QDropEvent* event) {
    if (DroppedFiles::hostPaths(event->mimeData()).isEmpty() ||
        !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

PictureControl::PictureControl(const QString& name, QWidget* parent) : QFrame(parent), m_tag(name) {
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    describe();
}

void PictureControl::setPicture(const Picture& picture) {
    m_picture = picture;
    describe();
    update();
}

void PictureControl::setScreen(Screen screen) {
    m_screen = screen;
    describe();
}

void PictureControl::describe() {
    setAccessibleDescription(::describe(m_picture, m_screen));
}

void PictureControl::setDragIcon(const Picture& icon) {
    m_dragIcon = icon;
    Q_EMIT dragIconChanged();
}

void PictureControl::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!m_picture.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(contentsRect(), m_picture.image());
    }
    if (hasFocus())
        paintFocus(painter);
}

// The style's dotted focus rectangle, just inside the frame and over the picture, shown
// as the style shows it (once the keyboard is in use). Its dots alternate with black
// ones, so that it stands out on dark and light pictures alike.
void PictureControl::paintFocus(QPainter& painter) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    if (!(option.state & QStyle::State_KeyboardFocusChange) &&
        !style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        return;
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = Qt::black;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    Q_EMIT mouseDown(event->button());
}

void PictureControl::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMove(event->buttons(), event->globalPosition().toPoint());
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT mouseUp(event->button(), event->globalPosition().toPoint());
}

// The second press of a double click is not a new press: it begins no drag and
// marks nothing, it only opens the viewer.
void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT dblClick();
}

void PictureControl::keyPressEvent(QKeyEvent* event) {
    if (KeyboardMenu::isShiftF10(event)) {
        Q_EMIT menuKeyPressed();
        return;
    }
    const bool put =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!put || (event->modifiers() & ~Qt::KeypadModifier)) {
        QFrame::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        Q_EMIT putKeyPressed();
}

// A right click opens the popup at its release (mouseUp); here only the Menu key,
// which the window system sends as a request for a context menu.
void PictureControl::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT menuKeyPressed();
}

void PictureControl::dragEnterEvent(QDragEnterEvent* event) {
    acceptFiles(event);
}

void PictureControl::dragMoveEvent(QDragMoveEvent* event) {
    acceptFiles(event);
}

void PictureControl::dropEvent(QDropEvent* event) {
    if (!acceptFiles(event))
        return;
    const QStringList paths = DroppedFiles::hostPaths(event->mimeData());
    QTimer::singleShot(0, this, [this, paths] { Q_EMIT filesDropped(paths); });
}
