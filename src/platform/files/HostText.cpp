/*
 * Converts between host bytes and QString. fromHost decodes runs of strictly valid UTF-8 as usual
 * and stores each stray byte b as U+DC00+b. toHost finds those escapes again and writes their
 * bytes back, so the round trip returns the same bytes. isFaithful reports whether any lone
 * surrogate is present.
 */
#include "platform/files/HostText.h"

#include <QStringDecoder>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of the bytes (no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
qsizetype sequenceLength(const uchar* bytes, qsizetype left) {
    const uchar lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // low and high narrow the second byte's range so that overlong forms (E0, F0), surrogates (ED)
    // and values above U+10FFFF (F4) are rejected.
    uchar low = 0x80; // the range of the second byte
    uchar high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII; they fall to 0 along with F5..FF and
    // bare continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // left is checked first, so a sequence cut off at the end of the input counts as invalid and
    // is not read past.
    if (left < length || bytes[1] < low || bytes[1] > high)
        return 0;
    // The lead byte has already fixed the range of the second byte; every later byte only needs to
    // be a continuation byte.
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(bytes[i]))
            return 0;
    }
    return length;
}

// A U+FEFF at the start is text, not a byte order mark to drop.
QString fromUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isEscape(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    // A low surrogate right after a high one is half of a real character, not an escape.
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

namespace HostText {

QString fromHost(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    QString text;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(data + i, bytes.size() - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // For "a\xFFb", the decoder takes "a", then 0xFF becomes U+DCFF, and "b" is added after
        // the loop.
        text += fromUtf8(bytes.sliced(runStart, i - runStart));
        text += QChar(char16_t(EscapeBase + data[i]));
        runStart = ++i;
    }
    // When there is no stray byte, the whole input is decoded in one call.
    if (runStart == 0)
        return fromUtf8(bytes);
    return text + fromUtf8(bytes.sliced(runStart));
}

QByteArray toHost(QStringView text) {
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text, i))
            continue;
        bytes += text.sliced(runStart, i - runStart).toUtf8();
        // Taking away the base gives back the original byte, 0x80..0xFF.
        bytes += char(text[i].unicode() - EscapeBase);
        runStart = i + 1;
    }
    return bytes + text.sliced(runStart).toUtf8();
}

bool isFaithful(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A well-formed pair is stepped over as a whole; any other surrogate is an escape or
        // stray.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            return false;
    }
    return true;
}

} // namespace HostText
