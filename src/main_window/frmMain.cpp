#include "main_window/frmMain.h"

#include "animation/AnimationNote.h"
#include "app/Globals.h"
#include "app/ProgramSettings.h"
#include "app/ScreenFiles.h"
#include "background/frmHinter.h"
#include "find/frmSuchen.h"
#include "help/WinHelp.h"
#include "help/info.h"
#include "images/ImageDelete.h"
#include "images/ImageImport.h"
#include "images/frmFullSize.h"
#include "install/Form2.h"
#include "install/ScreenFileService.h"
#include "installation/frmInstallation.h"
#include "main_window/ClientArea.h"
#include "main_window/FileDrop.h"
#include "main_window/ImageLibrary.h"
#include "main_window/ManualDrag.h"
#include "main_window/PictureControl.h"
#include "main_window/PictureHolder.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"
#include "platform/drives/DriveOperation.h"
#include "platform/drives/WindowsDir.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowCentring.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

const QString MainAreaText = QStringLiteral("Main Area");

// Popup target and tip numbers of the four picture controls.
struct PictureNumbers {
    qint16 popupTarget;
    qint16 tip;
};

PictureNumbers numbersOf(const QString& name) {
    if (name == QLatin1String("Startlogo"))
        return {1, 3};
    if (name == QLatin1String("WaitForShutdown"))
        return {2, 4};
    if (name == QLatin1String("Shutdown"))
        return {3, 5};
    return {4, 6};
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    endProgram = [] { QCoreApplication::quit(); };
    setupUi();

    connect(m_client, &ClientArea::bareMouseMove, this, &frmMain::onBareMouseMove);
    connect(m_client, &ClientArea::bareRightButtonReleased, this, [this] { popUp(MP); });
    connect(TV1, &ImageLibrary::rightButtonReleased, this, [this] { popUp(umBackset); });
    connect(TV1, &ImageLibrary::menuKeyPressed, this,
            [this](const QPoint& position) { popUp(umBackset, position); });
    connect(TV1, &ImageLibrary::nodeClicked, this, &frmMain::TV1_NodeClick);
    connect(Timer2, &QTimer::timeout, this, &frmMain::ShowTipsOnBar);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMain::Command2_Click);
    // The two exit buttons carry tips 1 and 2.
    for (QPushButton* button : {Command1, Command2}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

    m_drag = new ManualDrag(this);
    connect(m_drag, &ManualDrag::dragOver, this, &frmMain::picture_DragOver);
    connect(m_drag, &ManualDrag::dragDrop, this, &frmMain::picture_DragDrop);
    for (PictureControl* control : {CurrentPicture, Startlogo, WaitForShutdown, Shutdown})
        connectPictureControl(control);
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- load step

// One operation on the drives: MSDOS.SYS is read once, a disk image's folders are
// listed once and the screens read with as few mtools calls as can be.
void frmMain::load() {
    const DriveOperation operation;
    LOADRecentFiles();
    centreOnScreen();
    loadInstalledScreens();
    makeFirstRunBackup();
    AB();
    nameInstallation();
}

void frmMain::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize(); // the fixed size is only settled by the layout
    WindowCentring::centre(this, QRect(QPoint(0, 0), screen->geometry().size()));
}

void frmMain::loadInstalledScreens() {
    ScreenFiles::readAheadLive();
    const std::pair<PictureControl*, Screen> slots[] = {
        {Startlogo, Screen::Startup}, {WaitForShutdown, Screen::Wait}, {Shutdown, Screen::Shutdown}};
    for (const auto& [slot, screen] : slots) {
        const PictureLoad loaded = DosFileSystem::loadPicture(ScreenFiles::live(screen));
        if (loaded.ok())
            slot->setPicture(loaded.picture);
    }
}

void frmMain::reloadInstallation() {
    for (PictureControl* slot : {Startlogo, WaitForShutdown, Shutdown})
        slot->setPicture(Picture());
    loadInstalledScreens();
    nameInstallation();
}

void frmMain::nameInstallation() {
    const auto root = DriveMap::hostRoot(u'c');
    setAccessibleDescription(root ? QStringLiteral("Windows 95 installation on drive C: ") + *root
                                  : QStringLiteral("Drive C: is not mapped"));
}

// Once per settings store: the marker is written before any copy, so a failed copy
// is never retried.
void frmMain::makeFirstRunBackup() {
    if (ProgramSettings::firstRunDone())
        return;
    ProgramSettings::markFirstRunDone();
    for (const Screen screen : ScreenFileService::Screens)
        ScreenFileService::backUp(screen);
}

// ---------------------------------------------------------------- image library

void frmMain::LOADRecentFiles() {
    TV1->addFixedNodes();
    m_storedImports = ProgramSettings::userImports(&m_importsAsSaved);
    TV1->addUserImports(m_storedImports);
}

// The section is written whole, so that keys the tree no longer explains (a hand-edited
// one, or one beyond the last import) do not come back as duplicates next time. The
// imports another copy of the program saved meanwhile are kept after this copy's.
// Nothing is written where the tree holds what was read, as this program saves it:
// the file has it already, with what other copies saved since.
void frmMain::SAVERecentFiles() {
    QStringList imports;
    for (int n = ImageLibrary::FirstUserImport; n <= TV1->nodeCount(); ++n)
        imports.append(TV1->nodeText(n));
    if (m_importsAsSaved && imports == m_storedImports)
        return;
    ProgramSettings::saveUserImports(imports, m_storedImports);
    m_storedImports = ProgramSettings::userImports(&m_importsAsSaved);
}

void frmMain::AB() {
    Label4->setText(QStringLiteral("CurrentImage[") + CurrentImagePath + u']');
    Label4->adjustSize();
}

void frmMain::TV1_NodeClick(const QString& text) {
    if (text == ImageLibrary::UserImports || text == ImageLibrary::StandardScreens)
        return;
    const PictureLoad loaded = DosFileSystem::loadPicture(text);
    if (loaded.error == PictureError::NotFound) {
        Dialogs::current().beep();
        Dialogs::current().messageBox(this,
                                      {QStringLiteral("Error"), QStringLiteral("File not found: ") + text,
                                       MsgIcon::Critical, MsgButtons::Ok});
        return;
    }
    // Any other failure keeps the previous picture but still makes the file current.
    if (loaded.ok())
        CurrentPicture->setPicture(loaded.picture);
    CurrentImagePath = text;
    AB();
}

void frmMain::umZuruecksetzen_Click() {
    ProgramSettings::clearUserImports();
    m_storedImports.clear();
    m_importsAsSaved = true;
    TV1->removeUserImports();
}

// ---------------------------------------------------------------- window events

void frmMain::onBareMouseMove() {
    const QString text = StatusBar1->currentMessage();
    if (text.isEmpty()) {
        StatusBar1->showMessage(MainAreaText);
    } else if (text != MainAreaText) {
        StatusBar1->showMessage(MainAreaText);
        Timer2->stop();
    }
}

void frmMain::popUp(QMenu* menu, const QPoint& globalPosition) {
    menu->popup(globalPosition);
}

void frmMain::popUp(QMenu* menu) {
    popUp(menu, QCursor::pos());
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == Command1)
            setTip(1);
        else if (watched == Command2)
            setTip(2);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- picture controls

void frmMain::connectPictureControl(PictureControl* control) {
    connect(control, &PictureControl::mouseDown, this,
            [this, control](Qt::MouseButton button) { picture_MouseDown(control, button); });
    connect(
        control, &PictureControl::mouseMove, this,
        [this, control](Qt::MouseButtons, const QPoint& position) { picture_MouseMove(control, position); });
    connect(control, &PictureControl::mouseUp, this,
            [this, control](Qt::MouseButton button, const QPoint& position) {
                picture_MouseUp(control, button, position);
            });
    connect(control, &PictureControl::dblClick, this, [this, control] { picture_DblClick(control); });
    connect(control, &PictureControl::putKeyPressed, this, [this, control] { picture_PutKey(control); });
    connect(control, &PictureControl::menuKeyPressed, this,
            [this, control] { picture_PopUp(control, control->mapToGlobal(control->rect().center())); });
    connect(control, &PictureControl::filesDropped, this,
            [this, control](const QStringList& hostPaths) { FileDrop::onto(*this, control, hostPaths); });
}

void frmMain::picture_MouseDown(PictureControl* control, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    if (!control->picture().isEmpty()) {
        control->setDragIcon(Image2->picture());
        m_drag->begin(control);
    }
    // Any left press counts as a change, whether or not anything is dropped.
    UnsavedChanges = true;
}

void frmMain::picture_MouseMove(PictureControl* control, const QPoint& globalPosition) {
    if (m_drag->isActive() && m_drag->source() == control) {
        m_drag->moveTo(globalPosition);
        return;
    }
    setTip(numbersOf(control->objectName()).tip);
}

// A drag lasts until the left button is released, and no other button does anything
// meanwhile: a popup would take the left release and leave the drag running.
void frmMain::picture_MouseUp(PictureControl* control, Qt::MouseButton button, const QPoint& globalPosition) {
    if (m_drag->isActive()) {
        if (button == Qt::LeftButton && m_drag->source() == control)
            m_drag->dropAt(globalPosition);
        return;
    }
    if (button == Qt::RightButton)
        picture_PopUp(control, QCursor::pos());
}

void frmMain::picture_PopUp(PictureControl* control, const QPoint& globalPosition) {
    PopupTarget = numbersOf(control->objectName()).popupTarget;
    frmFullSize::load(this).setPicture(control->picture());
    popUp(control == CurrentPicture ? CP : OtherPop, globalPosition);
}

void frmMain::picture_DblClick(PictureControl* control) {
    frmFullSize& viewer = frmFullSize::load(this);
    viewer.setPicture(control->picture());
    viewer.showViewer();
}

void frmMain::picture_DragOver(PictureControl* target, PictureControl* source, int state) {
    if (source->Tag() == target->objectName())
        return;
    if (state == ManualDrag::Enter)
        source->setDragIcon(Image1->picture());
    else if (state == ManualDrag::Leave)
        source->setDragIcon(Image2->picture());
}

// The picture is shared, not re-read; nothing else changes.
void frmMain::picture_DragDrop(PictureControl* target, PictureControl* source) {
    target->setPicture(source->picture());
}

// Nothing to put where the preview is empty, as a press there begins no drag.
void frmMain::picture_PutKey(PictureControl* slot) {
    if (slot == CurrentPicture)
        return;
    if (CurrentPicture->picture().isEmpty()) {
        Dialogs::current().beep();
        return;
    }
    slot->setPicture(CurrentPicture->picture());
    UnsavedChanges = true;
}

// ---------------------------------------------------------------- status-bar tips

// A move over a tipped control selects its tip; the tip shows at the timer's next
// tick. A timer that already runs keeps running, so the tip appears 500 ms after
// the pointer arrived.
void frmMain::setTip(qint16 tipNumber) {
    TipIndex = tipNumber;
    if (!Timer2->isActive())
        Timer2->start();
}

void frmMain::ShowTipsOnBar() {
    const QString windowsDir = WindowsDir();
    TipText[1] = QStringLiteral("This will save all changes and exit the program");
    TipText[2] = QStringLiteral("This will exit the program without saving your changes");
    // The slots' tips say, after the design's text, whether their screen animates.
    TipText[3] = QStringLiteral("Your startup action screen[C:\\") + QStringLiteral("LOGO.SYS") + u']' +
                 AnimationNote::tipSuffix(Screen::Startup, Startlogo->picture());
    TipText[4] = QStringLiteral("Your wait action screen[") + windowsDir + QStringLiteral("\\LOGOW.SYS") +
                 u']' + AnimationNote::tipSuffix(Screen::Wait, WaitForShutdown->picture());
    TipText[5] = QStringLiteral("Your shutdown action screen") + u'[' + windowsDir +
                 QStringLiteral("\\LOGOS.SYS") + u']' +
                 AnimationNote::tipSuffix(Screen::Shutdown, Shutdown->picture());
    TipText[6] = QStringLiteral("CurrentImage[") + CurrentImagePath + u']';
    if (TipIndex >= 1 && TipIndex <= 6 && StatusBar1->currentMessage() != TipText[TipIndex])
        StatusBar1->showMessage(TipText[TipIndex]);
}

void frmMain::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("Open")) {
        umNewPicture_Click();
    } else if (key == QLatin1String("Save")) {
        Command1_Click();
    } else if (key == QLatin1String("Delete")) {
        umDeletePicture_Click();
        CurrentPicture->setPicture(Picture());
    } else if (key == QLatin1String("Find")) {
        umSearchPicture_Click();
    } else if (key == QLatin1String("Restore")) {
        umRestoreLogos_Click();
    }
}

// ---------------------------------------------------------------- commands

void frmMain::umNewPicture_Click() {
    ImageImport::loadImage(*this);
}

void frmMain::umDeletePicture_Click() {
    ImageDelete::run(*this);
}

void frmMain::umSearchPicture_Click() {
    frmSuchen::open(*this);
}

// Not modal: the chooser disables this window itself while it is open.
void frmMain::umHintergrundbild_Click() {
    (new frmHinter(*this))->show();
}

void frmMain::umInstallation_Click() {
    frmInstallation::open(*this);
}

void frmMain::umHilfeInhalt_Click() {
    WinHelp::call(this, WinHelp::HelpFile, WinHelp::HELP_CONTEXT, 1);
}

// No keyword: the help window opens on its keyword index.
void frmMain::umHilfeSuchen_Click() {
    WinHelp::call(this, WinHelp::HelpFile, WinHelp::HELP_KEY, 0, QString());
}

// Modal to this window and the program's windows it owns; the help window, like the
// help viewer it stands in for, stays usable.
void frmMain::umInfo_Click() {
    info box(this);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

// Puts the system's own screens back and shows in the slots what Windows will now
// display. The unsaved-changes flag and the preview stay as they are.
void frmMain::umRestoreLogos_Click() {
    const auto askToRemoveStartupScreen = [this] {
        // Yes removes a file: Return alone must not.
        const MessageBoxRequest question{
            QStringLiteral("Vanu Logo Manager"),
            QStringLiteral("No original startup screen was saved: Windows shows its own built-in logo when "
                           "C:\\LOGO.SYS is absent. Remove C:\\LOGO.SYS to bring that logo back?"),
            MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No};
        return Dialogs::current().messageBox(this, question) == MsgAnswer::Yes;
    };
    const DriveOperation operation;
    const RestoreOutcome restored = ScreenFileService::restore(
        {Startlogo->picture(), WaitForShutdown->picture(), Shutdown->picture()}, askToRemoveStartupScreen);
    loadInstalledScreens();
    // No file is behind the startup slot any more; a reload would keep its picture.
    if (restored.startupScreenRemoved)
        Startlogo->setPicture(Picture());
}

// The right click that opened the popup has already given the viewer its picture.
void frmMain::umOSize_Click() {
    frmFullSize::load(this).showViewer();
}

// ---------------------------------------------------------------- save and exit

// Every way out unloads the window (close), which saves the library and ends the
// program; saving means running the install job, which ends the program itself.
void frmMain::Command1_Click() {
    if (UnsavedChanges)
        runInstallJob();
    else
        close();
}

void frmMain::Command2_Click() {
    close();
}

void frmMain::umExit_Click() {
    if (!UnsavedChanges) {
        close();
        return;
    }
    const MsgAnswer answer = Dialogs::current().messageBox(this, {QStringLiteral("Vanu Logo Manager"),
                                                                  QStringLiteral("Save changes?"),
                                                                  MsgIcon::Question, MsgButtons::YesNo});
    if (answer == MsgAnswer::Yes)
        runInstallJob();
    else
        close();
}

void frmMain::runInstallJob() {
    Form2 install(*this);
    install.exec();
}

// ---------------------------------------------------------------- unload

void frmMain::closeEvent(QCloseEvent* event) {
    // While the background chooser has disabled the window, its close box is as
    // dead as the rest of it.
    if (!isEnabled() && event->spontaneous()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmMain::unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    SAVERecentFiles();
    WinHelp::call(this, WinHelp::HelpFile, WinHelp::HELP_QUIT);
    endProgram();
}
