#include "platform/drives/image/ImageNames.h"

#include <QStringView>

namespace {

constexpr int LongNameCharactersPerSlot = 13;
constexpr int MaxLongName = 255;
const QString ShortCharacters = QStringLiteral("!#$%&'()-@^_`{}~");

bool isShortCharacter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c.isDigit() || ShortCharacters.contains(c);
}

bool isOneCase(QStringView part) {
    return part == part.toString().toUpper() || part == part.toString().toLower();
}

bool isShortPart(QStringView part, int maxLength) {
    if (part.size() > maxLength || !isOneCase(part))
        return false;
    for (const QChar c : part) {
        if (!isShortCharacter(c))
            return false;
    }
    return true;
}

// "LOGOW.SYS", "logow.sys", "LOGOW.sys": a name that needs no long name. Characters
// beyond ASCII depend on the volume's code page and are taken to need one.
bool isPlainShortName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    const QStringView base = QStringView(name).left(dot < 0 ? name.size() : dot);
    const QStringView extension = dot < 0 ? QStringView() : QStringView(name).mid(dot + 1);
    return !base.isEmpty() && isShortPart(base, 8) && isShortPart(extension, 3) &&
           (dot < 0 || !extension.isEmpty());
}

int longNameSlots(qsizetype length) {
    return int((length + LongNameCharactersPerSlot - 1) / LongNameCharactersPerSlot);
}

} // namespace

namespace ImageNames {

int slotsOf(const QString& name) {
    return isPlainShortName(name) ? 1 : 1 + longNameSlots(name.size());
}

QString temporaryLike(const QString& name, quint16 token) {
    const QString plain = QStringLiteral("~VLM%1").arg(token, 4, 16, QLatin1Char('0')).toUpper();
    const QString extension = QStringLiteral(".TMP");
    if (slotsOf(name) == 1)
        return plain + extension;
    // As many long-name slots as the name: the longest name that fits in them, at most
    // FAT's 255 characters; at least 13 characters, so that it needs a long name.
    const qsizetype length =
        std::min<qsizetype>(qsizetype(slotsOf(name) - 1) * LongNameCharactersPerSlot, MaxLongName);
    return plain + QString(length - plain.size() - extension.size(), u'_') + extension;
}

QString asRenamed(const QString& name) {
    return isPlainShortName(name) ? name.toUpper() : name;
}

} // namespace ImageNames
