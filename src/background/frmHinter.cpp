/*
 * Runs the background chooser window. The constructor places its controls in twips, loads four
 * textures from resources into holders, disables the main window and puts the chooser centred in
 * front of it. OK applies the list's text and closes, Cancel only closes, and closeEvent enables
 * the main window again in both cases. apply looks the text up in a table of entries and holders,
 * then sets the main window's picture and caption colours. m_main is a QPointer, so both
 * closeEvent and apply skip their work once the main window is gone.
 */
#include "background/frmHinter.h"

#include "main_window/PictureHolder.h"
#include "main_window/frmMain.h"
#include "platform/pictures/PictureFile.h"
#include "platform/ui/EnableWindow.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

// Used both as the list's first entry and in apply's table, so choosing it matches there and
// clears the picture.
const QString NoneEntry = QStringLiteral("<none>");

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// Not a child of the main window, which it disables.
frmHinter::frmHinter(frmMain& main)
    : QWidget(nullptr,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_main(&main) {
    setObjectName(QStringLiteral("frmHinter"));
    setWindowTitle(QStringLiteral("Background picture"));
    // The chooser is deleted once closed, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The design size, taken as the client area as with the program's other windows.
    setFixedSize(Twips::size(3492, 3324));
    FixedSizeWindow::apply(this);
    // The chooser does not outlive the main window that it disabled.
    connect(&main, &QObject::destroyed, this, &QObject::deleteLater);

    const TwipsControls controls(this);
    Label1 = controls.label(QStringLiteral("Label1"),
                            QStringLiteral("Please select a background picture from the list:"), 120, 480,
                            3252, 492);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Combo1 = controls.add<QComboBox>(QStringLiteral("Combo1"), 120, 1440, 3012, 288);
    // The question above the list is what a screen reader reads as the list's label.
    Label1->setBuddy(Combo1);
    Command1 = controls.button(QStringLiteral("Command1"), QStringLiteral("OK"), 120, 2760, 1332, 372);
    Command2 = controls.button(QStringLiteral("Command2"), QStringLiteral("Cancel"), 1800, 2760, 1332, 372);
    connect(Command1, &QPushButton::clicked, this, &frmHinter::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmHinter::Command2_Click);

    // The second argument forms the resource path, e.g. ":/textures/leaves.bmp".
    Blaetter = addTexture(QStringLiteral("Blätter"), QStringLiteral("leaves"));
    Granit = addTexture(QStringLiteral("Granit"), QStringLiteral("granite"));
    Marmor = addTexture(QStringLiteral("Marmor"), QStringLiteral("marble"));
    Ziegelsteine = addTexture(QStringLiteral("Ziegelsteine"), QStringLiteral("bricks"));

    // Disabled before the list is filled or shown; closeEvent undoes it.
    EnableWindow(&main, false);
    Combo1->addItems({NoneEntry, QStringLiteral("leaves"), QStringLiteral("granite"),
                      QStringLiteral("marble"), QStringLiteral("bricks")});
    Combo1->setCurrentIndex(0);

    // Centred on the main window, and kept in front of it by the window manager.
    move(main.frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // The main window may have no native window yet; create() gives the chooser one so that a
    // transient parent can be set.
    if (QWindow* mainWindow = main.windowHandle()) {
        create();
        windowHandle()->setTransientParent(mainWindow);
    }
}

PictureHolder* frmHinter::addTexture(const QString& name, const QString& file) {
    auto* holder = new PictureHolder(this);
    holder->setObjectName(name);
    holder->setPicture(
        PictureFile::load(QStringLiteral(":/textures/") + file + QStringLiteral(".bmp")).picture);
    return holder;
}

void frmHinter::Command1_Click() {
    // Applied before close(), while m_main is still checked and the widgets still exist.
    apply(Combo1->currentText());
    close();
}

void frmHinter::Command2_Click() {
    close();
}

void frmHinter::closeEvent(QCloseEvent* event) {
    if (m_main)
        EnableWindow(m_main, true);
    event->accept();
}

// Leaves turn the captions white, every other choice black; a text that names no
// entry changes nothing.
void frmHinter::apply(const QString& entry) {
    if (!m_main)
        return;
    const std::pair<QString, PictureHolder*> textures[] = {{NoneEntry, nullptr},
                                                           {QStringLiteral("leaves"), Blaetter},
                                                           {QStringLiteral("granite"), Granit},
                                                           {QStringLiteral("marble"), Marmor},
                                                           {QStringLiteral("bricks"), Ziegelsteine}};
    for (const auto& [text, holder] : textures) {
        if (entry != text)
            continue;
        m_main->Bild->setPicture(holder ? holder->picture() : Picture());
        // Only the leaves row gives white captions; the none row's null holder differs from
        // Blaetter, so its captions are black.
        const QColor captions = holder == Blaetter ? Qt::white : Qt::black;
        for (QLabel* label : {m_main->Label1, m_main->Label2, m_main->Label3, m_main->Label4})
            setTextColour(label, captions);
        // Stops at the first match; a text that matches no row changes nothing.
        return;
    }
}
