#include "animation/frmBootPreview.h"

#include "images/PaletteAnimation.h"
#include "platform/pictures/ScreenBitmap.h"
#include "platform/ui/OneWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

frmBootPreview* frmBootPreview::instance() {
    return OneWindow<frmBootPreview>::get();
}

frmBootPreview& frmBootPreview::play(const Picture& picture, QWidget* owner) {
    frmBootPreview& preview = OneWindow<frmBootPreview>::load(owner);
    preview.setPicture(picture);
    // The whole screen also where no window manager makes a window full screen.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        preview.setScreen(screen);
        preview.setGeometry(screen->geometry());
    }
    preview.showFullScreen();
    preview.raise();
    preview.activateWindow();
    return preview;
}

frmBootPreview::frmBootPreview(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmBootPreview"));
    setWindowTitle(QStringLiteral("Boot preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Boot preview"));
    setAccessibleDescription(QStringLiteral("The picture full screen as Windows 95 shows it while it starts, "
                                            "its colours cycling at the boot's rate. Press any key or click "
                                            "to end the preview."));

    m_animation = new PaletteAnimation(this);
    connect(m_animation, &PaletteAnimation::frameChanged, this, &frmBootPreview::showFrame);
}

// The boot shows the screen file, so a true-colour picture is shown as the install
// writes it: quantised to 256 colours.
void frmBootPreview::setPicture(const Picture& picture) {
    m_animation->setPicture(picture);
    if (m_animation->isAnimated())
        showFrame(m_animation->frame());
    else
        showFrame(picture.isEmpty() ? QImage() : ScreenBitmap::toScreenPalette(picture.image()));
    m_animation->setRunning(true);
}

void frmBootPreview::showFrame(const QImage& frame) {
    m_frame = frame;
    update();
}

QRect frmBootPreview::pictureArea() const {
    return pictureArea(size());
}

QRect frmBootPreview::pictureArea(QSize window) {
    QSize area(window.height() * 4 / 3, window.height());
    if (area.width() > window.width())
        area = QSize(window.width(), window.width() * 3 / 4);
    return QRect(QPoint((window.width() - area.width()) / 2, (window.height() - area.height()) / 2), area);
}

// Each pixel is drawn as a block, as the monitor shows it: no smoothing.
void frmBootPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull())
        painter.drawImage(pictureArea(), m_frame);
}

void frmBootPreview::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        close();
}

void frmBootPreview::mousePressEvent(QMouseEvent*) {
    close();
}

// The window it was opened from takes the keys again, window manager or not.
void frmBootPreview::closeEvent(QCloseEvent* event) {
    m_animation->setRunning(false);
    OneWindow<frmBootPreview>::release(this);
    QWidget::closeEvent(event);
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}
