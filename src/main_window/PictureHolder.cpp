/*
 * Keeps a picture in a widget hidden from construction, signalling each change.
 */
#include "main_window/PictureHolder.h"

PictureHolder::PictureHolder(QWidget* parent) : QWidget(parent) {
    hide();
}

void PictureHolder::setPicture(const Picture& picture) {
    m_picture = picture;
    Q_EMIT pictureChanged();
}
