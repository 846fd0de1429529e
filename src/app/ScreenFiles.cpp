#include "app/ScreenFiles.h"

#include "platform/drives/DosFileSystem.h"
#include "platform/drives/WindowsDir.h"

namespace {

struct Names {
    QString startup;
    QString wait;
    QString shutdown;
};

const Names LiveNames = {QStringLiteral("logo.sys"), QStringLiteral("logow.sys"),
                         QStringLiteral("logos.sys")};
const Names BackupNames = {QStringLiteral("AltesLogo.sys"), QStringLiteral("AltesLogow.sys"),
                           QStringLiteral("AltesLogos.sys")};

// A screen is 129,078 bytes; a larger file is read alone, as usual.
constexpr qint64 ReadAheadLimit = 4 * 1024 * 1024;

// Takes the Windows directory as an argument so the read-ahead can build paths for the default
// directory without looking the real one up.
QString inPlace(Screen screen, const Names& names, const QString& windowsDir) {
    switch (screen) {
    case Screen::Startup:
        return QStringLiteral("C:\\") + names.startup;
    case Screen::Wait:
        return windowsDir + u'\\' + names.wait;
    case Screen::Shutdown:
        return windowsDir + u'\\' + names.shutdown;
    }
    // Returns empty only for a value outside the enum.
    return {};
}

QString inPlace(Screen screen, const Names& names) {
    // The startup screen needs no Windows directory, so WindowsDir() is consulted only for the
    // other two.
    return inPlace(screen, names, screen == Screen::Startup ? QString() : WindowsDir());
}

} // namespace

namespace ScreenFiles {

QString live(Screen screen) {
    return inPlace(screen, LiveNames);
}

QString backup(Screen screen) {
    return inPlace(screen, BackupNames);
}

void startReadingLive() {
    const QString& usual = WindowsDirFile::Default;
    // MSDOS.SYS goes in the same batch as the screens, because the real Windows directory is only
    // known after it is read.
    DosFileSystem::readAhead({WindowsDirFile::MsdosSys, live(Screen::Startup),
                              inPlace(Screen::Wait, LiveNames, usual),
                              inPlace(Screen::Shutdown, LiveNames, usual)},
                             ReadAheadLimit);
}

void readAheadLive() {
    startReadingLive();
    // The comparison ignores case, so "C:\windows" and the default spelling count as the same
    // directory and are not read twice.
    if (WindowsDir().compare(WindowsDirFile::Default, Qt::CaseInsensitive) != 0)
        DosFileSystem::readAhead({live(Screen::Wait), live(Screen::Shutdown)}, ReadAheadLimit);
}

} // namespace ScreenFiles
