#pragma once

#include <QImage>

// How far a picture reduced to a palette is from its source, as the eye sees it.
namespace ColourError {

// Both pictures are blurred over 3 x 3 pixels, which evens out dithering as the eye
// does, and the mean of the squared channel differences (channels 0 to 255) is
// taken. Dithering lowers it, banding and wrong colours raise it. Both pictures
// must have the same size.
double blurredMeanSquared(const QImage& source, const QImage& result);

} // namespace ColourError
