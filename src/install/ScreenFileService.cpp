#include "install/ScreenFileService.h"

#include "app/ProgramSettings.h"
#include "images/SizeRule.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/FileExists.h"
#include "platform/pictures/ScreenBitmap.h"

#include <QCryptographicHash>
#include <algorithm>
#include <optional>

namespace {

using BackedUp = std::array<bool, 3>;

// Every screen the program writes is 129,078 bytes; a file far larger than that is
// none of them and is not read whole to tell.
constexpr qint64 MaxWrittenScreenSize = 1024 * 1024;

std::size_t indexOf(Screen screen) {
    return static_cast<std::size_t>(screen);
}

void note(RestoreOutcome& outcome, const QString& file, const FileResult& result) {
    if (!result)
        outcome.failures.append({file, result.reason()});
}

// Only a 320 x 400 picture is a screen: a library entry may have changed since its
// import, or a hand-edited store may name any file.
FileResult isScreen(const Picture& picture) {
    if (picture.isEmpty())
        return FileResult::failure(FileError::NoPicture);
    if (picture.size() != SizeRule::ScreenSize)
        return FileResult::failure(QStringLiteral("The picture is %1 x %2 pixels; a screen is %3 x %4")
                                       .arg(picture.size().width())
                                       .arg(picture.size().height())
                                       .arg(SizeRule::ScreenSize.width())
                                       .arg(SizeRule::ScreenSize.height()));
    return FileResult::success();
}

QByteArray digestOf(const QByteArray& screenFile) {
    return QCryptographicHash::hash(screenFile, QCryptographicHash::Sha256).toHex();
}

// True when the file holds a screen this program installed. Such a screen is never
// taken for the system's own: it is neither backed up nor written as a backup.
bool isWrittenByProgram(const QString& path) {
    const DosFileSystem::Contents contents = DosFileSystem::readFile(path, MaxWrittenScreenSize);
    return contents.result && ProgramSettings::isWrittenScreen(digestOf(contents.data));
}

// A backup is only ever created: one that appeared since it was looked for (another
// run of the program made it) is a saved original, and stays.
FileResult keepingSavedOriginal(const FileResult& created) {
    return created.error() == FileError::Exists ? FileResult::success() : created;
}

// A plain installation has no C:\LOGO.SYS: the boot shows the logo built into
// IO.SYS, and that logo is the original. Asked only when no original was saved and
// the startup screen in place is one the program installed.
void offerBuiltInLogo(const ScreenFileService::RemoveStartupQuestion& removeStartupScreen,
                      RestoreOutcome& outcome) {
    if (!removeStartupScreen || !removeStartupScreen())
        return;
    const QString live = ScreenFiles::live(Screen::Startup);
    const FileResult removed = DosFileSystem::deleteFile(live);
    note(outcome, live, removed);
    outcome.startupScreenRemoved = removed.ok();
}

// A missing backup created from the slot; nothing (and no failure) where the slot's
// picture is a screen the program installed, which is no original. A picture that
// is no screen leaves the file as it is.
std::optional<FileResult> rebuildBackup(Screen screen, const Picture& slot) {
    if (const FileResult fits = isScreen(slot); !fits)
        return fits;
    const QByteArray screenFile = ScreenBitmap::encode(slot);
    if (ProgramSettings::isWrittenScreen(digestOf(screenFile)))
        return std::nullopt;
    return keepingSavedOriginal(DosFileSystem::createFile(ScreenFiles::backup(screen), screenFile));
}

// Writes the missing backups from the slots; a backup that exists (or may exist) is
// a saved original and stays as it is, and an empty slot writes nothing. Where the
// live screen is one the program installed, no original of it was ever saved and
// none can be rebuilt: for the startup screen the original is then the built-in logo.
void rebuildBackups(const ScreenFileService::SlotPictures& slots,
                    const ScreenFileService::RemoveStartupQuestion& removeStartupScreen, BackedUp& backedUp,
                    RestoreOutcome& outcome) {
    for (const Screen screen : ScreenFileService::Screens) {
        const std::size_t i = indexOf(screen);
        backedUp[i] = backedUp[i] || ScreenFileService::hasBackup(screen);
        if (backedUp[i])
            continue;
        if (isWrittenByProgram(ScreenFiles::live(screen))) {
            if (screen == Screen::Startup)
                offerBuiltInLogo(removeStartupScreen, outcome);
            continue;
        }
        if (slots[i].isEmpty())
            continue;
        if (const auto written = rebuildBackup(screen, slots[i])) {
            note(outcome, ScreenFiles::backup(screen), *written);
            backedUp[i] = written->ok();
        }
    }
}

} // namespace

// The guard of the saved originals looks the name up rather than listing the folder,
// and a backup it cannot tell from no backup counts as one: it is never replaced.
bool ScreenFileService::hasBackup(Screen screen) {
    return DosFileSystem::lookUp(ScreenFiles::backup(screen)).presence != DosFileSystem::Presence::Absent;
}

FileResult ScreenFileService::backUp(Screen screen) {
    if (hasBackup(screen))
        return FileResult::success();
    const QString live = ScreenFiles::live(screen);
    if (DosFileSystem::lookUp(live).presence == DosFileSystem::Presence::Absent)
        return FileResult::success();
    // A screen the program installed is not the system's: there is nothing to save.
    if (isWrittenByProgram(live))
        return FileResult::success();
    return keepingSavedOriginal(DosFileSystem::copyToNewFile(live, ScreenFiles::backup(screen)));
}

FileResult ScreenFileService::install(Screen screen, const Picture& picture) {
    if (picture.isEmpty())
        return FileResult::success();
    // A picture that will not be written makes no backup either.
    if (const FileResult fits = isScreen(picture); !fits)
        return fits;
    const QString backup = ScreenFiles::backup(screen);
    if (const auto found = DosFileSystem::lookUp(backup); found.presence == DosFileSystem::Presence::Unknown)
        return FileResult::failure(QStringLiteral("it was not replaced, because whether its backup ") +
                                   backup + QStringLiteral(" exists cannot be told: ") +
                                   found.reason.reason());
    if (const FileResult saved = backUp(screen); !saved)
        return FileResult::failure(QStringLiteral("its backup ") + backup +
                                   QStringLiteral(" could not be made: ") + saved.reason());
    // Noted before the write: a digest of a screen that never reached the disk does
    // no harm, one missing for a screen that did would make it an original later.
    const QString live = ScreenFiles::live(screen);
    const QByteArray screenFile = ScreenBitmap::encode(picture);
    ProgramSettings::noteWrittenScreen(digestOf(screenFile), live);
    return DosFileSystem::writeFile(live, screenFile);
}

RestoreOutcome ScreenFileService::restore(const SlotPictures& slots,
                                          const RemoveStartupQuestion& removeStartupScreen) {
    RestoreOutcome outcome;
    BackedUp backedUp{};
    // Whether all three are there is told by a listing, as the restore always has;
    // the rebuild below still never writes over a backup the listing missed.
    for (const Screen screen : Screens)
        backedUp[indexOf(screen)] = FileExists(ScreenFiles::backup(screen));
    outcome.fromBackups = std::ranges::all_of(backedUp, [](bool present) { return present; });
    if (!outcome.fromBackups)
        rebuildBackups(slots, removeStartupScreen, backedUp, outcome);

    // A screen without a backup has nothing to put back.
    for (const Screen screen : Screens) {
        if (!backedUp[indexOf(screen)])
            continue;
        const QString live = ScreenFiles::live(screen);
        note(outcome, live, DosFileSystem::copyFile(ScreenFiles::backup(screen), live));
    }
    return outcome;
}
