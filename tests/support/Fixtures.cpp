/*
 * Makes test pictures in code, with no randomness, so the same arguments always give the same
 * pixels. screenImage builds a palettized screen whose palette and pixel pattern both shift with a
 * seed. screenBmp encodes that screen as an 8-bit BMP through BmpWriter. photoImage paints a
 * smooth true-colour scene with per-pixel grain from a position hash.
 */
#include "Fixtures.h"

#include "platform/pictures/BmpWriter.h"
#include "platform/pictures/Picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Grain from the pixel's position, so the picture is the same on every run.
double grain(int x, int y) {
    // Hashes the position with wrapping unsigned arithmetic. The low 16 bits, scaled to 0..1 and
    // shifted down by 0.5, give grain between -0.5 and 0.5.
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffff) / 65535.0 - 0.5;
}

QRgb clamped(double red, double green, double blue) {
    // Rounds each channel and clamps it to 0..255, e.g. 263.6 becomes 255 and -4.2 becomes 0.
    const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    return qRgb(channel(red), channel(green), channel(blue));
}

} // namespace

namespace Fixtures {

QImage screenImage(int seed, QSize size) {
    QImage image(size, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb((i + seed * 37) % 256, (i * 3 + seed) % 256, (255 - i + seed * 11) % 256);
    image.setColorTable(palette);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x] = static_cast<uchar>((x + y * 7 + seed * 13) % 256);
    }
    return image;
}

QByteArray screenBmp(int seed, QSize size, quint32 clrImportant) {
    return BmpWriter::encode(screenImage(seed, size), 8, clrImportant);
}

QImage photoImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const double width = size.width();
    const double height = size.height();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double t = y / height;
            const double dx = (x - 0.7 * width) / (0.19 * width);
            const double dy = (y - 0.3 * height) / (0.125 * height);
            // A Gaussian bump centred at 70% of the width and 30% of the height. It is 1 at the
            // centre and falls off over about 19% of the width and 12.5% of the height.
            const double sun = std::exp(-(dx * dx + dy * dy));
            double red = 30 + 180 * t + 200 * sun;
            double green = 60 + 120 * t + 150 * sun;
            double blue = 200 - 60 * t + 40 * sun;
            const double hill = 0.75 * height + 25 * std::sin(x / 37.0) + 12 * std::sin(x / 11.0 + 1);
            // Below the wavy hill line, the sky's colours are replaced by a texture whose red and
            // green grow with depth below the line.
            if (y > hill) {
                const double depth = (y - hill) / 100.0;
                red = 40 + 60 * depth + 20 * std::sin(x / 5.0 + y / 7.0);
                green = 90 + 50 * depth + 20 * std::sin(x / 9.0 - y / 3.0);
                blue = 30 + 20 * depth;
            }
            // The same grain goes into all three channels, so it shifts brightness rather than
            // hue; clamped() keeps the result in range.
            const double noise = 12 * grain(x, y);
            image.setPixel(x, y, clamped(red + noise, green + noise, blue + noise));
        }
    }
    return image;
}

bool isSamePicture(const Picture& a, const Picture& b) {
    // Equal cache keys mean both pictures share one image's data, not merely equal pixels.
    return a.image().cacheKey() == b.image().cacheKey();
}

} // namespace Fixtures
