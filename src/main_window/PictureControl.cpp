#include "main_window/PictureControl.h"

#include "animation/AnimationNote.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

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

} // namespace

PictureControl::PictureControl(const QString& name, QWidget* parent) : QFrame(parent), m_tag(name) {
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);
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
    if (m_picture.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentsRect(), m_picture.image());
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
