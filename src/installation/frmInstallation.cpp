/*
 * Lets the user point drive C: at a Windows 95 installation, either a folder or a disk image, and
 * shows what the drive then holds. OneWindow keeps one instance: open loads it or brings the
 * existing one to the front, and closeEvent hands it back. Every choice, whether from the list,
 * the folder dialog or the image dialog, goes through choose. choose checks the candidate, links
 * drive C: to it, remembers it and reloads the main window. It then refreshes the list, the state
 * text and the boot check panel. offerAtStart opens the window when drive C: is unusable or is the
 * practice drive.
 */
#include "installation/frmInstallation.h"

#include "app/ProgramSettings.h"
#include "bootcheck/BootCheckPanel.h"
#include "installation/InstallationState.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"
#include "platform/settings/ConfigPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/OneWindow.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("Vanu Logo Manager");
// The images of the emulators, by the names they give them; the program tells the
// format by content, so "All files" opens any.
const QString ImageFilter = QStringLiteral(
    "Disk images (*.img *.ima *.hdd *.hd *.dsk *.raw *.vhd *.vhdx *.vdi *.vmdk *.qcow2 *.qcow)|"
    "*.img *.ima *.hdd *.hd *.dsk *.raw *.vhd *.vhdx *.vdi *.vmdk *.qcow2 *.qcow|"
    "All files (*)|*|");

void tell(QWidget* parent, const QString& text) {
    Dialogs::current().messageBox(parent, {Title, text, MsgIcon::Exclamation, MsgButtons::Ok});
}

// Only these two kinds are refused; a candidate of any other kind is linked even when it cannot be
// read.
bool cannotBeDriveC(const DriveFacts& facts) {
    return facts.kind == DriveFacts::Kind::Missing || facts.kind == DriveFacts::Kind::NotADisk;
}

} // namespace

frmInstallation* frmInstallation::instance() {
    return OneWindow<frmInstallation>::get();
}

// load gives the existing window when there is one, so show, raise and activate bring an open
// window to the front instead of making a second one.
frmInstallation& frmInstallation::open(frmMain& main) {
    frmInstallation& window = OneWindow<frmInstallation>::load(main);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

void frmInstallation::offerAtStart(frmMain& main) {
    const DriveFacts facts = Drives::describe(u'c');
    // A readable real installation needs nothing at start.
    if (facts.reachable && !facts.practiceDrive)
        return;
    // A practice drive that cannot be made has been named by the start already.
    if (!facts.reachable && !facts.practiceDrive)
        tell(&main,
             facts.reachable.reason() +
                 QStringLiteral(".\n\nChoose your Windows 95 installation in the window that opens now. "
                                "It is also in the Settings menu, under \"Windows 95 installation\"."));
    open(main);
}

frmInstallation::frmInstallation(frmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_main(main) {
    setObjectName(QStringLiteral("frmInstallation"));
    setWindowTitle(QStringLiteral("Windows 95 installation"));
    // Deleted on close; closeEvent also hands the window back to OneWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal, so the main window takes no input while drive C: is being chosen.
    setWindowModality(Qt::WindowModal);
    setFixedSize(Twips::size(6960, 8844));
    FixedSizeWindow::apply(this);

    const TwipsControls controls(this);
    Label1 = controls.label(QStringLiteral("Label1"), QStringLiteral("I&nstallations used before:"), 120, 120,
                            4932, 252);
    List1 = controls.add<QListWidget>(QStringLiteral("List1"), 120, 360, 4932, 1212);
    // Long host paths keep both their start and their file or folder name visible.
    List1->setTextElideMode(Qt::ElideMiddle);
    List1->setAccessibleName(QStringLiteral("Installations used before"));
    Label1->setBuddy(List1);
    Command1 = controls.button(QStringLiteral("Command1"), QStringLiteral("&Use"), 5160, 360, 1680, 372);
    Command2 =
        controls.button(QStringLiteral("Command2"), QStringLiteral("&Folder..."), 5160, 780, 1680, 372);
    Command3 =
        controls.button(QStringLiteral("Command3"), QStringLiteral("Disk &image..."), 5160, 1200, 1680, 372);
    Frame1 = controls.add<QGroupBox>(QStringLiteral("Frame1"), 120, 1680, 6720, 3180);
    Frame1->setTitle(QStringLiteral("Drive C:"));
    Text1 = TwipsControls(Frame1).add<QPlainTextEdit>(QStringLiteral("Text1"), 120, 240, 6480, 2820);
    Text1->setReadOnly(true);
    Text1->setAccessibleName(QStringLiteral("What drive C: holds"));
    Frame2 = controls.add<QGroupBox>(QStringLiteral("Frame2"), 120, 4980, 6720, 3252);
    Frame2->setTitle(QStringLiteral("Will it show?"));
    Panel1 = TwipsControls(Frame2).add<BootCheckPanel>(
        QStringLiteral("BootCheckPanel"), 60, 240, BootCheckPanel::WidthTwips, BootCheckPanel::HeightTwips);
    Command4 = controls.button(QStringLiteral("Command4"), QStringLiteral("Close"), 5160, 8352, 1680, 372);

    connect(Command1, &QPushButton::clicked, this, &frmInstallation::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmInstallation::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmInstallation::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmInstallation::Command4_Click);
    // Turning the startup screen back on changes C:\MSDOS.SYS.
    connect(Panel1, &BootCheckPanel::startupScreenTurnedOn, this, &frmInstallation::showState);
    // Double-clicking an entry chooses it, as Use does.
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmInstallation::Command1_Click);
    // Use is enabled only while a row is selected.
    connect(List1, &QListWidget::currentRowChanged, this,
            [this](int row) { Command1->setEnabled(row >= 0); });

    // An installation drive C: was pointed at by other means is one used before, too.
    const InstallationState state = InstallationState::ofDriveC();
    // Only a readable, real installation is remembered, never the practice drive, so it shows in
    // the list filled below.
    if (state.facts.reachable && !state.facts.practiceDrive)
        ProgramSettings::rememberInstallation(state.facts.hostRoot);
    fillList();
    Text1->setPlainText(state.lines.join(u'\n'));
    // Centred on the main window's frame, from this window's own width and height.
    move(main.frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

// The installations used before; the one drive C: points at now is selected.
void frmInstallation::fillList() {
    // Cleared first, so refilling after a choice does not repeat entries.
    List1->clear();
    const QString current = DriveMap::hostRoot(u'c').value_or(QString());
    for (const QString& path : ProgramSettings::installations()) {
        List1->addItem(path);
        // Each match moves the selection, so if a path is listed twice, its last entry ends up
        // selected.
        if (path == current)
            List1->setCurrentRow(List1->count() - 1);
    }
    // With no entry matching the current mapping nothing is selected, and Use stays disabled.
    Command1->setEnabled(List1->currentRow() >= 0);
}

void frmInstallation::showState() {
    Text1->setPlainText(InstallationState::ofDriveC().lines.join(u'\n'));
}

bool frmInstallation::choose(const QString& hostPath) {
    // The path is described as drive C: before any mapping changes, so a refused choice leaves the
    // drive untouched.
    const DriveFacts candidate = Drives::describe(u'c', hostPath);
    if (cannotBeDriveC(candidate)) {
        tell(this, candidate.reachable.reason() + QStringLiteral(".\n\nDrive C: stays as it was."));
        return false;
    }
    // A failed link also leaves the list, the settings and the main window unchanged.
    if (const FileResult linked = DriveMap::link(u'c', hostPath); !linked) {
        tell(this, QStringLiteral("Drive C: cannot be pointed at ") + hostPath + QStringLiteral(": ") +
                       linked.reason());
        return false;
    }
    Drives::closeUnused();
    // Remembered before fillList, so a new path appears in the list and is selected as the current
    // one.
    ProgramSettings::rememberInstallation(hostPath);
    // The main window, the state text and the boot check panel are updated only after the link has
    // succeeded.
    m_main.reloadInstallation();
    fillList();
    showState();
    Panel1->refresh();
    return true;
}

void frmInstallation::Command1_Click() {
    // With nothing selected the click does nothing.
    if (const QListWidgetItem* item = List1->currentItem())
        choose(item->text());
}

void frmInstallation::Command2_Click() {
    const auto folder = Dialogs::current().chooseFolder(
        this, QStringLiteral("The folder of the Windows 95 installation"), ConfigPaths::homeDir());
    // A cancelled dialog gives no folder and changes nothing.
    if (folder)
        choose(*folder);
}

void frmInstallation::Command3_Click() {
    const auto image = Dialogs::current().openFile(
        this, {.title = QStringLiteral("The disk image of the Windows 95 machine"),
               .filter = ImageFilter,
               .folder = ConfigPaths::homeDir()});
    if (image)
        choose(*image);
}

void frmInstallation::Command4_Click() {
    // Goes through closeEvent, like the title bar's close button.
    close();
}

void frmInstallation::closeEvent(QCloseEvent* event) {
    // Released before the close is accepted; the window is then deleted because WA_DeleteOnClose
    // is set.
    OneWindow<frmInstallation>::release(this);
    event->accept();
}
