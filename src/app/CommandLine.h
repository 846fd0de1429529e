#pragma once

#include "app/InstallCommand.h"

#include <QString>
#include <QStringList>

class QTextStream;

// The program's command line. Without an option of its own the program opens its
// window; the options here do their work without a display and end.
//
//   --help, -h                  the usage
//   --version                   the program's name and version
//   --install KEY=FILE ...      installs pictures as screens (keys startup, wait,
//                               shutdown; any of them, each once)
//   --rotate FOLDER             installs the next picture of a folder as the
//                               startup screen
class CommandLine {
public:
    enum class Action { OpenWindow, Help, Version, Install, Rotate, Invalid };
    // The command's name, as its messages begin.
    static inline const QString ProgramName = QStringLiteral("vanu-logo-manager");
    // The exit statuses of the options.
    enum Status { Done = 0, Failed = 1, Misused = 2 };

    // The arguments after the program's name.
    static CommandLine parse(const QStringList& arguments);

    Action action() const { return m_action; }
    // The values after the option (KEY=FILE pairs, the folder); for Invalid, what is
    // wrong.
    const QStringList& values() const { return m_values; }
    const QString& error() const { return m_error; }

    // Does what an option asks, writing what it did to `out` and what failed to `err`;
    // the exit status. Not for OpenWindow.
    int run(QTextStream& out, QTextStream& err) const;

    static QString usage();
    static QString version();

private:
    static CommandLine invalid(const QString& error);
    InstallCommand::Files installFiles() const;

    Action m_action = Action::OpenWindow;
    QStringList m_values;
    QString m_error;
};
