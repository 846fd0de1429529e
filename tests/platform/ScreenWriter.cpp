// The kill test's writer: saves the given pictures in turn to one screen file
// through the program's own file services, the given number of times (0: until it
// is killed, but at most for a minute, so that no run outlives its test).
//
//   vlm_screenwriter <DOS path> <writes> <bitmap file> [<bitmap file>...]
//
// Prints "ready" once the pictures are loaded; a failed write ends it with the
// reason and exit code 1.
#include "platform/drives/DosFileSystem.h"
#include "platform/pictures/PictureFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: vlm_screenwriter <DOS path> <writes> <bitmap file>...\n", stderr);
        return 2;
    }
    const QString target = arguments[1];
    const int writes = arguments[2].toInt();
    QList<Picture> pictures;
    for (const QString& file : arguments.mid(3))
        pictures.append(PictureFile::load(file).picture);

    std::puts("ready");
    std::fflush(stdout);
    const QDeadlineTimer lifetime(60'000);
    for (int n = 0; (writes == 0 && !lifetime.hasExpired()) || n < writes; ++n) {
        if (const FileResult saved = DosFileSystem::savePicture(pictures[n % pictures.size()], target);
            !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.reason()));
            return 1;
        }
    }
    return 0;
}
