#include "install/Form2.h"

#include "app/ProgramSettings.h"
#include "bootcheck/frmBootCheck.h"
#include "install/Form3.h"
#include "install/ScreenFileService.h"
#include "main_window/PictureControl.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveOperation.h"
#include "platform/drives/LongWriteNotice.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/StartAfterFirstPaint.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"
#include "platform/ui/WindowCentring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

const QString CopyingText = QStringLiteral("Copying screen files...");
const QString StillWritingText = QStringLiteral("Still writing, please wait...");

} // namespace

Form2::Form2(frmMain& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Installing..."));
    setFixedSize(Twips::size(3132, 1104));
    FixedSizeWindow::apply(this);

    const TwipsControls controls(this);
    Label1 = controls.label(QStringLiteral("Label1"), CopyingText, 120, 120, 2892, 252);
    ProgressBar1 = controls.add<QProgressBar>(QStringLiteral("ProgressBar1"), 120, 600, 2892, 372);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    // The job starts with the window on the screen, so the user sees the progress.
    new StartAfterFirstPaint(this, Timer1);

    // Centred on the main window, from outer sizes. Until this window has a frame of
    // its own, it is taken to get one like the main window's.
    WindowCentring::centre(this, main.frameGeometry(), WindowCentring::frameOf(&main));
}

void Form2::Timer1_Timer() {
    Timer1->stop();
    animateProgress();

    const std::pair<PictureControl*, Screen> writes[] = {{m_main.Startlogo, Screen::Startup},
                                                         {m_main.WaitForShutdown, Screen::Wait},
                                                         {m_main.Shutdown, Screen::Shutdown}};
    QStringList failed;
    int written = 0;
    {
        const LongWriteNotice notice([this] { showStillWriting(); });
        const DriveOperation operation;
        for (const auto& [slot, screen] : writes) {
            const FileResult result = ScreenFileService::install(screen, slot->picture());
            if (!result)
                failed << ScreenFiles::live(screen) + QStringLiteral(": ") + result.reason();
            else if (!slot->picture().isEmpty())
                ++written;
        }
    }
    Label1->setText(CopyingText);

    ProgressBar1->hide();
    ProgressBar1->setValue(ProgressBar1->minimum());
    // The hint says the screens were installed, so it only follows a full success
    // that wrote something; so does the word on a screen that the next boot will not
    // show all the same.
    if (!failed.isEmpty()) {
        reportFailures(failed);
    } else if (written == 0) {
        reportNothingWritten();
    } else {
        if (!ProgramSettings::hintTurnedOff()) {
            Form3 hint(this);
            hint.exec();
        }
        frmBootCheck::showIfNeeded(this);
    }
    unload();
}

// The bar runs full before any file is written. No events are processed meanwhile,
// so each position is painted at once.
void Form2::animateProgress() {
    ProgressBar1->setRange(0, 250);
    ProgressBar1->setVisible(true);
    ProgressBar1->setValue(ProgressBar1->minimum());
    for (int position = 0; position <= 250; ++position) {
        ProgressBar1->setValue(position);
        ProgressBar1->repaint();
    }
}

// A write to a slow disk is waited for, never cut short (that could damage the disk):
// the label says that it goes on, and the window is kept painted meanwhile; it takes
// no input, as during the rest of the job.
void Form2::showStillWriting() {
    if (Label1->text() != StillWritingText)
        Label1->setText(StillWritingText);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form2::reportFailures(const QStringList& files) {
    Dialogs::current().messageBox(
        this, {QStringLiteral("Error"),
               QStringLiteral("These screen files could not be written:\n\n") + files.join(u'\n'),
               MsgIcon::Critical, MsgButtons::Ok});
}

void Form2::reportNothingWritten() {
    Dialogs::current().messageBox(
        this, {QStringLiteral("Vanu Logo Manager"),
               QStringLiteral("No action screen was installed: the three slots are empty."),
               MsgIcon::Information, MsgButtons::Ok});
}

// Unloading the install window unloads the main window, which ends the program.
void Form2::unload() {
    m_jobDone = true;
    accept();
    m_main.close();
}

// No close box, no Escape: the job is the only way out.
void Form2::closeEvent(QCloseEvent* event) {
    if (!m_jobDone)
        event->ignore();
}

void Form2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
