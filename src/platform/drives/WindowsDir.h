#pragma once

#include <QString>
#include <optional>

// The Windows directory of drive C:'s installation: the [Paths] WinDir= entry of
// C:\MSDOS.SYS, else "C:\WINDOWS". Always a path on a drive: a value without a drive
// letter lies on C: (from its root, as the boot reads it), its dots are resolved and
// never climb above the drive's root, and a value that is no usable path counts as
// absent. No trailing backslash unless it is a drive root.
QString WindowsDir();
// The same as C:\MSDOS.SYS gives it; nothing where it gives none.
std::optional<QString> WindowsDirOfMsdosSys();
