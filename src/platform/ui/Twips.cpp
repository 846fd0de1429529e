/*
 * Converts twips to pixels, dividing by PerPixel and rounding to nearest.
 */
#include "platform/ui/Twips.h"

#include <cmath>

namespace Twips {

int toPixels(int twips) {
    // 100 twips is 6.67 pixels, so 7; halves round away from zero.
    return static_cast<int>(std::lround(static_cast<double>(twips) / PerPixel));
}

QPoint point(int left, int top) {
    return {toPixels(left), toPixels(top)};
}

QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

QRect rect(int left, int top, int width, int height) {
    return {point(left, top), size(width, height)};
}

} // namespace Twips
