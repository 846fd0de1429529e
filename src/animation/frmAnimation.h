#pragma once

#include "animation/AnimationRecipe.h"
#include "platform/pictures/Picture.h"

#include <QWidget>

template <typename Window> class OneWindow;

class PaletteAnimation;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class frmMain;

// The animation window: makes a screen animate the way the boot animates the
// startup screen. The user sets the first palette entry that rotates, and may draw
// with the rotating entries a generated band or a second picture (a layer); the
// picture plays live as it is set. "Save as new screen" writes the result as a new
// bitmap in the boot's one form into the program's data folder, never over a file
// of the user's, and imports it under "User imports". At most one is open.
class frmAnimation : public QWidget {
    Q_OBJECT
public:
    static frmAnimation* instance();
    // Opens the window for a picture (or gives the open one the picture).
    static frmAnimation& open(frmMain& main, const Picture& picture);

    // The screen the window's settings make of its picture, as it would be saved.
    const Picture& result() const { return m_result; }
    // What the live picture shows now.
    const QImage& frame() const { return m_frame; }
    // The settings as the controls show them.
    AnimationRecipe recipe() const;

    QLabel* Picture1;
    QCheckBox* chkAnimate;
    QSpinBox* spnFirst;
    QGroupBox* fraPart;
    QRadioButton* optPalette;
    QRadioButton* optBand;
    QComboBox* cboBand;
    QSpinBox* spnTop;
    QSpinBox* spnHeight;
    QRadioButton* optLayer;
    QPushButton* cmdLayer;
    QLabel* lblLayer;
    QCheckBox* chkBandColours;
    QLabel* lblInfo;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QLabel* lblStatus;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class OneWindow<frmAnimation>;
    frmAnimation(frmMain& main);
    void buildControls();
    void buildPartControls();
    void connectControls();
    void setPicture(const Picture& picture);
    void settingsChanged();
    void rebuild();
    void enableControls();
    void describe();
    void showFrame(const QImage& frame);
    void chooseLayer();
    void save();
    void setStatus(const QString& text);

    frmMain& m_main;
    Picture m_base;
    Picture m_layer;
    Picture m_result;
    QImage m_frame;
    PaletteAnimation* m_animation;
    QTimer* m_rebuild;
};
