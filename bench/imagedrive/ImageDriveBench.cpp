// Times the load step (the main window's load: the library, the installed screens,
// the first-run backup) and an install of all three screens, on drive C: as a
// folder, as a partitioned FAT16 disk image holding the same Windows 95 tree, and as
// that disk converted to each format of an emulator (VDI, VMDK, qcow2, VHD, VHDX),
// alternately in one run. For those, the load step includes starting the export
// (qemu-img info, then qemu-storage-daemon until it is mounted), which is also timed
// on its own. Then the first install of the three screens (with their backups) on a
// FAT16 disk image whose Windows folder holds only the screens, against one whose
// Windows folder holds 65,530 entries, alternately too. Prints the median of each.
//
//   vlm_bench_imagedrive [rounds]      (run from the build folder, as the program is)

#include "DiskImages.h"
#include "Fixtures.h"
#include "RawFat16.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "install/ScreenFileService.h"
#include "main_window/frmMain.h"
#include "platform/drives/Drives.h"
#include "platform/drives/qemu/ImageExports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <vector>

namespace {

// A Windows folder of a few hundred files, as a real one, so that lookups in it
// cost what they cost on a real disk.
void makeWindows95(const TestEnvironment& env) {
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("MSDOS.SYS")),
                               "[Paths]\r\nWinDir=C:\\WINDOWS\r\nWinBootDir=C:\\WINDOWS\r\n");
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOS.SYS")), Fixtures::screenBmp(3));
    for (int n = 0; n < 300; ++n) {
        TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/FILE%1.DLL").arg(n)), "x");
        TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/SYSTEM/FILE%1.VXD").arg(n)), "x");
    }
}

void installThreeScreens() {
    const Picture screens[] = {Picture(Fixtures::screenImage(4)), Picture(Fixtures::screenImage(5)),
                               Picture(Fixtures::screenImage(6))};
    for (const Screen screen : ScreenFileService::Screens) {
        if (const FileResult written = ScreenFileService::install(screen, screens[int(screen)]); !written) {
            std::fprintf(stderr, "install failed: %s\n", qPrintable(written.reason()));
            std::exit(1);
        }
    }
}

struct Times {
    double loadMs = 0;
    double installMs = 0;
    double exportStartMs = 0;
    double exportStopMs = 0;
};

double elapsedMs(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// The export of the image on its own: inspected and started until it is mounted,
// then stopped, so that the load step starts it afresh.
void timeExport(const TestDrive& drive, Times& times) {
    QElapsedTimer timer;
    timer.start();
    if (const ImageExports::Opened opened = ImageExports::open(drive.image(), ImageExports::Use::Read);
        !opened.result) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(opened.result.reason()));
        std::exit(1);
    }
    times.exportStartMs = elapsedMs(timer);
    Drives::closeAll();
}

Times timeOneRound(DriveKind kind) {
    TestEnvironment env;
    makeWindows95(env);
    const TestDrive drive(env, kind);
    if (!drive.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(drive.error()));
        std::exit(1);
    }
    Times times;
    if (DiskImages::isVmKind(kind))
        timeExport(drive, times);
    QElapsedTimer timer;
    frmMain window;
    timer.start();
    window.load();
    times.loadMs = elapsedMs(timer);

    timer.start();
    installThreeScreens();
    times.installMs = elapsedMs(timer);
    timer.start();
    Drives::closeAll();
    times.exportStopMs = elapsedMs(timer);
    return times;
}

constexpr int FullFolderEntries = 65'530;

struct Installs {
    double firstMs = 0; // with the backups of the three screens
    double nextMs = 0;  // with the backups there
};

// The first install of the three screens on a FAT16 disk image whose Windows folder
// holds the screens and, where asked, 65,530 empty files after them, and the next one.
Installs timeInstalls(int moreEntries) {
    TestEnvironment env;
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("LOGO.SYS")), Fixtures::screenBmp(1));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOW.SYS")), Fixtures::screenBmp(2));
    TestEnvironment::writeFile(env.onDriveC(QStringLiteral("WINDOWS/LOGOS.SYS")), Fixtures::screenBmp(3));
    const TestDrive drive(env, DriveKind::PartitionedFat16);
    RawFat16 fat(drive.image());
    const QString failed =
        drive.error().isEmpty()
            ? fat.appendEmptyFiles(QStringLiteral("WINDOWS"), moreEntries,
                                   [](int n) { return QString::asprintf("F%07dTXT", n).toLatin1(); })
            : drive.error();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        std::exit(1);
    }
    Installs times;
    QElapsedTimer timer;
    timer.start();
    installThreeScreens();
    times.firstMs = elapsedMs(timer);
    timer.start();
    installThreeScreens();
    times.nextMs = elapsedMs(timer);
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using Figures = std::map<DriveKind, std::map<const char*, std::vector<double>>>;

void printFormats(Figures& figures, std::span<const DriveKind> kinds, int rounds) {
    const double rawLoad = median(figures[DriveKind::PartitionedFat16]["load"]);
    const double rawInstall = median(figures[DriveKind::PartitionedFat16]["install"]);
    std::printf(
        "median of %d rounds   load step   (x raw)  of it: export start   install of 3 screens   (x raw)"
        "   export stop\n",
        rounds);
    for (const DriveKind kind : kinds) {
        auto& of = figures[kind];
        std::printf("%-18s %9.1f ms %8.2f %17.1f ms %19.1f ms %9.2f %10.1f ms\n", DiskImages::kindName(kind),
                    median(of["load"]), median(of["load"]) / rawLoad, median(of["start"]),
                    median(of["install"]), median(of["install"]) / rawInstall, median(of["stop"]));
    }
}

void timeFullFolder(int rounds) {
    std::map<int, std::vector<double>> first;
    std::map<int, std::vector<double>> next;
    for (int round = 0; round < rounds; ++round) {
        for (const int entries : {0, FullFolderEntries}) {
            const Installs times = timeInstalls(entries);
            first[entries].push_back(times.firstMs);
            next[entries].push_back(times.nextMs);
        }
    }
    std::printf(
        "\ninstall of 3 screens, FAT16 disk, median of %d rounds    first (with backups)        next\n",
        rounds);
    std::printf("Windows folder with the screens only          %15.1f ms %16.1f ms\n", median(first[0]),
                median(next[0]));
    std::printf("Windows folder with %d more entries        %9.1f ms (%.1f x) %9.1f ms (%.1f x)\n",
                FullFolderEntries, median(first[FullFolderEntries]),
                median(first[FullFolderEntries]) / median(first[0]), median(next[FullFolderEntries]),
                median(next[FullFolderEntries]) / median(next[0]));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    for (const QString& missing : {DiskImages::missingTools(), DiskImages::missingQemu()}) {
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(missing));
            return 1;
        }
    }
    const DriveKind kinds[] = {DriveKind::Folder, DriveKind::PartitionedFat16,
                               DriveKind::Vdi,    DriveKind::Vmdk,
                               DriveKind::Qcow2,  DriveKind::Vhd,
                               DriveKind::Vhdx};
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        for (const DriveKind kind : kinds) {
            const Times times = timeOneRound(kind);
            figures[kind]["load"].push_back(times.loadMs);
            figures[kind]["install"].push_back(times.installMs);
            figures[kind]["start"].push_back(times.exportStartMs);
            figures[kind]["stop"].push_back(times.exportStopMs);
        }
    }
    printFormats(figures, kinds, rounds);
    timeFullFolder(rounds);
    return 0;
}
