#pragma once

#include <QDialog>

class BootCheckPanel;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class frmMain;

// The window that chooses the Windows 95 installation drive C: points at: a host
// folder, or the disk image of a virtual machine in any format an emulator writes.
// It lists the installations used before (most recent first), and shows what it
// finds on drive C: now (InstallationState), with whether its next boot shows each
// screen (BootCheckPanel). Choosing points drive C: at the
// installation in one step and reloads the main window's slots as a start does;
// the library and the preview stay. The main window waits while it is open.
class frmInstallation : public QDialog {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static frmInstallation* instance();
    // Shows the window (loaded first when it is not open).
    static frmInstallation& open(frmMain& main);
    // At a start where drive C: is the practice drive, the window is offered; where
    // it cannot be read, one box says why, and then the window opens.
    static void offerAtStart(frmMain& main);

    explicit frmInstallation(frmMain& main);

    // Points drive C: at a host folder or disk image; false, after a message saying
    // why, where it cannot be one (it is missing, or no disk image this program opens).
    bool choose(const QString& hostPath);

    QLabel* Label1;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QGroupBox* Frame1;
    // What the program finds on drive C:, a finding a line.
    QPlainTextEdit* Text1;
    QGroupBox* Frame2;
    // Whether the next boot of the installation shows each screen.
    BootCheckPanel* Panel1;

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();
    void showState();

    frmMain& m_main;
};
