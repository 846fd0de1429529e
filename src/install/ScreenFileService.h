#pragma once

#include "app/ScreenFiles.h"
#include "platform/files/FileResult.h"
#include "platform/pictures/Picture.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

// A step of the restore that failed: the file it would have written (or removed)
// and why.
struct ScreenFileFailure {
    QString file;
    QString reason;
};

struct RestoreOutcome {
    // True when all three backups existed and were copied back; false when the
    // backups were rebuilt from the slots first.
    bool fromBackups = false;
    // The user chose Windows' built-in startup logo: C:\LOGO.SYS was removed.
    bool startupScreenRemoved = false;
    QList<ScreenFileFailure> failures;
};

// The rules for the six screen files: the three live action screens and the
// program's backups of the system's own ones (where they are: ScreenFiles). The
// first-run backup, the install job and the restore all go through here; every
// write replaces its file atomically and every operation says what failed and why.
class ScreenFileService {
public:
    static constexpr std::array<Screen, 3> Screens = {Screen::Startup, Screen::Wait, Screen::Shutdown};
    // The slots' pictures, in the order of Screens.
    using SlotPictures = std::array<Picture, 3>;
    // Asked when the startup screen has no backup but C:\LOGO.SYS exists; true
    // removes the file so that Windows shows its built-in logo again. Without a
    // question the file is kept.
    using RemoveStartupQuestion = std::function<bool()>;

    // True when the backup exists or that cannot be told (its folder cannot be
    // listed): either way it is never written over.
    static bool hasBackup(Screen screen);
    // Copies the live screen to its backup, unless a backup exists already (it
    // holds the system's own screen and is never replaced): the backup is only ever
    // created, also where another run makes one meanwhile. With no live screen
    // there is nothing to back up.
    static FileResult backUp(Screen screen);
    // Replaces the live screen by a picture, once the screen it replaces is backed
    // up; a screen whose backup cannot be told from none is not replaced. An empty
    // picture leaves the screen alone.
    static FileResult install(Screen screen, const Picture& picture);
    // Puts the system's own screens back: with all three backups, copies them over
    // the live screens; otherwise first writes the missing backups from the slots.
    // Every step runs whatever the others did.
    static RestoreOutcome restore(const SlotPictures& slots,
                                  const RemoveStartupQuestion& removeStartupScreen);
};
