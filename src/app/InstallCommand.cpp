/*
 * Turns the command line's KEY=FILE pairs into a screen-to-file map and loads every file as a
 * screen picture. Only when all of them load does it install each through ScreenFileService,
 * reporting successes to out and failures to err. A host path becomes a DOS path through DriveMap
 * and is loaded through DosFileSystem, and the picture must have SizeRule's screen size. Screens
 * are written in turn even after one fails, so the status is Failed if any load or write went
 * wrong.
 */
#include "app/InstallCommand.h"

#include "app/CommandLine.h"
#include "images/SizeRule.h"
#include "install/ScreenFileService.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"

#include <QTextStream>
#include <algorithm>
#include <map>

namespace {

struct ScreenKey {
    QString key;
    Screen screen;
};
// The only keys accepted, matched after lower-casing; nameOf reads the same table to name a screen
// in messages.
const ScreenKey ScreenKeys[] = {{QStringLiteral("startup"), Screen::Startup},
                                {QStringLiteral("wait"), Screen::Wait},
                                {QStringLiteral("shutdown"), Screen::Shutdown}};

QString nameOf(Screen screen) {
    for (const ScreenKey& key : ScreenKeys) {
        if (key.screen == screen)
            return key.key;
    }
    return {};
}

QString whyNoPicture(PictureError error) {
    switch (error) {
    case PictureError::NotFound:
        return QStringLiteral("the file does not exist");
    case PictureError::Unreadable:
        return QStringLiteral("the file cannot be read");
    case PictureError::NotAPicture:
        return QStringLiteral("it is no picture the program can read");
    case PictureError::None:
        break;
    }
    return {};
}

} // namespace

namespace InstallCommand {

std::optional<Files> files(const QStringList& pairs, QString& error) {
    Files files;
    for (const QString& pair : pairs) {
        // A pair without '=' gives -1 here, and the check below rejects it. Example: "Wait=a.bmp"
        // gives key "wait" and file "a.bmp".
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = pair.left(equals).toLower();
        const QString file = equals < 0 ? QString() : pair.mid(equals + 1);
        const auto known = std::find_if(std::begin(ScreenKeys), std::end(ScreenKeys),
                                        [&](const ScreenKey& screenKey) { return screenKey.key == key; });
        if (equals < 0 || known == std::end(ScreenKeys) || file.isEmpty()) {
            error = QStringLiteral("'%1' is none of startup=FILE, wait=FILE, shutdown=FILE").arg(pair);
            return std::nullopt;
        }
        // emplace fails on a second pair for the same screen, so "startup=a startup=b" is an error
        // rather than the later file winning.
        if (!files.emplace(known->screen, file).second) {
            error = QStringLiteral("the %1 screen is named twice").arg(known->key);
            return std::nullopt;
        }
    }
    return files;
}

Source loadHostFile(const QString& hostPath) {
    const QString dosPath = DriveMap::toDosPath(hostPath);
    // An empty DOS path means the host file lies on no mapped drive, so nothing is loaded.
    if (dosPath.isEmpty())
        return {hostPath, Picture(), hostPath + QStringLiteral(": it lies on none of the program's drives")};
    return loadDosFile(dosPath, hostPath);
}

Source loadDosFile(const QString& dosPath, const QString& shownAs) {
    const PictureLoad loaded = DosFileSystem::loadPicture(dosPath);
    if (!loaded.ok())
        return {shownAs, Picture(), shownAs + QStringLiteral(": ") + whyNoPicture(loaded.error)};
    const QSize size = loaded.picture.size();
    // A picture of any other size is refused, not scaled.
    if (size != SizeRule::ScreenSize)
        return {shownAs, Picture(),
                shownAs + QStringLiteral(": the picture is %1 x %2 pixels, and a screen must be %3 x %4 "
                                         "pixels; it is not resized here (the window's \"Load image\" "
                                         "offers to)")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(SizeRule::ScreenSize.width())
                              .arg(SizeRule::ScreenSize.height())};
    return {shownAs, loaded.picture, QString()};
}

bool install(Screen screen, const Source& source, QTextStream& out, QTextStream& err) {
    const QString live = ScreenFiles::live(screen);
    // Asked before the write so that the backup message appears only when this very call created
    // the backup; it appears even if the write then failed.
    const bool hadBackup = ScreenFileService::hasBackup(screen);
    const FileResult written = ScreenFileService::install(screen, source.picture);
    if (!hadBackup && ScreenFileService::hasBackup(screen))
        out << "Backed up the system's own " << nameOf(screen) << " screen to " << ScreenFiles::backup(screen)
            << ".\n";
    if (!written) {
        err << CommandLine::ProgramName << ": the " << nameOf(screen) << " screen " << live
            << " was not installed: " << written.reason() << '\n';
        return false;
    }
    out << "Installed " << source.shownAs << " as the " << nameOf(screen) << " screen, " << live << ".\n";
    return true;
}

int run(const Files& files, QTextStream& out, QTextStream& err) {
    std::map<Screen, Source> sources;
    bool allScreens = true;
    for (const auto& [screen, file] : files) {
        // Every file is loaded before any write, and each failing file is reported, not only the
        // first.
        sources[screen] = loadHostFile(file);
        if (!sources[screen].error.isEmpty()) {
            err << CommandLine::ProgramName << ": " << sources[screen].error << '\n';
            allScreens = false;
        }
    }
    if (!allScreens) {
        err << CommandLine::ProgramName << ": nothing was installed.\n";
        return CommandLine::Failed;
    }
    bool installed = true;
    // install is called first so that a failed screen does not stop the later screens from being
    // written; the map yields them in Screen order.
    for (const auto& [screen, source] : sources)
        installed = install(screen, source, out, err) && installed;
    return installed ? CommandLine::Done : CommandLine::Failed;
}

} // namespace InstallCommand
