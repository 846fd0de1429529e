#pragma once

#include "platform/pictures/Picture.h"

#include <QMargins>
#include <QWidget>

template <typename Window> class OneWindow;

class PaletteAnimation;
class QAction;
class QLabel;
class QPushButton;
class QScrollArea;

// The full-size viewer: one picture of the main window at its own size, pixel for
// pixel. There is at most one instance; setting its picture creates it (hidden)
// when there is none, and closing it discards it. From it the boot preview (F11)
// and the animation window (Ctrl+E) open.
class frmFullSize : public QWidget {
    Q_OBJECT
public:
    // The loaded instance, or nullptr.
    static frmFullSize* instance();
    // The instance, created hidden when none is loaded.
    static frmFullSize& load(QWidget* parent);

    const Picture& picture() const { return m_picture; }
    // Image1's picture; the window is sized so that it and the OK button fit. An
    // 8-bit picture with a colour-cycling palette plays its animation while the
    // window is visible.
    void setPicture(const Picture& picture);
    // Shows the window, not modal; an open one keeps its place and comes to the front.
    void showViewer();

    QLabel* Image1;
    QPushButton* Command1;
    // The viewer's own commands: F11 and Ctrl+E, and the picture's right-click menu.
    QAction* umBootPreview;
    QAction* umAnimation;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class OneWindow<frmFullSize>;
    explicit frmFullSize(QWidget* parent);
    void addCommands();
    void enableCommands();
    void showBootPreview();
    void openAnimation();
    void fitToPicture();
    QRect availableArea() const;
    void keepOnScreen();
    void showImage(const QImage& image);

    QScrollArea* m_scroller;
    PaletteAnimation* m_animation;
    Picture m_picture;
    QMargins m_fittedFrame; // the frame the window was last fitted with
};
