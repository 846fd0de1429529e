/*
 * Plays the colour cycle. setPicture works out the first cycled entry and keeps a copy of the
 * picture with the full screen palette, or a null frame when there is none. setRunning starts the
 * precise 55 ms timer only while such a frame exists, and each tick rotates that frame's colour
 * table in place and emits the new frame.
 */
#include "images/PaletteAnimation.h"

#include "platform/pictures/ScreenBitmap.h"

#include <algorithm>

PaletteAnimation::PaletteAnimation(QObject* parent) : QObject(parent) {
    m_timer.setInterval(StepMilliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PaletteAnimation::advance);
}

std::optional<int> PaletteAnimation::firstCycledEntry(const Picture& picture) {
    const std::optional<quint32> clrImportant = picture.clrImportant();
    if (picture.isEmpty() || picture.bitsPerPixel() != 8 || !clrImportant || *clrImportant < 1 ||
        *clrImportant > 255)
        return std::nullopt;
    return int(*clrImportant);
}

QList<QRgb> PaletteAnimation::step(QList<QRgb> palette, int first) {
    // A first outside the palette returns it unchanged; with first 250 in 256 entries, entries 250
    // to 255 shift left by one.
    if (first >= 0 && first < palette.size())
        std::rotate(palette.begin() + first, palette.begin() + first + 1, palette.end());
    return palette;
}

void PaletteAnimation::setPicture(const Picture& picture) {
    const std::optional<int> first = firstCycledEntry(picture);
    // The 0 is only a placeholder: without a first entry the frame is null, so setRunning never
    // starts the timer.
    m_first = first.value_or(0);
    // The boot rotates all 256 entries of the screen's palette, so a shorter
    // palette takes part padded as the screen file pads it.
    m_frame = first ? ScreenBitmap::toScreenPalette(picture.image()) : QImage();
    if (!first)
        m_timer.stop();
}

void PaletteAnimation::setRunning(bool running) {
    if (running && isAnimated())
        m_timer.start();
    else
        m_timer.stop();
}

void PaletteAnimation::advance() {
    m_frame.setColorTable(step(m_frame.colorTable(), m_first));
    Q_EMIT frameChanged(m_frame);
}
