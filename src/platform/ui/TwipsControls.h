#pragma once

#include "platform/ui/Twips.h"

#include <QString>
#include <QWidget>
#include <utility>

class QLabel;
class QPushButton;

// Makes the controls of a window from its design table: each one a child of the
// window (or of a frame in it), named as the table names it (objectName) and placed
// at its design rectangle in twips, so each line reads like a row of the table.
class TwipsControls {
public:
    explicit TwipsControls(QWidget* parent) : m_parent(parent) {}

    // A control of any kind, made with these arguments before its parent.
    template <typename Control, typename... Arguments>
    Control* add(const QString& name, int left, int top, int width, int height,
                 Arguments&&... arguments) const {
        auto* control = new Control(std::forward<Arguments>(arguments)..., m_parent);
        place(control, name, left, top, width, height);
        return control;
    }
    QLabel* label(const QString& name, const QString& caption, int left, int top, int width,
                  int height) const;
    QPushButton* button(const QString& name, const QString& caption, int left, int top, int width,
                        int height) const;

private:
    static void place(QWidget* control, const QString& name, int left, int top, int width, int height);

    QWidget* m_parent;
};
