#pragma once

#include <QString>

class QWidget;

// The calls the program makes to the help viewer. The viewer is the program's own
// help window; it finds the help file by the name given (see HelpFileSearch) and
// reports a missing file or topic in a message box of its own.
namespace WinHelp {

constexpr quint32 HELP_CONTEXT = 0x0001;
constexpr quint32 HELP_QUIT = 0x0002;
constexpr quint32 HELP_KEY = 0x0101;

inline const QString HelpFile = QStringLiteral("vlmhelp.hlp");

// Asks the help viewer to show a topic (HELP_CONTEXT with a context number;
// HELP_KEY with a keyword, an empty one opening the keyword index) or to let go of
// the file (HELP_QUIT: its window closes if open). Returns whether the viewer took
// the call.
bool call(QWidget* window, const QString& helpFile, quint32 command, quint32 contextNumber = 0,
          const QString& keyword = QString());

} // namespace WinHelp
