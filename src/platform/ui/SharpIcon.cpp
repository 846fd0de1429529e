/*
 * Builds an icon holding the picture itself plus, for each screen with a pixel ratio above 1, a
 * nearest-neighbour enlargement tagged with that ratio.
 */
#include "platform/ui/SharpIcon.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace SharpIcon {

QIcon make(const QImage& picture) {
    QIcon icon(QPixmap::fromImage(picture));
    if (picture.isNull())
        return icon;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const qreal ratio = screen->devicePixelRatio();
        if (ratio <= 1.0)
            continue;
        // A ratio of 1.5 turns 32×32 into 48×48; a 15-pixel side gives 22.5, rounded to 23.
        const QSize size(static_cast<int>(std::lround(picture.width() * ratio)),
                         static_cast<int>(std::lround(picture.height() * ratio)));
        QImage enlarged = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(ratio);
        icon.addPixmap(QPixmap::fromImage(enlarged));
    }
    return icon;
}

} // namespace SharpIcon
