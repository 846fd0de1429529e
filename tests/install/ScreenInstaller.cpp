// A second run of the program for the tests: installs one screen through the
// screen-file service, as the install window does.
//
//   vlm_screeninstaller <screen: 0 startup, 1 wait, 2 shutdown> <bitmap file>
//
// A failed install ends it with the reason and exit code 1.
#include "install/ScreenFileService.h"
#include "platform/pictures/PictureFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: vlm_screeninstaller <screen> <bitmap file>\n", stderr);
        return 2;
    }
    const auto screen = Screen(arguments[1].toInt());
    if (const FileResult installed =
            ScreenFileService::install(screen, PictureFile::load(arguments[2]).picture);
        !installed) {
        std::fprintf(stderr, "%s\n", qPrintable(installed.reason()));
        return 1;
    }
    return 0;
}
