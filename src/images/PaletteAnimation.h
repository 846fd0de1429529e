#pragma once

#include "platform/pictures/Picture.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>
#include <optional>

// The colour cycling that Windows 95 plays on a startup screen while it boots: the
// palette entries from the one named by biClrImportant up to 255 rotate one step at
// a time, so that the colours drawn with them seem to run from right to left.
class PaletteAnimation : public QObject {
    Q_OBJECT
public:
    // One step per tick of the PC's timer (18.2 a second), the steady clock that
    // the code showing the screen before Windows starts has.
    static constexpr int StepMilliseconds = 55;

    explicit PaletteAnimation(QObject* parent = nullptr);

    // The first entry that rotates: biClrImportant of an 8-bit picture when it lies
    // between 1 and 255; none for any other picture.
    static std::optional<int> firstCycledEntry(const Picture& picture);
    // One step: every entry from `first` to the last one takes the colour of the
    // entry above it, and the last one takes the old colour of entry `first`.
    static QList<QRgb> step(QList<QRgb> palette, int first);

    // Starts again from the picture's own colours; a picture without animation
    // stops it.
    void setPicture(const Picture& picture);
    bool isAnimated() const { return !m_frame.isNull(); }
    // Steps are taken only while running (while the picture can be seen).
    void setRunning(bool running);
    bool isRunning() const { return m_timer.isActive(); }
    // The picture with its palette as far as the animation has got; null without
    // animation.
    const QImage& frame() const { return m_frame; }

Q_SIGNALS:
    // After each step.
    void frameChanged(const QImage& frame);

private:
    void advance();

    QTimer m_timer;
    QImage m_frame;
    int m_first = 0;
};
