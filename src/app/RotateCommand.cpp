/*
 * Chooses the next file of a host folder and installs it as the startup screen. run maps the host
 * folder to a DOS path and lists its files. It sorts them with inOrder, then rotates that order
 * with nextFirst so that the names after the one recorded in the settings come first. It installs
 * the first file that loads, and only then saves the folder and name, so the next call resumes
 * after it. A file that fails to load is reported and skipped, while a failed install ends the run
 * at once.
 */
#include "app/RotateCommand.h"

#include "app/CommandLine.h"
#include "app/InstallCommand.h"
#include "app/ProgramSettings.h"
#include "platform/drives/DosFileSystem.h"
#include "platform/drives/DriveMap.h"

#include <QTextStream>
#include <algorithm>

namespace {

// Compares with case folded first and breaks ties case-sensitively, so the sort has a total order:
// "a.bmp" and "A.BMP" fold equal, then "A.BMP" comes first because 'A' (65) is below 'a' (97).
bool comesBefore(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// Where the last call left off, when it was in this folder.
QString lastInstalled(const QString& folder) {
    const ProgramSettings::Rotation rotation = ProgramSettings::rotation();
    // The saved position counts only when its folder matches this one, ignoring case; otherwise
    // the empty result makes nextFirst keep the plain order.
    return rotation.folder.compare(folder, Qt::CaseInsensitive) == 0 ? rotation.last : QString();
}

} // namespace

namespace RotateCommand {

QStringList inOrder(QStringList names) {
    std::sort(names.begin(), names.end(), comesBefore);
    return names;
}

QStringList nextFirst(const QStringList& ordered, const QString& last) {
    if (last.isEmpty())
        return ordered;
    // Looks for the first name that sorts after `last`, so the rotation resumes correctly even
    // when that file was since deleted. For {a, b, c}: last "b" or a vanished "bb" gives split 2
    // and {c, a, b}; a last that sorts after every name gives split 3 and the order unchanged.
    const auto after = std::find_if(ordered.cbegin(), ordered.cend(),
                                    [&](const QString& name) { return comesBefore(last, name); });
    const qsizetype split = after - ordered.cbegin();
    return ordered.mid(split) + ordered.mid(0, split);
}

int run(const QString& hostFolder, QTextStream& out, QTextStream& err) {
    // Empty when the host folder lies on none of the mapped drives; listing is then skipped and
    // the error below names that cause.
    const QString folder = DriveMap::toDosPath(hostFolder);
    const std::optional<QStringList> names =
        folder.isEmpty()
            ? std::nullopt
            : DosFileSystem::list(folder, QStringLiteral("*"), DosFileSystem::ListKind::FilesOnly);
    if (!names) {
        err << CommandLine::ProgramName << ": " << hostFolder
            << (folder.isEmpty() ? ": it lies on none of the program's drives\n"
                                 : ": no folder that can be listed\n");
        return CommandLine::Failed;
    }
    // Messages name files by their host path, with exactly one slash before the name.
    const QString shownFolder = hostFolder.endsWith(u'/') ? hostFolder : hostFolder + u'/';
    for (const QString& name : nextFirst(inOrder(*names), lastInstalled(folder))) {
        const InstallCommand::Source source =
            InstallCommand::loadDosFile(folder + u'\\' + name, shownFolder + name);
        if (!source.error.isEmpty()) {
            err << CommandLine::ProgramName << ": passed over " << source.error << '\n';
            continue;
        }
        // Returns without saving the rotation, so the next call tries this same file first.
        if (!InstallCommand::install(Screen::Startup, source, out, err))
            return CommandLine::Failed;
        ProgramSettings::saveRotation({folder, name});
        return CommandLine::Done;
    }
    // Reached when the folder has no files or none of them loaded.
    err << CommandLine::ProgramName << ": " << hostFolder << ": no 320 x 400 picture to install\n";
    return CommandLine::Failed;
}

} // namespace RotateCommand
