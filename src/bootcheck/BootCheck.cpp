/*
 * Works out, for each of the three screens, what the next boot shows. check reads MSDOS.SYS once.
 * BootGUI=0 marks all three screens turned off, and Logo=0 marks the startup screen turned off.
 * Any other screen goes to fromFile, which reads its file and classifies it as missing, far too
 * large, unreadable, malformed or shown. Each finding carries one sentence that starts with the
 * screen's name. BootFindings gathers the findings with any problem reading MSDOS.SYS.
 */
#include "bootcheck/BootCheck.h"

#include "bootcheck/MsdosSys.h"
#include "bootcheck/ScreenFileForm.h"
#include "platform/drives/DosFileSystem.h"

#include <algorithm>

namespace {

using Outcome = ScreenFinding::Outcome;

// No screen file comes near this; a larger one is not in the form anyway.
constexpr qint64 MaxScreenFileRead = 1024 * 1024;

QString nameOf(Screen screen) {
    switch (screen) {
    case Screen::Startup:
        return QStringLiteral("Startup screen");
    case Screen::Wait:
        return QStringLiteral("Wait screen");
    case Screen::Shutdown:
        return QStringLiteral("Shutdown screen");
    }
    return {};
}

// E.g. Startup with "shows C:\LOGO.SYS." gives "Startup screen: shows C:\LOGO.SYS.".
ScreenFinding finding(Screen screen, const QString& file, Outcome outcome, const QString& sentence) {
    return ScreenFinding{screen, file, outcome, nameOf(screen) + QStringLiteral(": ") + sentence};
}

// The options of MSDOS.SYS; a missing file turns nothing off.
struct Options {
    MsdosSys file{QByteArray()};
    QString problem;
};

Options readOptions() {
    const auto read = DosFileSystem::readFile(BootCheck::MsdosSysPath, MsdosSys::MaxSize);
    if (read.result)
        return {MsdosSys(read.data), {}};
    // A missing MSDOS.SYS gives default Options with no problem text.
    if (read.result.error() == FileError::NotFound)
        return {};
    // Any other read error still yields Options from empty contents, so the screens are checked
    // from their files while the problem is reported alongside.
    return {MsdosSys(QByteArray()),
            QStringLiteral("%1 cannot be read (%2), so whether it turns a screen off cannot be told.")
                .arg(BootCheck::MsdosSysPath, read.result.reason())};
}

QString animationNote(const QByteArray& file) {
    const auto first = ScreenFileForm::firstAnimatedEntry(file);
    if (!first)
        return {};
    // E.g. a first animated entry of 16 gives ", animated (palette entries 16 to 255 cycle)".
    return QStringLiteral(", animated (palette entries %1 to 255 cycle)").arg(*first);
}

ScreenFinding missingFile(Screen screen, const QString& file) {
    // Only a missing startup screen falls back to the built-in logo; missing wait and shutdown
    // screens show nothing.
    if (screen == Screen::Startup)
        return finding(
            screen, file, Outcome::ShowsBuiltIn,
            QStringLiteral("Windows shows the logo built into IO.SYS, because there is no %1.").arg(file));
    return finding(screen, file, Outcome::NoFile,
                   QStringLiteral("no picture is shown, because there is no %1.").arg(file));
}

// What the file itself decides, once MSDOS.SYS lets the screen show.
ScreenFinding fromFile(Screen screen) {
    // Upper-cased for display; the same spelling is read, since DOS names ignore case.
    const QString file = ScreenFiles::live(screen).toUpper();
    const auto read = DosFileSystem::readFile(file, MaxScreenFileRead);
    // The checks run in a fixed order: missing, too large, other read errors, then the form of the
    // bytes, so each finding names one cause.
    if (!read.result && read.result.error() == FileError::NotFound)
        return missingFile(screen, file);
    if (!read.result && read.result.error() == FileError::TooLarge)
        return finding(
            screen, file, Outcome::Unusable,
            QStringLiteral("%1 will not show, because it is far larger than a screen file.").arg(file));
    if (!read.result)
        return finding(
            screen, file, Outcome::Unknown,
            QStringLiteral("cannot tell, because %1 cannot be read: %2.").arg(file, read.result.reason()));
    const QStringList problems = ScreenFileForm::problems(read.data);
    if (!problems.isEmpty())
        return finding(
            screen, file, Outcome::Unusable,
            QStringLiteral("%1 will not show, because %2.").arg(file, problems.join(QStringLiteral("; "))));
    // Only the startup screen gets the animation note.
    const QString animated = screen == Screen::Startup ? animationNote(read.data) : QString();
    return finding(screen, file, Outcome::ShowsFile, QStringLiteral("shows %1%2.").arg(file, animated));
}

// line: the option that does it ("Logo=0"); effect: what it does.
ScreenFinding turnedOff(Screen screen, const QString& line, const QString& effect) {
    // E.g. Startup with "Logo=0" and "turns it off" gives "Startup screen: will not show, because
    // Logo=0 in the [Options] of C:\MSDOS.SYS turns it off."
    return finding(screen, ScreenFiles::live(screen).toUpper(), Outcome::TurnedOff,
                   QStringLiteral("will not show, because %1 in the [Options] of %2 %3.")
                       .arg(line, BootCheck::MsdosSysPath, effect));
}

} // namespace

bool ScreenFinding::needsAttention() const {
    // ShowsFile, ShowsBuiltIn and NoFile need no attention.
    return outcome == Outcome::TurnedOff || outcome == Outcome::Unusable || outcome == Outcome::Unknown;
}

bool BootFindings::needsAttention() const {
    return !msdosSysProblem.isEmpty() ||
           std::ranges::any_of(screens, [](const ScreenFinding& screen) { return screen.needsAttention(); });
}

// The screens' sentences come first, in the order stored, then the MSDOS.SYS problem if there is
// one.
QString BootFindings::text() const {
    QStringList lines;
    for (const ScreenFinding& screen : screens)
        lines << screen.text;
    if (!msdosSysProblem.isEmpty())
        lines << msdosSysProblem;
    return lines.join(u'\n');
}

namespace BootCheck {

BootFindings check() {
    const Options options = readOptions();
    BootFindings findings;
    findings.msdosSysProblem = options.problem;
    // BootGUI=0 takes precedence. startupScreenTurnedOff then stays false, so the panel offers no
    // Logo switch that would not bring the screen back.
    const bool atDosPrompt = options.file.startsAtDosPrompt();
    findings.startupScreenTurnedOff = !atDosPrompt && options.file.hidesStartupScreen();
    // The fixed order startup, wait, shutdown is the order the panel's three labels rely on.
    for (const Screen screen : {Screen::Startup, Screen::Wait, Screen::Shutdown}) {
        if (atDosPrompt)
            findings.screens << turnedOff(screen, QStringLiteral("BootGUI=0"),
                                          QStringLiteral("starts Windows at the DOS prompt"));
        else if (screen == Screen::Startup && findings.startupScreenTurnedOff)
            findings.screens << turnedOff(screen, QStringLiteral("Logo=0"), QStringLiteral("turns it off"));
        else
            findings.screens << fromFile(screen);
    }
    return findings;
}

} // namespace BootCheck
