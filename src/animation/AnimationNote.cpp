/*
 * Both functions say nothing unless PaletteAnimation finds a cycled entry in the picture.
 * Otherwise the wording depends on the screen, and only Startup is called animated.
 */
#include "animation/AnimationNote.h"

#include "images/PaletteAnimation.h"

namespace AnimationNote {

QString tipSuffix(Screen screen, const Picture& picture) {
    if (!PaletteAnimation::firstCycledEntry(picture))
        return {};
    return screen == Screen::Startup ? QStringLiteral(" (animated)")
                                     : QStringLiteral(" (still: only the startup screen animates)");
}

QString description(std::optional<Screen> screen, const Picture& picture) {
    const auto first = PaletteAnimation::firstCycledEntry(picture);
    if (!first)
        return {};
    // For example, a first entry of 240 reads "palette entries 240 to 255 cycle".
    const QString entries = QStringLiteral("palette entries %1 to 255 cycle").arg(*first);
    if (!screen)
        return QStringLiteral("; its %1 when it is the startup screen").arg(entries);
    if (*screen == Screen::Startup)
        return QStringLiteral("; animated: its %1 while Windows starts").arg(entries);
    return QStringLiteral("; it stays still here: only the startup screen animates");
}

} // namespace AnimationNote
