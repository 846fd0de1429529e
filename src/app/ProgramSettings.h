#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own keys in the settings store ("Vanu Bootlogo"), each spelled in
// one place. Booleans are only ever set to true, never back.
namespace ProgramSettings {

// "1st time" in "Main": the first-run backup has been made (or tried).
bool firstRunDone();
bool markFirstRunDone();

// "Don'tShowHintAgain" in "Main": no hint after an install.
bool hintTurnedOff();
bool turnHintOff();

// Section "Recent": the user imports in library order, stored as "RecentFile" followed
// by the import's position in the library, the first at 7.
inline constexpr int FirstImportNumber = 7;
// asSaved (where asked): whether the section is exactly what saveUserImports writes
// for these paths, keys included.
QStringList userImports(bool* asSaved = nullptr);
// Leaves these imports in the section, with one read and one write, followed by the
// imports that another copy of the program saved since this one read the section:
// those that are neither in `paths` nor in `known` (the section as this copy last
// read or left it).
bool saveUserImports(const QStringList& paths, const QStringList& known);
bool clearUserImports();

// Section "Written screens": the SHA-256 digest (in hex) of every screen file the
// program has installed, each kept for good, however many. A file with one of these
// digests is the program's own work and never the system's original screen.
bool isWrittenScreen(const QByteArray& sha256Hex);
// Keeps the digest, naming the file it was written as; true when it is kept.
bool noteWrittenScreen(const QByteArray& sha256Hex, const QString& dosPath);

// Section "Installations": the Windows 95 installations drive C: was pointed at, as
// host paths, most recent first, stored as "Installation" followed by 1, 2, ...
inline constexpr int MaxInstallations = 10;
QStringList installations();
// Puts the installation first in the list (once), keeping at most MaxInstallations.
bool rememberInstallation(const QString& path);
// Section "Rotate": where the command line's --rotate left off, the DOS path of the
// folder ("Folder") and the name of the file in it that it installed last ("Last").
struct Rotation {
    QString folder;
    QString last;
};
Rotation rotation();
bool saveRotation(const Rotation& rotation);

} // namespace ProgramSettings
