#include "images/frmFullSize.h"

#include "animation/frmAnimation.h"
#include "animation/frmBootPreview.h"
#include "images/PaletteAnimation.h"
#include "main_window/frmMain.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/OneWindow.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowCentring.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {

// Margin around the picture and between the picture and the button.
const int Margin = Twips::toPixels(120);
const QSize DesignClient = Twips::size(4092, 5616);
const QSize ButtonSize = Twips::size(1212, 372);
// How the two commands of the viewer's own are reached; the viewer shows no
// control for them, so that its design stays as it is.
const QString CommandsHint =
    QStringLiteral("F11: the boot preview, full screen as Windows shows it while it "
                   "starts (any key or click ends it). Ctrl+E: the animation window. "
                   "Both are on the picture's right-click menu too.");

} // namespace

frmFullSize* frmFullSize::instance() {
    return OneWindow<frmFullSize>::get();
}

frmFullSize& frmFullSize::load(QWidget* parent) {
    return OneWindow<frmFullSize>::load(parent);
}

frmFullSize::frmFullSize(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmFullSize"));
    setWindowTitle(QStringLiteral("Full size"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Picture at full size"));
    m_scroller->setWidget(Image1);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    m_animation = new PaletteAnimation(this);
    connect(m_animation, &PaletteAnimation::frameChanged, this, &frmFullSize::showImage);
    addCommands();

    move(Twips::point(2424, 2016));
    fitToPicture();
    FixedSizeWindow::apply(this);
}

// The boot preview and the animation window, by key and on the picture's
// right-click menu.
void frmFullSize::addCommands() {
    umBootPreview = new QAction(QStringLiteral("&Boot preview"), this);
    umBootPreview->setObjectName(QStringLiteral("umBootPreview"));
    umBootPreview->setShortcut(QKeySequence(Qt::Key_F11));
    connect(umBootPreview, &QAction::triggered, this, &frmFullSize::showBootPreview);
    umAnimation = new QAction(QStringLiteral("&Animation..."), this);
    umAnimation->setObjectName(QStringLiteral("umAnimation"));
    umAnimation->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(umAnimation, &QAction::triggered, this, &frmFullSize::openAnimation);
    addActions({umBootPreview, umAnimation});
    Image1->addActions({umBootPreview, umAnimation});
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    Image1->setToolTip(CommandsHint);
    Image1->setAccessibleDescription(CommandsHint);
    setAccessibleDescription(CommandsHint);
    enableCommands();
}

// The animation window imports what it saves into the main window's library.
void frmFullSize::enableCommands() {
    umBootPreview->setEnabled(!m_picture.isEmpty());
    umAnimation->setEnabled(!m_picture.isEmpty() && qobject_cast<frmMain*>(parentWidget()));
}

void frmFullSize::showBootPreview() {
    if (!m_picture.isEmpty())
        frmBootPreview::play(m_picture, this);
}

void frmFullSize::openAnimation() {
    if (auto* main = qobject_cast<frmMain*>(parentWidget()); main && !m_picture.isEmpty())
        frmAnimation::open(*main, m_picture);
}

void frmFullSize::setPicture(const Picture& picture) {
    m_picture = picture;
    m_animation->setPicture(picture);
    showImage(m_animation->isAnimated() ? m_animation->frame() : picture.image());
    Image1->resize(picture.size().isValid() ? picture.size() : QSize(0, 0));
    fitToPicture();
    m_animation->setRunning(isVisible());
    enableCommands();
}

void frmFullSize::showImage(const QImage& image) {
    Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void frmFullSize::showViewer() {
    show();
    raise();
    activateWindow();
}

void frmFullSize::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_animation->setRunning(true);
}

void frmFullSize::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_animation->setRunning(false);
}

// A window manager frames the window only once it is shown; the frame shows as a move
// of the window inside it, or by the time the window is activated. The window is
// fitted again to the room the frame leaves.
bool frmFullSize::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    const auto type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::WindowActivate) &&
        WindowCentring::frameOf(this) != m_fittedFrame)
        fitToPicture();
    return handled;
}

// The design size, grown to hold the picture at its own size with the OK button
// centred below it; a picture larger than the screen's available area scrolls.
void frmFullSize::fitToPicture() {
    const QSize pictureSize = m_picture.isEmpty() ? QSize(0, 0) : m_picture.size();
    m_fittedFrame = WindowCentring::frameOf(this);
    const QSize frame = QSize(0, 0).grownBy(m_fittedFrame);
    const QSize room = availableArea().size() - frame - QSize(2 * Margin, 3 * Margin + ButtonSize.height());
    const QSize visible = pictureSize.boundedTo(room.expandedTo(QSize(1, 1)));
    const QSize client(std::max(DesignClient.width(), visible.width() + 2 * Margin),
                       std::max(DesignClient.height(), visible.height() + 3 * Margin + ButtonSize.height()));
    m_scroller->setGeometry(QRect(QPoint(Margin, Margin), visible));
    Command1->setGeometry(QRect(
        QPoint((client.width() - ButtonSize.width()) / 2, client.height() - Margin - ButtonSize.height()),
        ButtonSize));
    setFixedSize(client);
    keepOnScreen();
}

// The available area (without panels and docks) of the screen the window stands on.
QRect frmFullSize::availableArea() const {
    const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen)
        screen = this->screen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), frameGeometry().size());
}

// Moves the window up and left only as far as its frame needs to lie in that area.
void frmFullSize::keepOnScreen() {
    const QRect area = availableArea();
    const QRect frame = frameGeometry();
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (QPoint(left, top) != frame.topLeft())
        move(left, top);
}
