#include "install/ScreenFileService.h"

#include "platform/DosFileSystem.h"
#include "platform/FileExists.h"
#include "platform/ScreenBitmap.h"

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

// Every screen file written from a picture, live or backup, goes through here. The
// picture is written at its own size.
FileResult writeScreen(const Picture& picture, const QString& path) {
    if (picture.isEmpty())
        return FileResult::failure(FileReason::NoPicture);
    return DosFileSystem::writeFile(path, ScreenBitmap::encode(picture));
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

// Writes the missing backups from the slots; a backup that exists is a saved
// original and stays as it is, and an empty slot writes nothing.
void rebuildBackups(const ScreenFileService::SlotPictures& slots,
                    const ScreenFileService::RemoveStartupQuestion& removeStartupScreen, BackedUp& backedUp,
                    RestoreOutcome& outcome) {
    for (const Screen screen : ScreenFileService::Screens) {
        const std::size_t i = indexOf(screen);
        if (backedUp[i])
            continue;
        if (screen == Screen::Startup && choseBuiltInLogo(removeStartupScreen, outcome))
            continue;
        if (slots[i].isEmpty())
            continue;
        const QString backup = ScreenFiles::backup(screen);
        const FileResult written = writeScreen(slots[i], backup);
        note(outcome, backup, written);
        backedUp[i] = written.ok();
    }
}

} // namespace

bool ScreenFileService::hasBackup(Screen screen) {
    return FileExists(ScreenFiles::backup(screen));
}

FileResult ScreenFileService::backUp(Screen screen) {
    if (hasBackup(screen))
        return FileResult::success();
    const QString live = ScreenFiles::live(screen);
    if (!FileExists(live))
        return FileResult::success();
    return DosFileSystem::copyFile(live, ScreenFiles::backup(screen));
}

FileResult ScreenFileService::install(Screen screen, const Picture& picture) {
    if (picture.isEmpty())
        return FileResult::success();
    if (const FileResult saved = backUp(screen); !saved)
        return FileResult::failure(QStringLiteral("its backup ") + ScreenFiles::backup(screen) +
                                   QStringLiteral(" could not be made: ") + saved.reason());
    return writeScreen(picture, ScreenFiles::live(screen));
}

RestoreOutcome ScreenFileService::restore(const SlotPictures& slots,
                                          const RemoveStartupQuestion& removeStartupScreen) {
    RestoreOutcome outcome;
    BackedUp backedUp{};
    for (const Screen screen : Screens)
        backedUp[indexOf(screen)] = hasBackup(screen);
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
