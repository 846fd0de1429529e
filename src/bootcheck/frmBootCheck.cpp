/*
 * Builds the fixed-size "Will it show?" dialog from twip positions, with a caption, the boot check
 * panel and an OK button, and shows it only when the panel's findings need attention.
 */
#include "bootcheck/frmBootCheck.h"

#include "bootcheck/BootCheckPanel.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/TwipsControls.h"

#include <QLabel>
#include <QPushButton>

frmBootCheck::frmBootCheck(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBootCheck"));
    setWindowTitle(QStringLiteral("Will it show?"));
    setFixedSize(Twips::size(6840, 4044));
    FixedSizeWindow::apply(this);

    const TwipsControls controls(this);
    Label1 = controls.label(QStringLiteral("Label1"),
                            QStringLiteral("What the next start of Windows 95 on drive C: will show:"), 120,
                            120, 6600, 252);
    Panel1 = controls.add<BootCheckPanel>(QStringLiteral("BootCheckPanel"), 120, 492,
                                          BootCheckPanel::WidthTwips, BootCheckPanel::HeightTwips);
    Command1 = controls.button(QStringLiteral("Command1"), QStringLiteral("OK"), 5508, 3552, 1212, 372);
    Command1->setDefault(true);
    // OK accepts the dialog, which ends the exec() in showIfNeeded.
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmBootCheck::showIfNeeded(QWidget* parent) {
    // The window is built, and so its panel is filled, before the decision. When nothing needs
    // attention the window is destroyed unshown as the function returns.
    frmBootCheck window(parent);
    if (!window.Panel1->findings().needsAttention())
        return false;
    window.exec();
    return true;
}
