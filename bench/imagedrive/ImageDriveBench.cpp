// Times, on drive C: as a folder and as a partitioned FAT16 disk image holding the
// same Windows 95 tree, alternately in one run: the load step of a first start (with
// the first-run backups) and of every start after it, an install of all three
// screens, the main window's start (built, loaded and shown, offscreen), and the find
// window's search for *.bmp over 5,000 folders and 50,000 files, against one
// "mattrib -/ -X ::/" over the same image. Then the first install of the three
// screens (with their backups) on a FAT16 disk image whose Windows folder holds only
// the screens, against one whose Windows folder holds 65,530 entries, alternately
// too. Prints the median of each, with the goals. Where QEMU's tools are here, the
// load step and the install are also timed on that disk converted to each format of
// an emulator (VDI, VMDK, qcow2, VHD, VHDX), against the raw image; there the first
// load includes starting the export (qemu-img info, then qemu-storage-daemon until it
// is mounted), which is also timed on its own, as is its stop.
//
//   vlm_bench_imagedrive [rounds]      (run from the build folder, as the program is)

#include "DiskImages.h"
#include "Fixtures.h"
#include "RawFat16.h"
#include "TestDrive.h"
#include "TestEnvironment.h"
#include "find/DriveSearch.h"
#include "install/ScreenFileService.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveOperation.h"
#include "platform/drives/Drives.h"
#include "platform/drives/qemu/ImageExports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

// As the install window does: the three screens in one operation on the drives.
void installThreeScreens() {
    const DriveOperation operation;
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
    double firstLoadMs = 0; // with the first-run backups
    double laterLoadMs = 0;
    double installMs = 0;
    double startMs = 0; // a later start: the window built, loaded and shown
    double exportStartMs = 0;
    double exportStopMs = 0;
};

double msSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// The export of an emulator's image on its own: inspected and started until it is
// mounted, then stopped, so that the first load step starts it afresh.
void timeExport(const TestDrive& drive, Times& times) {
    QElapsedTimer timer;
    timer.start();
    if (const ImageExports::Opened opened = ImageExports::open(drive.image(), ImageExports::Use::Read);
        !opened.result) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(opened.result.reason()));
        std::exit(1);
    }
    times.exportStartMs = msSince(timer);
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
    {
        frmMain window;
        timer.start();
        window.load();
        times.firstLoadMs = msSince(timer);
    }
    {
        frmMain window;
        timer.start();
        window.load();
        times.laterLoadMs = msSince(timer);
    }
    timer.start();
    installThreeScreens();
    times.installMs = msSince(timer);

    timer.start();
    {
        frmMain window;
        window.load();
        window.show();
        QCoreApplication::processEvents();
        times.startMs = msSince(timer);
    }
    timer.start();
    Drives::closeAll();
    times.exportStopMs = msSince(timer);
    return times;
}

constexpr int FindFolders = 5'000;
constexpr int FindFiles = 50'000;

// 5,000 folders, each the fourth part of a parent's children, and 50,000 empty files
// spread over them, one in ten a bitmap.
void makeFindTree(const QString& root) {
    QStringList folders{root};
    for (int n = 1; n <= FindFolders; ++n) {
        folders.append(folders.at((n - 1) / 4) + QStringLiteral("/DIR%1").arg(n));
        QDir().mkpath(folders.last());
    }
    for (int n = 0; n < FindFiles; ++n) {
        const QString name =
            n % 10 == 0 ? QStringLiteral("PIC%1.BMP").arg(n) : QStringLiteral("F%1.TXT").arg(n);
        QFile file(folders.at(1 + n % FindFolders) + u'/' + name);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

double timeFind() {
    QElapsedTimer timer;
    timer.start();
    DriveSearch search(QStringLiteral("*.bmp"));
    const qint64 found = search.run(QStringLiteral("C:\\"));
    if (found != FindFiles / 10) {
        std::fprintf(stderr, "find found %lld files\n", found);
        std::exit(1);
    }
    return msSince(timer);
}

// One mtools command over the whole image, its output read to the end.
double timeMtools(const QString& image, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("mattrib"),
                  QStringList{QStringLiteral("-i"), DiskImages::mtoolsImage(image)} + arguments);
    process.waitForFinished(-1);
    process.readAllStandardOutput();
    return msSince(timer);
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
    times.firstMs = timer.nsecsElapsed() / 1e6;
    timer.start();
    installThreeScreens();
    times.nextMs = timer.nsecsElapsed() / 1e6;
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using Series = std::map<DriveKind, std::vector<double>>;

struct Figures {
    Series firstLoads, laterLoads, installs, starts, exportStarts, exportStops;
};

void timeRounds(std::span<const DriveKind> kinds, int rounds, Figures& figures) {
    for (int round = 0; round < rounds; ++round) {
        for (const DriveKind kind : kinds) {
            const Times times = timeOneRound(kind);
            figures.firstLoads[kind].push_back(times.firstLoadMs);
            figures.laterLoads[kind].push_back(times.laterLoadMs);
            figures.installs[kind].push_back(times.installMs);
            figures.starts[kind].push_back(times.startMs);
            figures.exportStarts[kind].push_back(times.exportStartMs);
            figures.exportStops[kind].push_back(times.exportStopMs);
        }
    }
}

// Each emulator's format against the raw image (goal: at most 2 x).
void printFormats(Figures& figures, std::span<const DriveKind> kinds) {
    const auto ofRaw = [](Series& series, DriveKind kind) {
        return median(series[kind]) / median(series[DriveKind::PartitionedFat16]);
    };
    std::printf("\n%-18s %12s %8s %12s %8s %14s %12s %8s %12s\n", "drive C:", "first load", "(x raw)",
                "later load", "(x raw)", "export start", "install", "(x raw)", "export stop");
    for (const DriveKind kind : kinds) {
        std::printf("%-18s %9.1f ms %8.2f %9.1f ms %8.2f %11.1f ms %9.1f ms %8.2f %9.1f ms\n",
                    DiskImages::kindName(kind), median(figures.firstLoads[kind]),
                    ofRaw(figures.firstLoads, kind), median(figures.laterLoads[kind]),
                    ofRaw(figures.laterLoads, kind), median(figures.exportStarts[kind]),
                    median(figures.installs[kind]), ofRaw(figures.installs, kind),
                    median(figures.exportStops[kind]));
    }
    std::printf("goal for each format: at most 2 x the raw image\n");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    if (const QString missing = DiskImages::missingTools(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    const bool withQemu = DiskImages::missingQemu().isEmpty();
    if (!withQemu)
        std::fprintf(stderr, "%s: the emulators' formats are left out\n",
                     qPrintable(DiskImages::missingQemu()));
    const DriveKind allKinds[] = {DriveKind::Folder, DriveKind::PartitionedFat16,
                                  DriveKind::Vdi,    DriveKind::Vmdk,
                                  DriveKind::Qcow2,  DriveKind::Vhd,
                                  DriveKind::Vhdx};
    const std::span<const DriveKind> kinds(allKinds, withQemu ? std::size(allKinds) : 2);
    Figures figures;
    timeRounds(kinds, rounds, figures);
    Series finds;
    std::vector<double> mattribs;
    {
        TestEnvironment env;
        makeFindTree(env.driveC());
        const QString image = env.root() + QStringLiteral("/find.img");
        if (const QString failed = DiskImages::make(DriveKind::PartitionedFat16, image, env.driveC());
            !failed.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failed));
            return 1;
        }
        for (int round = 0; round < rounds; ++round) {
            for (const DriveKind kind : kinds.first(2)) {
                env.mapDrive(u'c', kind == DriveKind::Folder ? env.driveC() : image);
                finds[kind].push_back(timeFind());
            }
            mattribs.push_back(
                timeMtools(image, {QStringLiteral("-/"), QStringLiteral("-X"), QStringLiteral("::/")}));
        }
    }

    // goal: the most the image may take, in times the folder's; 0: none set.
    const auto row = [&](const char* measure, Series& times, double goal) {
        const double folder = median(times[DriveKind::Folder]);
        const double image = median(times[DriveKind::PartitionedFat16]);
        std::printf("%-48s %9.1f ms %9.1f ms %7.2f x", measure, image, folder, image / folder);
        std::printf(goal > 0 ? "   goal: at most %.1f x\n" : "\n", goal);
    };
    std::printf("median of %d rounds                                  image     folder     ratio\n", rounds);
    row("load step, every start after the first", figures.laterLoads, 3);
    row("load step, first start (with the backups)", figures.firstLoads, 0);
    row("install of three screens", figures.installs, 3);
    row("start: window built, loaded, shown (offscreen)", figures.starts, 1.1);
    row("find *.bmp, 5,000 folders, 50,000 files", finds, 0);
    const double mattrib = median(mattribs);
    const double imageFind = median(finds[DriveKind::PartitionedFat16]);
    std::printf("%-48s %9.1f ms %9.1f ms %7.2f x   goal: at most 3.0 x\n",
                "find on the image, against mattrib -/ -X ::/", imageFind, mattrib, imageFind / mattrib);

    if (withQemu)
        printFormats(figures, kinds.subspan(1));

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
    return 0;
}
