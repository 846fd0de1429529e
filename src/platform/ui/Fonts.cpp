#include "platform/ui/Fonts.h"

#include "platform/ui/ScalableFace.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

const QString MsSansSerifFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
QString msSansSerifFamily = QStringLiteral("Sans Serif");
bool msSansSerifRegistered = false;

// Wine's MS Sans Serif is drawn from bitmaps made for one pixel size each, and Qt draws
// them unscaled at any scale factor, spaced for the scale. Above factor 1 the program
// therefore uses a scalable copy of the font as it is drawn at factor 1.
bool displayIsScaled() {
    return msSansSerifRegistered && qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
}

QFont scalableCopy(const QFont& font) {
    static QHash<QString, QString> families; // by the original's key
    const QString key = font.key();
    if (!families.contains(key)) {
        const QString family =
            QStringLiteral("MS Sans Serif %1px%2").arg(font.pixelSize()).arg(font.bold() ? " Bold" : "");
        const int id = QFontDatabase::addApplicationFontFromData(ScalableFace::build(font, family));
        families.insert(key, id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0));
    }
    const QString family = families.value(key);
    if (family.isEmpty())
        return font;
    QFont copy(family);
    copy.setPixelSize(font.pixelSize());
    // Each pixel of the original as a block of whole device pixels.
    copy.setStyleStrategy(QFont::NoAntialias);
    copy.setHintingPreference(QFont::PreferNoHinting);
    return copy;
}

} // namespace

namespace Fonts {

void prepareInBackground() {
    std::thread([] { FcInit(); }).detach();
}

void registerFamilies() {
    const int id = QFontDatabase::addApplicationFont(MsSansSerifFile);
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        msSansSerifFamily = QFontDatabase::applicationFontFamilies(id).constFirst();
        msSansSerifRegistered = true;
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

QFont make(const QString& family, int points, bool bold) {
    QFont font(family);
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(bold);
    return font;
}

QFont msSansSerif(int points, bool bold) {
    const QFont font = make(msSansSerifFamily, points, bold);
    return displayIsScaled() ? scalableCopy(font) : font;
}

QFont arial(int points, bool bold) {
    return make(QStringLiteral("Arial"), points, bold);
}

} // namespace Fonts
