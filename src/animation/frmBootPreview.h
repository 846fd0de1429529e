#pragma once

#include "platform/pictures/Picture.h"

#include <QImage>
#include <QWidget>

template <typename Window> class OneWindow;

class PaletteAnimation;

// The boot preview: a picture full screen as Windows 95 shows its startup screen.
// The 320 x 400 picture is stretched to 4:3, so that each pixel is wider than it is
// high, and its palette rotates at the boot's rate (PaletteAnimation). Any key or
// click ends it. At most one is open.
class frmBootPreview : public QWidget {
    Q_OBJECT
public:
    static frmBootPreview* instance();
    // Opens the preview (or shows the open one the new picture) full screen on the
    // screen of `owner`, which it closes with.
    static frmBootPreview& play(const Picture& picture, QWidget* owner);

    // The picture as far as the animation has got, in the form the boot shows it.
    const QImage& frame() const { return m_frame; }
    // Where the picture is drawn: the largest 4:3 area of the window, centred.
    QRect pictureArea() const;
    static QRect pictureArea(QSize window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class OneWindow<frmBootPreview>;
    explicit frmBootPreview(QWidget* owner);
    void setPicture(const Picture& picture);
    void showFrame(const QImage& frame);

    PaletteAnimation* m_animation;
    QImage m_frame;
};
