#pragma once

#include "app/ScreenFiles.h"

#include <QList>
#include <QString>

// What the next start of the Windows 95 installation on drive C: shows of each of
// the three action screens, and why, in words a user understands.
struct ScreenFinding {
    enum class Outcome {
        ShowsFile,    // the screen file is shown
        ShowsBuiltIn, // no C:\LOGO.SYS: the logo built into IO.SYS shows
        NoFile,       // no wait or shutdown screen file: no picture is shown
        TurnedOff,    // MSDOS.SYS turns it off (Logo=0, BootGUI=0)
        Unusable,     // the file is not in the form the boot reads
        Unknown,      // the file cannot be read
    };

    Screen screen = Screen::Startup;
    QString file; // the screen file's DOS path
    Outcome outcome = Outcome::Unknown;
    // One sentence: "Startup screen: will not show, because ..."
    QString text;

    // A screen file that is there but will not show, or may not.
    bool needsAttention() const;
};

struct BootFindings {
    QList<ScreenFinding> screens; // startup, wait, shutdown
    // Logo=0 hides the startup screen: LogoSwitch can turn it back on.
    bool startupScreenTurnedOff = false;
    // What keeps MSDOS.SYS from being read, in words; empty when it was read or is
    // not there (then nothing turns a screen off).
    QString msdosSysProblem;

    bool needsAttention() const;
    // Every sentence, one a line.
    QString text() const;
};

namespace BootCheck {

inline const QString MsdosSysPath = QStringLiteral("C:\\MSDOS.SYS");

BootFindings check();

} // namespace BootCheck
