#pragma once

#include <QIcon>
#include <QImage>

// An icon that stays sharp at any scale factor: besides the picture itself it holds
// the picture enlarged pixel by pixel to the size each screen draws it at, so that Qt
// finds an exact size and never smooths the picture to fit.
namespace SharpIcon {

QIcon make(const QImage& picture);

} // namespace SharpIcon
