#pragma once

#include <QPointer>
#include <QWidget>

class PictureHolder;
class QComboBox;
class QLabel;
class QPushButton;
class frmMain;

// The background chooser: one of four built-in textures, or none, tiled under the
// main window's controls, with caption colours to match. It disables the main
// window while it is open, so it acts as a dialog of the main window only; the
// program's other windows stay usable. The choice lasts for the run.
class frmHinter : public QWidget {
    Q_OBJECT
public:
    // The load: the main window is disabled until the chooser closes, and the list
    // opens on "<none>" whatever background is in force.
    explicit frmHinter(frmMain& main);

    QLabel* Label1;
    QComboBox* Combo1;
    QPushButton* Command1;
    QPushButton* Command2;
    // The built-in textures, in hidden holders.
    PictureHolder* Blaetter; // "Blätter"
    PictureHolder* Granit;
    PictureHolder* Marmor;
    PictureHolder* Ziegelsteine;

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();

protected:
    // However the chooser closes, the main window takes input again.
    void closeEvent(QCloseEvent* event) override;

private:
    PictureHolder* addTexture(const QString& name, const QString& file);
    void apply(const QString& entry);

    QPointer<frmMain> m_main;
};
