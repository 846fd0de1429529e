#include "help/info.h"

#include "app/Icons.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalKeyboard.h"
#include "platform/ui/StartAfterFirstPaint.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"
#include "platform/ui/WindowCentring.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Where the slide-in starts, outside the frame on either side, and where it aims.
constexpr int Label1Start = -8000;
constexpr int Label2Start = 8000;
constexpr int SlideTarget = 120;
constexpr int SlideStep = 50;

QLabel* frameLabel(QLabel* label) {
    label->setFont(Fonts::msSansSerif());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

info::info(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(Twips::size(6396, 4116));
    FixedSizeWindow::apply(this);
    new ModalKeyboard(this);

    const TwipsControls controls(this);
    Image1 = controls.label(QStringLiteral("Image1"), QString(), 120, 240, 384, 384);
    Image1->setPixmap(Icons::pixmap(Icon::About));
    Image1->setAccessibleName(QStringLiteral("Program icon"));
    // The icon at its own 32 x 32 pixels, at the control's place.
    Image1->resize(32, 32);

    Frame1 = controls.add<QGroupBox>(QStringLiteral("Frame1"), 720, 120, 5532, 2172);
    // Both start at the slide's end; the load moves them out (below).
    const TwipsControls inFrame(Frame1);
    Label1 = frameLabel(inFrame.label(QStringLiteral("Label1"), QStringLiteral("Vanu Logo Manager"),
                                      SlideTarget, 360, 5292, 372));
    Label2 = frameLabel(inFrame.label(QStringLiteral("Label2"), QStringLiteral("Version 1.00"), SlideTarget,
                                      1080, 5292, 252));

    Command2 = controls.button(QStringLiteral("Command2"), QStringLiteral("OK"), 4680, 3600, 1452, 372);
    Command2->setDefault(true);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    setLeft(Label1, m_label1Left, Label1Start);
    setLeft(Label2, m_label2Left, Label2Start);
    centreOnScreen();

    // The slide runs once the box has been painted, so that every step is seen.
    m_slide = new QTimer(this);
    m_slide->setSingleShot(true);
    m_slide->setInterval(0);
    connect(m_slide, &QTimer::timeout, this, &info::slideIn);
    new StartAfterFirstPaint(this, m_slide);
}

// By the outer size: placed again once a window manager has framed the box.
void info::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    WindowCentring::centre(this, QRect(QPoint(0, 0), screen->geometry().size()));
}

void info::WaitForEventsToFinish(qint16 NBRTIMES) {
    for (int time = 1; time <= NBRTIMES; ++time)
        QCoreApplication::processEvents();
}

// The name first, then the version.
void info::slideIn() {
    if (slideLabel(Label1, m_label1Left, SlideStep))
        slideLabel(Label2, m_label2Left, -SlideStep);
}

// A step at a time, with the pending events processed after each, until the label
// is at or past its mark (it is not set back onto it). "OK" or the close box may
// close the box between two steps: then no further step runs, and the result is
// false.
bool info::slideLabel(QLabel* label, int& left, int step) {
    const QPointer<info> box(this);
    const auto beforeMark = [&left, step] { return step > 0 ? left < SlideTarget : left > SlideTarget; };
    while (beforeMark()) {
        setLeft(label, left, left + step);
        WaitForEventsToFinish(1);
        if (!box || !box->isVisible())
            return false;
    }
    return true;
}

void info::setLeft(QLabel* label, int& left, int twips) {
    left = twips;
    label->move(Twips::toPixels(twips), label->y());
}
