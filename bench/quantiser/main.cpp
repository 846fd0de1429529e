// Times libimagequant on each picture given, at speeds 1, 4 (its default), 7 and 10,
// as the program quantises a true-colour screen (256 colours, full dithering), and
// gives the quality of each result as its PSNR against the picture.
//
//   bench-quantiser PICTURE...      (pictures of 320 x 400 are what the program meets)

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libimagequant.h>
}

namespace {

// With 15 sorted times, the median is the 8th, at index 7.
constexpr int Rounds = 15;
constexpr int Speeds[] = {1, 4, 7, 10};

// ms stays 0 and indexed stays null when quantising or remapping fails.
struct Outcome {
    double ms = 0;
    QImage indexed;
};

Outcome quantise(const QImage& picture, int speed) {
    // The conversion happens before the timer starts; the timer stops after remapping, so only
    // libimagequant's work and the row setup are timed, and the palette copy is not.
    QImage rgbx = picture.convertToFormat(QImage::Format_RGBX8888);
    QElapsedTimer timer;
    timer.start();
    liq_attr* attributes = liq_attr_create();
    liq_set_max_colors(attributes, 256);
    liq_set_speed(attributes, speed);
    // The row pointers refer to rgbx's scan lines, so rgbx must outlive source; it does, because
    // source is destroyed before this function returns. The final 0 asks for the default gamma.
    std::vector<void*> rows(size_t(rgbx.height()));
    for (int y = 0; y < rgbx.height(); ++y)
        rows[size_t(y)] = rgbx.scanLine(y);
    liq_image* source = liq_image_create_rgba_rows(attributes, rows.data(), rgbx.width(), rgbx.height(), 0);
    liq_result* result = nullptr;
    Outcome outcome;
    if (source && liq_image_quantize(source, attributes, &result) == LIQ_OK) {
        // Dithering is set on the result before remapping, where it is applied; 1.0 is full
        // dithering.
        liq_set_dithering_level(result, 1.0f);
        QImage indexed(rgbx.size(), QImage::Format_Indexed8);
        std::vector<unsigned char*> target(size_t(indexed.height()));
        for (int y = 0; y < indexed.height(); ++y)
            target[size_t(y)] = indexed.scanLine(y);
        if (liq_write_remapped_image_rows(result, source, target.data()) == LIQ_OK) {
            outcome.ms = timer.nsecsElapsed() / 1e6;
            const liq_palette* palette = liq_get_palette(result);
            QList<QRgb> colours;
            // The palette may hold fewer than 256 entries; the written indices refer only to
            // those.
            for (unsigned i = 0; i < palette->count; ++i)
                colours << qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b);
            indexed.setColorTable(colours);
            outcome.indexed = indexed;
        }
        liq_result_destroy(result);
    }
    if (source)
        liq_image_destroy(source);
    liq_attr_destroy(attributes);
    return outcome;
}

// indexed.pixel looks each index up in the colour table. PSNR is 10 log10(255²/MSE): an MSE of
// 65.025 gives 10 log10(1000) = 30 dB.
double psnr(const QImage& picture, const QImage& indexed) {
    double squares = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = indexed.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)})
                squares += d * d;
        }
    }
    const double mean = squares / (3.0 * picture.width() * picture.height());
    // Identical pictures give an MSE of 0, so a fixed 99 dB is returned instead of dividing by
    // zero.
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("%-24s %6s %12s %10s\n", "picture", "speed", "median", "PSNR");
    for (int i = 1; i < argc; ++i) {
        // An unreadable path yields a null image, and the loop stops there; rows for earlier
        // pictures are already printed.
        const QImage picture = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB32);
        if (picture.isNull()) {
            std::fprintf(stderr, "%s: not a picture\n", argv[i]);
            return 1;
        }
        for (const int speed : Speeds) {
            std::vector<double> times;
            // Only the last round's outcome is kept, for the PSNR.
            Outcome outcome;
            for (int round = 0; round < Rounds; ++round) {
                outcome = quantise(picture, speed);
                times.push_back(outcome.ms);
            }
            // A failed round's time counts as 0 ms in the sort, and a null last result prints 0.00
            // dB.
            std::sort(times.begin(), times.end());
            std::printf("%-24s %6d %9.1f ms %7.2f dB\n", argv[i], speed, times[times.size() / 2],
                        outcome.indexed.isNull() ? 0.0 : psnr(picture, outcome.indexed));
        }
    }
    return 0;
}
