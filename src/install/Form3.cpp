/*
 * Shows the notice that follows a successful install: three fixed labels, a "Don't show this
 * again" box and an OK button. The install window runs it modally, and only when ProgramSettings
 * does not report the hint as turned off. OK turns the hint off for later runs when the box is
 * ticked, then accepts.
 */
#include "install/Form3.h"

#include "app/ProgramSettings.h"
#include "platform/ui/FixedSizeWindow.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TwipsControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

Form3::Form3(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Important information"));
    // Opens where it was designed: the client area at this position of the screen.
    setGeometry(QRect(Twips::point(1356, 2700), Twips::size(6432, 3324)));
    // The size matches the one given to setGeometry above and fixes it, so the window opens at its
    // designed size and cannot be resized.
    setFixedSize(Twips::size(6432, 3324));
    FixedSizeWindow::apply(this);

    const TwipsControls controls(this);
    Label1 = controls.label(QStringLiteral("Label1"), QStringLiteral("The new action screens were installed"),
                            120, 240, 6252, 252);
    Label1->setFont(Fonts::arial(10, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3 =
        controls.label(QStringLiteral("Label3"),
                       QStringLiteral("(Your original screens have been overwritten)"), 120, 960, 6132, 372);
    Label3->setFont(Fonts::msSansSerif());
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2 =
        controls.label(QStringLiteral("Label2"),
                       QStringLiteral("You can restore your original screens by clicking on the <restore "
                                      "originals> menu anytime you want."),
                       120, 1680, 6132, 732);
    Label2->setFont(Fonts::arial(10, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so the angle-bracketed menu name is shown as written and is not taken for
    // markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);

    Check1 = controls.add<QCheckBox>(QStringLiteral("Check1"), 120, 2760, 3612, 372);
    Check1->setText(QStringLiteral("Don't show this again"));
    Command1 = controls.button(QStringLiteral("Command1"), QStringLiteral("OK"), 4920, 2760, 1452, 372);
    // The default button, so Enter closes the notice as OK does.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
}

void Form3::Command1_Click() {
    // An unticked box leaves the setting as it was; it never turns the hint back on.
    if (Check1->isChecked())
        ProgramSettings::turnHintOff();
    accept();
}
