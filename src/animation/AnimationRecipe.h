#pragma once

#include "animation/BandGenerator.h"
#include "platform/pictures/Picture.h"

#include <optional>

// What the animation window makes of a screen: which palette entries the boot
// rotates, and what is drawn with them.
struct AnimationRecipe {
    enum class Part {
        PaletteOnly, // the picture as it is; its entries from the first animated one on rotate
        Band,        // a generated band across the picture
        Layer,       // the non-transparent (or non-black) pixels of a second picture
    };
    enum class LayerColours {
        Own,  // the layer's own colours
        Band, // the band's colours, through the layer's shape
    };

    // 1 to 255; nothing: the screen does not animate (a band or layer needs one).
    std::optional<int> firstEntry;
    Part part = Part::PaletteOnly;
    BandKind band = BandKind::MovingBar;
    int bandTop = 0;
    int bandHeight = 0;
    Picture layer;
    LayerColours layerColours = LayerColours::Own;
};
