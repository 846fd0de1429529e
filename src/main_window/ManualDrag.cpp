#include "main_window/ManualDrag.h"

#include "main_window/PictureControl.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>

namespace {

// The icon as the pointer, at the hot spot it names ("HotSpot" text "x,y"), else
// at its centre.
QCursor cursorOf(const QImage& icon) {
    if (icon.isNull())
        return QCursor(Qt::DragMoveCursor);
    const QStringList hotSpot = icon.text(QStringLiteral("HotSpot")).split(u',');
    if (hotSpot.size() != 2)
        return QCursor(QPixmap::fromImage(icon));
    return QCursor(QPixmap::fromImage(icon), hotSpot.at(0).toInt(), hotSpot.at(1).toInt());
}

} // namespace

ManualDrag::ManualDrag(QObject* parent) : QObject(parent) {}

ManualDrag::~ManualDrag() {
    finish();
}

void ManualDrag::begin(PictureControl* source) {
    finish();
    m_source = source;
    m_running = true;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    showDragIcon();
    m_iconConnection = connect(source, &PictureControl::dragIconChanged, this, &ManualDrag::showDragIcon);
    qApp->installEventFilter(this);
}

void ManualDrag::showDragIcon() {
    if (!m_source)
        return;
    QApplication::changeOverrideCursor(cursorOf(m_source->DragIcon().image()));
}

// The window on top at the position, as the window system stacks them; a picture
// control of the source's own window under the position there, else none.
PictureControl* ManualDrag::targetAt(const QPoint& globalPosition) const {
    QWidget* window = QApplication::topLevelAt(globalPosition);
    if (!window || window != m_source->window())
        return nullptr;
    return qobject_cast<PictureControl*>(window->childAt(window->mapFromGlobal(globalPosition)));
}

void ManualDrag::moveTo(const QPoint& globalPosition) {
    if (!m_source)
        return;
    PictureControl* target = targetAt(globalPosition);
    if (target != m_over) {
        if (m_over)
            Q_EMIT dragOver(m_over, m_source, Leave);
        m_over = target;
        if (target)
            Q_EMIT dragOver(target, m_source, Enter);
    } else if (target) {
        Q_EMIT dragOver(target, m_source, Over);
    }
}

void ManualDrag::dropAt(const QPoint& globalPosition) {
    if (!m_source)
        return;
    PictureControl* source = m_source;
    PictureControl* target = targetAt(globalPosition);
    finish();
    if (target)
        Q_EMIT dragDrop(target, source);
}

// The release normally reaches the source. Should something else take it (a popup
// or a modal box that opened meanwhile), the first mouse event that finds the left
// button up ends the drag, without a drop.
bool ManualDrag::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress) &&
        !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        finish();
    return QObject::eventFilter(watched, event);
}

// Also when the source is gone, so that the pointer never keeps the drag icon.
void ManualDrag::finish() {
    if (!m_running)
        return;
    m_running = false;
    qApp->removeEventFilter(this);
    disconnect(m_iconConnection);
    m_source = nullptr;
    m_over = nullptr;
    QApplication::restoreOverrideCursor();
}
