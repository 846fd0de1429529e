// The program's bitmap codec against Qt's BMP codec on the same data, in one process.
// Each case alternates one call of each, so that a drift of the machine's load weighs
// on both alike, and reports the median time of a call. See bench/README.md.
//
//   bench-codec [CALLS]     CALLS calls of each codec per case (default 1000)
#include "app/SettingsStore.h"
#include "platform/pictures/PictureFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Pictures with some structure, so that no codec can take a short cut.
QImage screenImage() {
    // A 320 x 400 indexed picture with a full 256-entry palette, encoded by Qt and then used by
    // both codecs.
    QImage image(320, 400, QImage::Format_Indexed8);
    // Palette entry i is (i, i*7 mod 256, 255-i); for example, entry 40 is (40, 24, 215).
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, (i * 7) % 256, 255 - i));
    image.setColorTable(palette);
    // Each pixel's index is (x + 3y + xy/64) mod 256, using integer division; for example, x=100,
    // y=10 gives 100+30+15 = 145.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uchar((x + 3 * y + (x * y) / 64) % 256);
    return image;
}

// Red and green follow x and y mod 256, and blue is (x XOR y) mod 256, so neighbouring pixels
// differ in every channel.
QImage trueColourImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // A Format_RGB32 scan line holds width QRgb values, so it can be written as an array of
        // them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
    }
    return image;
}

// Encodes with Qt's own BMP writer into memory; this is the Qt side of the encode case and the
// source of every input the cases use.
QByteArray qtBmp(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
}

// Any open failure or short write stops the whole benchmark through qFatal; the file lives in dir
// and goes when dir is destroyed.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Takes a copy and sorts it; an even count averages the two middle values, so {1,2,3,4} gives 2.5.
// The input must not be empty, which holds because main keeps calls at 1 or more.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double microseconds(const std::function<void()>& call) {
    QElapsedTimer timer;
    timer.start();
    call();
    return double(timer.nsecsElapsed()) / 1000;
}

// Both calls must give a result, or the comparison means nothing.
struct Case {
    // Printed left-aligned in a 38-character column.
    const char* name;
    // Returns true when the codec produced a result.
    std::function<bool()> ours;
    std::function<bool()> qt;
};

// The first, untimed call of each codec checks that it gives a result and also warms both codecs
// up. The ratio is ours over Qt's: 150 us against 100 us gives 1.50, "met"; 250 against 100 gives
// 2.50, "MISSED". The function returns false only when that first check fails.
bool run(const Case& each, int calls) {
    if (!each.ours() || !each.qt()) {
        std::printf("%-38s failed: a codec gave no result\n", each.name);
        return false;
    }
    std::vector<double> ours;
    std::vector<double> qt;
    for (int i = 0; i < calls; ++i) {
        // Results of the timed calls are ignored; one call of each codec per pass, in turn.
        ours.push_back(microseconds([&] { each.ours(); }));
        qt.push_back(microseconds([&] { each.qt(); }));
    }
    const double ratio = median(ours) / median(qt);
    std::printf("%-38s %11.1f us %11.1f us %7.2f  %s\n", each.name, median(ours), median(qt), ratio,
                ratio <= 2 ? "met" : "MISSED");
    return true;
}

// The library saver's one write of a long "Recent" section, against the store's own file.
void settingsSave(int imports) {
    // The variable is set before the store is constructed; the temporary folder is removed when
    // this function returns.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QList<QPair<QString, QString>> entries;
    // With 20000 imports the keys run from RecentFile7 to RecentFile20006; the extra entry below
    // makes 20001, which is the imports+1 printed.
    for (int i = 0; i < imports; ++i)
        entries.append({QStringLiteral("RecentFile%1").arg(7 + i),
                        QStringLiteral("C:\\Bilder\\Sammlung\\bild%1.bmp").arg(i)});
    // The first replaceSection fills the section untimed, so the timed call rewrites a full
    // section with one entry more.
    SettingsStore store;
    store.replaceSection(QStringLiteral("Recent"), entries);
    entries.append({QStringLiteral("RecentFile%1").arg(7 + imports), QStringLiteral("C:\\neu.bmp")});
    const double time = microseconds([&] { store.replaceSection(QStringLiteral("Recent"), entries); });
    const double load = microseconds([&] { store.getAll(QStringLiteral("Recent")); });
    std::printf("\nSettings store, %d imports: save %.1f ms, load %.1f ms\n", imports + 1, time / 1000,
                load / 1000);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0, which is raised to 1.
    const int calls = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;

    // Lives until main returns, so every case's files stay readable.
    const QTemporaryDir dir;
    const QImage screen = screenImage();
    const QByteArray screenBmp = qtBmp(screen);
    const QString screenPath = writeFile(dir, QStringLiteral("screen.bmp"), screenBmp);
    const Picture screenPicture = PictureFile::decode(screenBmp).picture;
    // The 4000 x 3000 picture is kept only as a file, and the 1024 x 768 one only in memory.
    const QString largePath = writeFile(dir, QStringLiteral("large.bmp"), qtBmp(trueColourImage(4000, 3000)));
    const QByteArray mediumBmp = qtBmp(trueColourImage(1024, 768));

    const std::vector<Case> cases{
        {"320 x 400 8-bit: decode", [&] { return PictureFile::decode(screenBmp).ok(); },
         [&] { return !QImage::fromData(screenBmp, "BMP").isNull(); }},
        {"320 x 400 8-bit: load from a file", [&] { return PictureFile::load(screenPath).ok(); },
         [&] { return !QImage(screenPath, "BMP").isNull(); }},
        {"320 x 400 8-bit: encode", [&] { return !PictureFile::encodeBmp(screenPicture).isEmpty(); },
         [&] { return !qtBmp(screen).isEmpty(); }},
        {"4000 x 3000 24-bit: load from a file", [&] { return PictureFile::load(largePath).ok(); },
         [&] { return !QImage(largePath, "BMP").isNull(); }},
        {"1024 x 768 24-bit: decode", [&] { return PictureFile::decode(mediumBmp).ok(); },
         [&] { return !QImage::fromData(mediumBmp, "BMP").isNull(); }},
    };
    std::printf("%d calls of each codec per case, alternating; median time of a call.\n\n", calls);
    std::printf("%-38s %14s %14s %7s\n", "case", "program", "Qt", "ratio");
    bool allRan = true;
    // run comes first so every case runs even after a failure; any failure makes the exit code 1.
    for (const Case& each : cases)
        allRan = run(each, calls) && allRan;
    // The settings timing does not affect the exit code.
    settingsSave(20000);
    return allRan ? 0 : 1;
}
