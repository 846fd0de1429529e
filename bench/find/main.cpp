// Times the find window's whole search of a tree (from the click on Start to the
// count on screen) against GNU find over the same tree, and how soon a click on Stop
// takes effect during a search. Run by bench/find.sh on an X display; see
// bench/README.md.
//
//   vlm-find-bench make-tree DIR       builds the benchmark tree in DIR
//   vlm-find-bench run DIR RUNS        the timings

#include "app/Program.h"
#include "find/frmSuchen.h"
#include "main_window/frmMain.h"
#include "platform/drives/DriveMap.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr int Folders = 20000;
constexpr int Files = 200000;

// 20,000 folders in a bushy tree of random shape, 200,000 empty files spread over
// them; one file in ten a bitmap, a third of those with upper-case names. About 20
// hidden and 20 read-only folders, which the search skips and find does not: they
// are among the last folders made, which have no subfolders, so both walk nearly
// the same tree.
int makeTree(const QString& root) {
    QRandomGenerator random(1995);
    QStringList folders{root};
    for (int parent = 0; folders.size() < Folders; ++parent) {
        const int children = parent == 0 ? 12 : int(random.bounded(0, 4));
        for (int c = 0; c < children && folders.size() < Folders; ++c) {
            QString name = QStringLiteral("Folder%1").arg(folders.size());
            const int kind = folders.size() >= Folders - 2000 ? int(random.bounded(100)) : -1;
            if (kind == 0)
                name.prepend(u'.');
            folders.append(folders.at(parent) + u'/' + name);
            if (!QDir().mkpath(folders.last()))
                return 1;
            if (kind == 1)
                chmod(QFile::encodeName(folders.last()).constData(), 0555);
        }
    }
    const QStringList others{QStringLiteral(".txt"), QStringLiteral(".dll"), QStringLiteral(".SYS"),
                             QStringLiteral(".ini"), QStringLiteral(".exe")};
    for (int n = 0; n < Files; ++n) {
        const QString& folder = folders.at(int(random.bounded(Folders)));
        QString name;
        if (n % 10 == 0)
            name = QStringLiteral("Picture%1").arg(n) +
                   (n % 30 == 0 ? QStringLiteral(".BMP") : QStringLiteral(".bmp"));
        else
            name = QStringLiteral("file%1").arg(n) + others.at(n % others.size());
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    std::printf("made %d folders and %d files in %s\n", Folders, Files, qPrintable(root));
    return 0;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

QString range(const QList<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1 ms (%2 to %3)")
        .arg(median(values), 0, 'f', 1)
        .arg(*low, 0, 'f', 1)
        .arg(*high, 0, 'f', 1);
}

struct FindRun {
    double ms;
    int count;
};

FindRun timeFind(const QString& tree) {
    QProcess find;
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), {tree, QStringLiteral("-iname"), QStringLiteral("*.bmp"),
                                        QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    const double ms = clock.nsecsElapsed() / 1e6;
    return {ms, int(find.readAllStandardOutput().count('\n'))};
}

// Start to the count on the screen; Stop then puts the window back to idle.
double timeWindow(frmSuchen& window) {
    QElapsedTimer clock;
    clock.start();
    window.Command1->click();
    window.Anzeige[0]->repaint();
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    window.Command2->click();
    return ms;
}

// A real click on Stop through the X server (xdotool) some time into a search: how
// long until the Stop handler ran, and until the search had returned. Also the
// longest the window went without serving its events during the search.
struct StopRun {
    double handled;
    double returned;
    double longestGap;
};

StopRun timeStop(frmSuchen& window, int afterMs) {
    const QPoint stop = window.Command2->mapToGlobal(window.Command2->rect().center());
    QElapsedTimer clock;
    double issued = 0;
    double handled = -1;
    double lastTick = 0;
    double longestGap = 0;
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    const auto connection = QObject::connect(window.Command2, &QPushButton::clicked, [&] {
        if (handled < 0)
            handled = clock.nsecsElapsed() / 1e6;
    });
    QProcess xdotool;
    QTimer::singleShot(afterMs, [&] {
        issued = clock.nsecsElapsed() / 1e6;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(stop.x()), QString::number(stop.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
    });
    clock.start();
    ticker.start();
    window.Command1->click();
    const double returned = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    QObject::disconnect(connection);
    xdotool.waitForFinished();
    if (handled < 0) // the search ended before the click arrived
        return {-1, -1, longestGap};
    return {handled - issued, returned - issued, longestGap};
}

int run(const QString& tree, int runs) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    DriveMap::ensureExists();
    QFile::link(QDir(tree).absolutePath(), DriveMap::dosDevicesDir() + QStringLiteral("/f:"));

    frmMain main;
    frmSuchen& window = frmSuchen::open(main);
    window.move(40, 40);
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.Laufwerk->setCurrentIndex(window.Laufwerk->findText(QStringLiteral("f:"), Qt::MatchStartsWith));
    window.Eingabe->setEditText(QStringLiteral("*.bmp"));

    // One warm-up of each, so that both read the tree from the cache.
    const int findCount = timeFind(tree).count;
    timeWindow(window);
    const QString windowCount = window.Anzeige[0]->text();
    std::printf("find lists %d files; the window shows \"%s\"\n", findCount, qPrintable(windowCount));

    QList<double> findMs;
    QList<double> windowMs;
    for (int n = 0; n < runs; ++n) {
        // ABBA, so that a drift in the machine's load weighs on both alike.
        const bool findFirst = n % 2 == 0;
        if (findFirst)
            findMs.append(timeFind(tree).ms);
        windowMs.append(timeWindow(window));
        if (!findFirst)
            findMs.append(timeFind(tree).ms);
        std::printf("  run %2d: find %7.1f ms   window %7.1f ms\n", n + 1, findMs.last(), windowMs.last());
    }
    const double ratio = median(windowMs) / median(findMs);
    std::printf("\nfind DIR -iname '*.bmp' -type f : %s\n", qPrintable(range(findMs)));
    std::printf("the window, Start to the count : %s\n", qPrintable(range(windowMs)));
    std::printf("ratio of the medians           : %.2f (aim: at most 1.5)\n\n", ratio);

    const double searchMs = median(windowMs);
    QList<double> handled;
    QList<double> returned;
    QList<double> gaps;
    for (int n = 0; n < 5; ++n) {
        const StopRun stop = timeStop(window, int(searchMs * (n + 1) / 7));
        QCoreApplication::processEvents();
        if (stop.handled < 0) {
            std::printf("  stop %d: the search ended before the click arrived\n", n + 1);
            continue;
        }
        handled.append(stop.handled);
        returned.append(stop.returned);
        gaps.append(stop.longestGap);
        std::printf("  stop %d: handled %6.1f ms, search returned %6.1f ms after xdotool was started; "
                    "longest time between hand-overs %5.1f ms\n",
                    n + 1, stop.handled, stop.returned, stop.longestGap);
    }
    if (!returned.isEmpty())
        std::printf("\nStop, from starting xdotool to the search's return: at most %.1f ms (aim: 100 ms)\n",
                    *std::max_element(returned.begin(), returned.end()));
    window.close();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("make-tree"))
        return makeTree(arguments.at(1));
    if (arguments.size() != 3 || arguments.at(0) != QLatin1String("run")) {
        std::fputs("usage: vlm-find-bench make-tree DIR | run DIR RUNS\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    Program::applyLook();
    return run(arguments.at(1), std::max(1, arguments.at(2).toInt()));
}
