#pragma once

#include "animation/AnimationRecipe.h"
#include "platform/pictures/Picture.h"

#include <QImage>

// Makes a screen in the boot's one form from a picture and a recipe: 320 x 400
// pixels (a picture of another size is stretched), 8 bits with 256 colours (a
// true-colour picture is quantised, as the install does), and biClrImportant naming
// the first animated entry (0 for a still screen).
namespace AnimationBuilder {

// With a band or a layer, the rest of the picture is put into the entries below
// the animated ones (StaticQuantiser), so that nothing else moves.
Picture build(const Picture& base, const AnimationRecipe& recipe);

// The pixels a band or layer of the recipe takes on a screen (a grey image, white
// for them); a null image for the palette only and for a recipe without animation.
QImage animatedPixels(const AnimationRecipe& recipe);

} // namespace AnimationBuilder
