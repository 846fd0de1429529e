#pragma once

#include "app/ScreenFiles.h"
#include "platform/pictures/Picture.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QTextStream;

// --install startup=FILE wait=FILE shutdown=FILE: installs pictures as the screens
// through the screen-file service, as the install job does (the same backups, form
// and errors). Every FILE is checked before anything is written: a file that is no
// screen (not found, no picture, not 320 x 400 pixels) leaves all three screens as
// they are. The writes then each go ahead whatever the others did.
namespace InstallCommand {

// The host file for each screen named by KEY=FILE pairs (keys startup, wait and
// shutdown, each at most once); nothing, with `error` saying why, for pairs that
// are not such.
using Files = std::map<Screen, QString>;
std::optional<Files> files(const QStringList& pairs, QString& error);

// The exit status: 0 when every screen was installed.
int run(const Files& files, QTextStream& out, QTextStream& err);

// A picture file given on the command line, loaded as a screen; `error` names the
// file and says why it is none.
struct Source {
    QString shownAs;
    Picture picture;
    QString error;
};
Source loadHostFile(const QString& hostPath);
Source loadDosFile(const QString& dosPath, const QString& shownAs);

// Installs one screen and says what it did, the backup of the system's own screen
// included; false (after saying why) when the screen was not written.
bool install(Screen screen, const Source& source, QTextStream& out, QTextStream& err);

} // namespace InstallCommand
