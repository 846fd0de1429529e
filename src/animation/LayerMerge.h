#pragma once

#include <QImage>

// Merges a second picture, a layer, into a screen as its animated part: the
// layer's pixels take the palette entries that the boot rotates.
namespace LayerMerge {

// The pixels of a layer that take part: where it has an alpha channel its
// non-transparent ones (at least half opaque), otherwise its non-black ones. A grey
// image of the layer's size, white for them.
QImage mask(const QImage& layer);

// Gives the layer's pixels (those the mask marks) in an 8-bit screen with a
// 256-entry palette the entries from `first` to 255, and those entries the layer's
// colours. A palettized layer with no more colours there than entries keeps them in
// the order of its own palette, so that a cycle drawn for the boot plays as drawn;
// other layers are reduced to that many colours and ordered by hue. Fewer colours
// than entries repeat in turn, so that the rotation never passes a stray colour
// through the layer. The layer has the screen's size.
void merge(QImage& indexed, const QImage& layer, const QImage& mask, int first);

} // namespace LayerMerge
