#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The About box: the program's icon, name and version. The name slides in from
// the left and then the version from the right once the box is on the screen.
class info : public QDialog {
    Q_OBJECT
public:
    explicit info(QWidget* parent = nullptr);

    // Lets the platform process all pending events NBRTIMES times in a row; nothing
    // for NBRTIMES below 1.
    void WaitForEventsToFinish(qint16 NBRTIMES);

    // The labels' left edges in twips of Frame1, kept exactly: a pixel position
    // could not hold the 50-twip steps.
    int label1Left() const { return m_label1Left; }
    int label2Left() const { return m_label2Left; }

    QLabel* Image1;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command2;

private:
    void centreOnScreen();
    void slideIn();
    bool slideLabel(QLabel* label, int& left, int step);
    void setLeft(QLabel* label, int& left, int twips);

    QTimer* m_slide;
    int m_label1Left = 0;
    int m_label2Left = 0;
};
