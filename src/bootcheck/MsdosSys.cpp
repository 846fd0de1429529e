/*
 * Finds keys of the [Options] section in the raw bytes of MSDOS.SYS, line by line. Values are
 * returned as spans into those bytes, so a value can be replaced in place while every other byte
 * is kept.
 */
#include "bootcheck/MsdosSys.h"

namespace {

bool isBlank(char c) {
    // Counting '\r' as blank makes CRLF lines trim like LF lines.
    return c == ' ' || c == '\t' || c == '\r';
}

struct Span {
    qsizetype start;
    qsizetype end; // one past the last byte
    QByteArrayView of(const QByteArray& text) const {
        return QByteArrayView(text).sliced(start, end - start);
    }
};

// The span without the blanks around it.
Span trimmed(const QByteArray& text, Span span) {
    while (span.start < span.end && isBlank(text[span.start]))
        ++span.start;
    while (span.end > span.start && isBlank(text[span.end - 1]))
        --span.end;
    return span;
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<MsdosSys::Value> MsdosSys::valueOf(const QByteArray& key) const {
    bool inOptions = false;
    qsizetype lineStart = 0;
    while (lineStart < m_contents.size()) {
        qsizetype lineEnd = m_contents.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = m_contents.size();
        const Span line = trimmed(m_contents, {lineStart, lineEnd});
        const QByteArrayView text = line.of(m_contents);
        if (text.startsWith('[')) {
            // A header counts as [Options] ignoring case and blanks inside the brackets, so "[
            // options ]" matches; any other header ends the section.
            inOptions =
                text.endsWith(']') && sameName(QByteArrayView(text).sliced(1, text.size() - 2).trimmed(),
                                               QByteArrayView("Options"));
        } else if (const qsizetype equals = text.indexOf('='); inOptions && equals > 0) {
            if (sameName(text.first(equals).trimmed(), key)) {
                const Span value = trimmed(m_contents, {line.start + equals + 1, line.end});
                // The first matching key wins. For "Logo = 0 \r" starting at byte 10, the line
                // trims to bytes 10..18 and '=' sits at offset 5, so the value span starts at 16,
                // trims to 17 and has length 1.
                return Value{value.start, value.end - value.start};
            }
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

std::optional<QByteArray> MsdosSys::option(const QByteArray& key) const {
    const auto value = valueOf(key);
    return value ? std::optional(m_contents.mid(value->start, value->length)) : std::nullopt;
}

bool MsdosSys::turnsOff(const QByteArray& key) const {
    const auto value = option(key);
    bool isNumber = false;
    // The whole value must parse as a decimal integer equal to 0: "0" and "00" turn the screen
    // off, while "0x0", "1" or an empty value do not.
    return value && value->toInt(&isNumber) == 0 && isNumber;
}

QByteArray MsdosSys::withStartupScreenOn() const {
    if (!hidesStartupScreen())
        return m_contents;
    const Value value = *valueOf("Logo");
    QByteArray changed = m_contents;
    // Only the value's bytes are replaced, so "Logo=00" becomes "Logo=1" and the rest of the file
    // is unchanged.
    changed.replace(value.start, value.length, "1");
    return changed;
}
