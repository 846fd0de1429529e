#include "app/LOGO.h"

#include "app/Icons.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/StartAfterFirstPaint.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"
#include "platform/ui/WindowCentring.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

QLabel* whiteLabel(QLabel* label, const QFont& font) {
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

LOGO::LOGO(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("LOGO"));
    // Shown nowhere on the frameless splash; what the window system and a screen reader call it.
    setWindowTitle(QStringLiteral("Vanu Logo Manager"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::size(4572, 3732));
    FixedSizeWindow::apply(this);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Icons::pixmap(Icon::Program));
    Image2->setAccessibleName(QStringLiteral("Program icon"));
    Image2->setGeometry(QRect(Twips::point(240, 120), QSize(32, 32)));

    const TwipsControls controls(this);
    Label1 = whiteLabel(
        controls.label(QStringLiteral("Label1"), QStringLiteral("Vanu Logo Manager"), 0, 2640, 4572, 612),
        Fonts::arial(24));
    Label2 = whiteLabel(
        controls.label(QStringLiteral("Label2"), QStringLiteral("\"No Discussion\""), 120, 3360, 4332, 252),
        Fonts::arial(10, true));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &LOGO::onTimer1);
    // The user sees the splash for as long as the main window takes to load.
    new StartAfterFirstPaint(this, Timer1);
    centreOnScreen();
}

void LOGO::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The splash has no frame: its outer size is its own.
    move(WindowCentring::centredIn(QRect(QPoint(0, 0), screen->geometry().size()), size()));
}

// The frame lines and the rule are 10 pixels thick, centred on their design lines.
void LOGO::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto line = [&painter](QColor colour, int x1, int y1, int x2, int y2) {
        painter.setPen(QPen(colour, 10));
        painter.drawLine(Twips::point(x1, y1), Twips::point(x2, y2));
    };
    line(Qt::red, 0, 0, 4572, 0);
    line(Qt::red, 0, 3720, 4572, 3720);
    line(Qt::blue, 0, 0, 0, 3732);
    line(Qt::blue, 4560, 0, 4560, 3732);
    line(Qt::white, 960, 2400, 3600, 2400);
}

void LOGO::onTimer1() {
    if (handOver)
        handOver();
}
