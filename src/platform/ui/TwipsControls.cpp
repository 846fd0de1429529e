/*
 * Controls are made under the parent by add, then named and given the twips rectangle in pixels;
 * label and button add a caption.
 */
#include "platform/ui/TwipsControls.h"

#include <QLabel>
#include <QPushButton>

void TwipsControls::place(QWidget* control, const QString& name, int left, int top, int width, int height) {
    control->setObjectName(name);
    // Left and width round separately: 7 and 7 twips give 0 and 0 pixels, not 1 for 14.
    control->setGeometry(Twips::rect(left, top, width, height));
}

QLabel* TwipsControls::label(const QString& name, const QString& caption, int left, int top, int width,
                             int height) const {
    auto* label = add<QLabel>(name, left, top, width, height);
    label->setText(caption);
    return label;
}

QPushButton* TwipsControls::button(const QString& name, const QString& caption, int left, int top, int width,
                                   int height) const {
    auto* button = add<QPushButton>(name, left, top, width, height);
    button->setText(caption);
    return button;
}
