/*
 * Shows BootCheck's findings in four word-wrapped labels stacked 600 twips apart, with a button
 * under them. The constructor builds the controls and calls refresh. refresh reruns the check and
 * updates the labels, the MSDOS.SYS line, the button's visibility and the accessible description.
 * The button asks the user first, then calls LogoSwitch, shows any failure, refreshes, and emits
 * startupScreenTurnedOn only on success.
 */
#include "bootcheck/BootCheckPanel.h"

#include "bootcheck/LogoSwitch.h"
#include "images/FileErrorBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TwipsControls.h"

#include <QLabel>
#include <QPushButton>

namespace {

// %1 is replaced with the MSDOS.SYS path.
const QString TurnOnQuestion = QStringLiteral(
    "%1 turns the startup screen off (Logo=0 in its [Options]). Change that line to Logo=1?\n\n"
    "Nothing else in the file changes, and it stays hidden, system and read-only.");

QLabel* findingLabel(const TwipsControls& controls, const QString& name, int top) {
    QLabel* label = controls.label(name, QString(), 0, top, BootCheckPanel::WidthTwips, 600);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so file names and error reasons are never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

BootCheckPanel::BootCheckPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BootCheckPanel"));
    setFixedSize(Twips::size(WidthTwips, HeightTwips));
    setAccessibleName(QStringLiteral("Will it show?"));

    const TwipsControls controls(this);
    lblStartup = findingLabel(controls, QStringLiteral("lblStartup"), 0);
    lblWait = findingLabel(controls, QStringLiteral("lblWait"), 600);
    lblShutdown = findingLabel(controls, QStringLiteral("lblShutdown"), 1200);
    lblMsdosSys = findingLabel(controls, QStringLiteral("lblMsdosSys"), 1800);
    cmdLogoOn = controls.button(QStringLiteral("cmdLogoOn"),
                                QStringLiteral("Turn the startup screen &back on..."), 0, 2520, 3000, 372);
    connect(cmdLogoOn, &QPushButton::clicked, this, &BootCheckPanel::turnStartupScreenOn);
    refresh();
}

void BootCheckPanel::refresh() {
    m_findings = BootCheck::check();
    QLabel* const lines[] = {lblStartup, lblWait, lblShutdown};
    // Bounded by both the findings and the three labels, so a shorter or longer list cannot index
    // past the array.
    for (qsizetype i = 0; i < m_findings.screens.size() && i < 3; ++i)
        lines[i]->setText(m_findings.screens[i].text);
    lblMsdosSys->setText(m_findings.msdosSysProblem);
    // The MSDOS.SYS line shows only when there is a problem to report.
    lblMsdosSys->setVisible(!m_findings.msdosSysProblem.isEmpty());
    cmdLogoOn->setVisible(m_findings.startupScreenTurnedOff);
    setAccessibleDescription(m_findings.text());
}

void BootCheckPanel::turnStartupScreenOn() {
    const MessageBoxRequest question{QStringLiteral("Vanu Logo Manager"),
                                     TurnOnQuestion.arg(BootCheck::MsdosSysPath), MsgIcon::Question,
                                     MsgButtons::YesNo};
    // Any answer other than Yes leaves the file untouched.
    if (Dialogs::current().messageBox(this, question) != MsgAnswer::Yes)
        return;
    const FileResult turnedOn = LogoSwitch::turnStartupScreenOn();
    if (!turnedOn)
        FileErrorBox::show(this, QStringLiteral("The startup screen could not be turned back on."),
                           BootCheck::MsdosSysPath, turnedOn.reason());
    // Refreshes even after a failure, so the panel shows the file as it now is.
    refresh();
    if (turnedOn)
        Q_EMIT startupScreenTurnedOn();
}
