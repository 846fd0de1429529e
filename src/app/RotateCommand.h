#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// --rotate FOLDER: installs the next picture of a folder as the startup screen, so
// that a start script can show another one at every boot. The files are taken in
// the order of their names (without regard to case), starting over after the last;
// where it left off is kept in the settings store. A file that is no screen (no
// picture, or not 320 x 400 pixels) is passed over with a note.
namespace RotateCommand {

// The exit status: 0 once a picture was installed.
int run(const QString& hostFolder, QTextStream& out, QTextStream& err);

// The folder's file names in the order the rotation takes them.
QStringList inOrder(QStringList names);
// The names after `last` in that order, then those up to and with it: the order in
// which the next call tries them.
QStringList nextFirst(const QStringList& ordered, const QString& last);

} // namespace RotateCommand
