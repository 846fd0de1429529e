#pragma once

#include <QString>
#include <optional>

// Where the Windows directory is told, and what it is where nothing tells.
namespace WindowsDirFile {
inline const QString MsdosSys = QStringLiteral("C:\\MSDOS.SYS");
inline const QString Default = QStringLiteral("C:\\WINDOWS");
} // namespace WindowsDirFile

// The Windows directory of drive C:'s installation: the [Paths] WinDir= entry of
// C:\MSDOS.SYS, else "C:\WINDOWS". Always a path on a drive: a value without a drive
// letter lies on C: (from its root, as the boot reads it), its dots are resolved and
// never climb above the drive's root, and a value that is no usable path counts as
// absent. A value on a drive that maps the host's own files (z:, or a drive whose
// folder is the root or holds the home folder or the program's own folders) counts
// as absent too: a file of the installation must not decide where on the host the
// program writes. No trailing backslash unless it is a drive root. Within a
// DriveOperation C:\MSDOS.SYS is read once.
QString WindowsDir();

// Why C:\MSDOS.SYS's WinDir= is not taken, in words for the user; empty where it is
// taken or there is none.
QString WindowsDirRefusal();
// The same as C:\MSDOS.SYS gives it; nothing where it gives none.
std::optional<QString> WindowsDirOfMsdosSys();
