#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// A scalable copy of a bitmap font at one pixel size: each glyph as the font draws it
// at that size, outlined pixel by pixel as blocks, with the same advances, ascent and
// descent. Drawn at that size times a scale factor, a glyph's every pixel becomes a
// block of whole device pixels: at factor 2 exactly twice the bitmap, at 1.5 its
// pixels alternately one and two device pixels wide, and text stays as long and as
// high as the factor says.
namespace ScalableFace {

// The TrueType file of the copy, named family; empty when the font draws nothing.
QByteArray build(const QFont& font, const QString& family);

} // namespace ScalableFace
