#include "install/ScreenFileService.h"

#include "images/SizeRule.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/FileExists.h"
#include "platform/pictures/ScreenBitmap.h"

#include <algorithm>

namespace {

using BackedUp = std::array<bool, 3>;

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

enum class Write { Replace, CreateOnly };

// Every screen file written from a picture, live or backup, goes through here; a
// picture that is no screen leaves the file as it is.
FileResult writeScreen(const Picture& picture, const QString& path, Write write = Write::Replace) {
    if (const FileResult screen = isScreen(picture); !screen)
        return screen;
    const QByteArray bitmap = ScreenBitmap::encode(picture);
    return write == Write::Replace ? DosFileSystem::writeFile(path, bitmap)
                                   : DosFileSystem::createFile(path, bitmap);
}

// A backup is only ever created: one that appeared since it was looked for (another
// run of the program made it) is a saved original, and stays.
FileResult keepingSavedOriginal(const FileResult& created) {
    return created.error() == FileError::Exists ? FileResult::success() : created;
}

// A plain installation has no C:\LOGO.SYS: the boot shows the logo built into
// IO.SYS. A startup screen found without a backup was then most likely installed
// since, so saving it as the original would keep the built-in logo out for good.
// True when the user chose the built-in logo (whether or not the removal worked).
bool choseBuiltInLogo(const ScreenFileService::RemoveStartupQuestion& removeStartupScreen,
                      RestoreOutcome& outcome) {
    const QString live = ScreenFiles::live(Screen::Startup);
    if (!removeStartupScreen || !FileExists(live) || !removeStartupScreen())
        return false;
    const FileResult removed = DosFileSystem::deleteFile(live);
    note(outcome, live, removed);
    outcome.startupScreenRemoved = removed.ok();
    return true;
}

// Writes the missing backups from the slots; a backup that exists (or may exist) is
// a saved original and stays as it is, and an empty slot writes nothing.
void rebuildBackups(const ScreenFileService::SlotPictures& slots,
                    const ScreenFileService::RemoveStartupQuestion& removeStartupScreen, BackedUp& backedUp,
                    RestoreOutcome& outcome) {
    for (const Screen screen : ScreenFileService::Screens) {
        const std::size_t i = indexOf(screen);
        backedUp[i] = backedUp[i] || ScreenFileService::hasBackup(screen);
        if (backedUp[i])
            continue;
        if (screen == Screen::Startup && choseBuiltInLogo(removeStartupScreen, outcome))
            continue;
        if (slots[i].isEmpty())
            continue;
        const QString backup = ScreenFiles::backup(screen);
        const FileResult written = keepingSavedOriginal(writeScreen(slots[i], backup, Write::CreateOnly));
        note(outcome, backup, written);
        backedUp[i] = written.ok();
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
    return writeScreen(picture, ScreenFiles::live(screen));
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
