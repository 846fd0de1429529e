#pragma once

#include <QString>

enum class Screen { Startup, Wait, Shutdown };

// Where Windows 95 keeps its three action screens and where this program keeps
// its backups of them. The startup screen always lies in the root of drive C:; the
// other two in the Windows directory. Names are looked up without regard to case;
// the spelling here is the one a newly created file gets.
namespace ScreenFiles {

QString live(Screen screen);
QString backup(Screen screen);

// Within a DriveOperation: reads C:\MSDOS.SYS and the three live screens ahead, in
// one go where the drive can (a disk image: one mtools call), on the guess that
// MSDOS.SYS names the usual Windows directory; where it names another, the screens
// there are read ahead in a second go.
void readAheadLive();
// Its first go alone, which does not wait for what it reads: on a disk image, the
// reads run while the program goes on, until the operation first looks at what
// they found.
void startReadingLive();

} // namespace ScreenFiles
