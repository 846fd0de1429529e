/*
 * Scores how far a palette-reduced picture is from its source. blurred() turns each picture into a
 * flat list of box-blurred channel values, three per pixel. blurredMeanSquared() then averages the
 * squared differences between the two lists.
 */
#include "ColourError.h"

#include <algorithm>

namespace {

// Each channel's sum over the pixel's 3 x 3 neighbourhood (clipped at the edges),
// divided by the number of pixels in it.
QList<double> blurred(const QImage& picture) {
    // Converting to RGB32 lets every scanline be read as QRgb values whatever the input format,
    // palettized ones included.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    QList<double> channels(qsizetype(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[3] = {};
            int count = 0;
            // The ranges clip at the edges, so a corner pixel averages 4 pixels, an edge pixel 6
            // and an interior pixel 9; count is never zero.
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
                const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(ny));
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    sum[0] += qRed(line[nx]);
                    sum[1] += qGreen(line[nx]);
                    sum[2] += qBlue(line[nx]);
                    ++count;
                }
            }
            for (int c = 0; c < 3; ++c)
                channels[(qsizetype(y) * width + x) * 3 + c] = sum[c] / count;
        }
    }
    return channels;
}

} // namespace

namespace ColourError {

double blurredMeanSquared(const QImage& source, const QImage& result) {
    Q_ASSERT(source.size() == result.size());
    const QList<double> a = blurred(source);
    const QList<double> b = blurred(result);
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    // An empty picture gives an empty list, and 0 is returned rather than dividing by zero.
    return a.isEmpty() ? 0 : sum / double(a.size());
}

} // namespace ColourError
