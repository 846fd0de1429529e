#pragma once

#include <QDialog>

class BootCheckPanel;
class QLabel;
class QPushButton;

// The window "Will it show?": the BootCheckPanel for drive C: with an OK button.
class frmBootCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmBootCheck(QWidget* parent);

    // Shows the window modally when a screen file on drive C: will not show (or may
    // not); true when it was shown.
    static bool showIfNeeded(QWidget* parent);

    QLabel* Label1;
    BootCheckPanel* Panel1;
    QPushButton* Command1;
};
