/*
 * Turns the program's arguments into one action and runs it. parse looks only at the first
 * argument to pick the action, checks the number and form of the rest, and stores either the
 * action with its values or an Invalid action with a message. run then prints help, the version or
 * the error, or prepares the configuration and drive folders and hands the values to
 * InstallCommand or RotateCommand. A list that starts with no option leaves the action at its
 * default for the caller to open the window.
 */
#include "app/CommandLine.h"

#include "app/InstallCommand.h"
#include "app/RotateCommand.h"
#include "platform/drives/DriveMap.h"
#include "platform/settings/ConfigPaths.h"

#include <QTextStream>

namespace {

// The folders the commands need, as the window's start prepares them; false where
// the configuration cannot be used at all.
bool prepare(QTextStream& err) {
    // A configuration that fails its check stops the command.
    if (const FileResult names = ConfigPaths::check(); !names) {
        err << CommandLine::ProgramName << ": " << names.reason() << '\n';
        return false;
    }
    // A drive map that cannot be created is only reported; the command still runs.
    if (const FileResult drives = DriveMap::ensureExists(); !drives)
        err << CommandLine::ProgramName << ": " << drives.reason() << '\n';
    return true;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    // The window system's own options (-platform, -display ...) are the window's.
    if (arguments.isEmpty() || !(arguments.constFirst().startsWith(QLatin1String("--")) ||
                                 arguments.constFirst() == QLatin1String("-h")))
        return line;
    const QString& option = arguments.constFirst();
    const QStringList rest = arguments.mid(1);
    if (option == QLatin1String("--help") || option == QLatin1String("-h"))
        line.m_action = Action::Help;
    else if (option == QLatin1String("--version"))
        line.m_action = Action::Version;
    else if (option == QLatin1String("--install"))
        line.m_action = Action::Install;
    else if (option == QLatin1String("--rotate"))
        line.m_action = Action::Rotate;
    else
        return invalid(QStringLiteral("unknown option '%1'").arg(option));

    // Help and version accept nothing after them, install needs at least one assignment, and
    // rotate needs exactly one folder.
    if ((line.m_action == Action::Help || line.m_action == Action::Version) && !rest.isEmpty())
        return invalid(QStringLiteral("%1 takes no arguments").arg(option));
    if (line.m_action == Action::Install && rest.isEmpty())
        return invalid(
            QStringLiteral("--install needs at least one of startup=FILE, wait=FILE, shutdown=FILE"));
    if (line.m_action == Action::Rotate && rest.size() != 1)
        return invalid(QStringLiteral("--rotate takes one folder"));
    // The install assignments are checked here, so a bad one is reported as misuse before any
    // folder is prepared.
    if (QString error; line.m_action == Action::Install && !InstallCommand::files(rest, error))
        return invalid(error);
    // For install these are the raw assignments, which installFiles parses again.
    line.m_values = rest;
    return line;
}

CommandLine CommandLine::invalid(const QString& error) {
    CommandLine line;
    line.m_action = Action::Invalid;
    line.m_error = error;
    return line;
}

int CommandLine::run(QTextStream& out, QTextStream& err) const {
    switch (m_action) {
    case Action::Help:
        out << usage();
        return Done;
    case Action::Version:
        out << version() << '\n';
        return Done;
    case Action::Invalid:
        err << ProgramName << ": " << m_error << '\n'
            << "Try '" << ProgramName << " --help' for more information.\n";
        return Misused;
    case Action::Install:
        // When preparing fails, the command is not run and the result is Failed.
        return prepare(err) ? InstallCommand::run(installFiles(), out, err) : Failed;
    case Action::Rotate:
        return prepare(err) ? RotateCommand::run(m_values.constFirst(), out, err) : Failed;
    case Action::OpenWindow:
        break;
    }
    // The window's action leaves the switch and is reported as misuse, since run does not open the
    // window.
    return Misused;
}

InstallCommand::Files CommandLine::installFiles() const {
    QString error;
    // The empty fallback is reached only if the values fail to parse, which parse has already
    // ruled out for an install line.
    return InstallCommand::files(m_values, error).value_or(InstallCommand::Files());
}

QString CommandLine::version() {
    // VLM_VERSION must expand to a string literal, which is joined to the name at compile time.
    return QStringLiteral("Vanu Logo Manager " VLM_VERSION);
}

QString CommandLine::usage() {
    // Lists the options parse accepts and the exit statuses.
    return QStringLiteral("Usage: vanu-logo-manager [OPTION]\n"
                          "Changes the startup, wait and shutdown screens of a Windows 95 installation.\n"
                          "Without an option it opens its window; a running window is brought forward.\n"
                          "\n"
                          "  --install startup=FILE wait=FILE shutdown=FILE\n"
                          "                   install pictures as the screens, any of the three: each\n"
                          "                   picture must be 320 x 400 pixels; the system's own screen\n"
                          "                   is backed up before it is first replaced\n"
                          "  --rotate FOLDER  install the next picture of FOLDER (in the order of the\n"
                          "                   file names, starting over after the last) as the startup\n"
                          "                   screen, for a start script that shows another at every boot\n"
                          "  -h, --help       show this help and end\n"
                          "  --version        show the version and end\n"
                          "\n"
                          "Drive C: is the folder or disk image that\n"
                          "~/.config/vanu-logo-manager/dosdevices/c: links to. Exit status: 0 done,\n"
                          "1 something failed (it says what), 2 the command line was wrong.\n"
                          "See vanu-logo-manager(1).\n");
}
