/*
 * Stretches the base picture to the screen size, then takes one of two paths. Without a drawn
 * part, the picture is only mapped to the screen palette. With a band or a layer, the still pixels
 * are quantised into the entries below the first animated one, and BandGenerator::draw or
 * LayerMerge::merge paints the animated pixels. Both steps share the mask that animatedPixels
 * gives, so the quantiser leaves exactly the pixels that are painted afterwards.
 */
#include "animation/AnimationBuilder.h"

#include "animation/BandGenerator.h"
#include "animation/LayerMerge.h"
#include "animation/StaticQuantiser.h"
#include "images/SizeRule.h"
#include "platform/pictures/ScreenBitmap.h"

namespace {

using Part = AnimationRecipe::Part;

QImage screenSized(const Picture& picture) {
    if (picture.isEmpty())
        return {};
    // A picture of the screen size is used as it is. An empty picture gives a null image, which
    // build returns as an empty Picture.
    return picture.size() == SizeRule::ScreenSize ? picture.image()
                                                  : picture.stretched(SizeRule::ScreenSize).image();
}

bool drawsAPart(const AnimationRecipe& recipe) {
    // A Layer recipe with an empty layer draws nothing and falls back to the still path.
    return recipe.firstEntry && recipe.part != Part::PaletteOnly &&
           (recipe.part == Part::Band || !recipe.layer.isEmpty());
}

} // namespace

namespace AnimationBuilder {

QImage animatedPixels(const AnimationRecipe& recipe) {
    if (!drawsAPart(recipe))
        return {};
    if (recipe.part == Part::Band)
        return BandGenerator::mask(SizeRule::ScreenSize, recipe.bandTop, recipe.bandHeight);
    return LayerMerge::mask(screenSized(recipe.layer));
}

Picture build(const Picture& base, const AnimationRecipe& recipe) {
    const QImage image = screenSized(base);
    if (image.isNull())
        return {};
    // 0 means the screen does not animate. This value is recorded in the Picture as its first
    // animated entry.
    const quint32 first = recipe.firstEntry ? quint32(*recipe.firstEntry) : 0;
    if (!drawsAPart(recipe))
        return Picture(ScreenBitmap::toScreenPalette(image), first, 8);

    const QImage animated = animatedPixels(recipe);
    QImage screen = StaticQuantiser::quantise(image, animated, int(first));
    // A layer drawn in band colours uses the layer's mask as the band's shape.
    const bool bandColours =
        recipe.part == Part::Band || recipe.layerColours == AnimationRecipe::LayerColours::Band;
    if (bandColours)
        BandGenerator::draw(screen, recipe.band, animated, int(first));
    else
        LayerMerge::merge(screen, screenSized(recipe.layer), animated, int(first));
    return Picture(screen, first, 8);
}

} // namespace AnimationBuilder
