#pragma once

#include "bootcheck/BootCheck.h"

#include <QWidget>

class QLabel;
class QPushButton;

// "Will it show?": for the installation on drive C:, one line for each of the three
// screens that says whether the next boot shows it and, if not, why. Where
// MSDOS.SYS hides the startup screen, a button offers to turn it back on (after
// the user agrees). A screen reader reads each line, and the panel's description
// holds them all.
class BootCheckPanel : public QWidget {
    Q_OBJECT
public:
    // The panel's size in twips, for the windows that place it.
    static constexpr int WidthTwips = 6600;
    static constexpr int HeightTwips = 2892;

    explicit BootCheckPanel(QWidget* parent);

    // Checks drive C: again and shows what was found.
    void refresh();
    const BootFindings& findings() const { return m_findings; }

    QLabel* lblStartup;
    QLabel* lblWait;
    QLabel* lblShutdown;
    QLabel* lblMsdosSys;
    QPushButton* cmdLogoOn;

Q_SIGNALS:
    // After MSDOS.SYS was changed.
    void startupScreenTurnedOn();

private:
    void turnStartupScreenOn();

    BootFindings m_findings;
};
