#include "images/formAnpassen.h"

#include "app/Globals.h"
#include "images/FileErrorBox.h"
#include "images/ResizedCopy.h"
#include "images/SizeRule.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QSize DesignClient = Twips::size(4092, 5736);
const QPoint Picture1Origin = Twips::point(120, 120);
const QRect Command1Design = Twips::rect(240, 5280, 1452, 372);
const QRect Command2Design = Twips::rect(2400, 5280, 1452, 372);

// Picture1 is 320 x 400 pixels, more than the design's client area holds at 15 twips
// to the pixel. The window grows until the picture shows whole, with the margin of
// its top-left corner around it and above the buttons; the buttons keep their size
// and their place relative to the bottom edge and the centre.
QSize growthForPicture() {
    const int margin = Picture1Origin.x();
    const QRect picture(Picture1Origin, SizeRule::ScreenSize);
    const int wider = picture.right() + 1 + margin - DesignClient.width();
    const int taller = picture.bottom() + 1 + margin - Command1Design.top();
    return {std::max(0, wider), std::max(0, taller)};
}

} // namespace

std::optional<QString> formAnpassen::offer(QWidget* parent) {
    formAnpassen window(parent);
    window.exec();
    return window.m_written;
}

formAnpassen::formAnpassen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("formAnpassen"));
    setWindowTitle(QStringLiteral("put the image into the right size?"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setAccessibleName(QStringLiteral("The image put into the right size"));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &formAnpassen::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &formAnpassen::reject);

    layOut();
    move(Twips::point(2304, 1800));
}

void formAnpassen::layOut() {
    const QSize growth = growthForPicture();
    const QPoint buttonShift(growth.width() / 2, growth.height());
    setFixedSize(DesignClient + growth);
    FixedSizeWindow::apply(this);
    Picture1->setGeometry(QRect(Picture1Origin, SizeRule::ScreenSize));
    Command1->setGeometry(Command1Design.translated(buttonShift));
    Command2->setGeometry(Command2Design.translated(buttonShift));
}

bool formAnpassen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

void formAnpassen::showEvent(QShowEvent* event) {
    Form_Activate();
    QDialog::showEvent(event);
}

// The file is read afresh on every activation and stretched to Picture1's full
// size; width and height scale independently.
void formAnpassen::Form_Activate() {
    Picture1->resize(SizeRule::ScreenSize);
    const PictureLoad loaded = DosFileSystem::loadPicture(ResizeTarget);
    m_stretched = loaded.ok() ? loaded.picture.stretched(Picture1->size()) : Picture();
    Picture1->setPixmap(m_stretched.isEmpty() ? QPixmap() : QPixmap::fromImage(m_stretched.image()));
}

// The stretched picture becomes a new file; the user's own stays byte for byte. When
// it cannot be written, or could not be opened by the program, the offer counts as
// refused and nothing is imported.
void formAnpassen::Command1_Click() {
    const ResizedCopy::Saved saved = ResizedCopy::save(m_stretched, ResizeTarget);
    if (!saved.result) {
        FileErrorBox::show(this, QStringLiteral("The image could not be put into the right dimensions."),
                           saved.hostPath, saved.result.reason());
        reject();
        return;
    }
    Dialogs::current().messageBox(this, {QStringLiteral("Succes"),
                                         QStringLiteral("Image was put into the right dimensions."),
                                         MsgIcon::Information, MsgButtons::Ok});
    m_written = saved.dosPath;
    accept();
    ResizeCancelled = false;
}

// "Cancel", the close box and Escape all refuse the offer.
void formAnpassen::reject() {
    QDialog::reject();
    ResizeCancelled = true;
}
