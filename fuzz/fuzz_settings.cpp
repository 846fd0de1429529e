// The settings parser on any text, and its round trips: parsing loses or invents no
// line, a second round changes nothing, and a value set or a section replaced reads
// back as it was written.
//
// Input: the INI text, then optionally, each after a NUL byte, a section, a key, a
// value and further key / value pairs for a replaced section.
#include "Require.h"
#include "platform/settings/IniDocument.h"

#include <QList>
#include <QSet>
#include <algorithm>
#include <cstdint>

namespace {

using Pairs = QList<QPair<QString, QString>>;

QString partOr(const QList<QByteArray>& parts, qsizetype index, const char* fallback) {
    return index < parts.size() ? QString::fromUtf8(parts[index]) : QString::fromUtf8(fallback);
}

// Keys with distinct names (without regard to case), as a caller passes them.
Pairs replacementEntries(const QList<QByteArray>& parts) {
    Pairs entries;
    QSet<QString> seen;
    for (qsizetype i = 4; i + 1 < parts.size(); i += 2) {
        const QString key = QString::fromUtf8(parts[i]);
        if (!seen.contains(key.toCaseFolded())) {
            seen.insert(key.toCaseFolded());
            entries.append({key, QString::fromUtf8(parts[i + 1])});
        }
    }
    return entries;
}

QList<QByteArray> sortedLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QByteArray& text = parts[0];
    const QString section = partOr(parts, 1, "Recent");
    const QString key = partOr(parts, 2, "RecentFile7");
    const QString value = partOr(parts, 3, "C:\\a.bmp");

    const IniDocument document = IniDocument::parse(text);
    const QByteArray serialized = document.serialize();
    require(sortedLines(serialized) == sortedLines(text), "every line is kept, none is added");
    const IniDocument reparsed = IniDocument::parse(serialized);
    require(reparsed.serialize() == serialized, "a second round changes nothing");
    require(reparsed.entries(section) == document.entries(section), "the keys read back");
    require(reparsed.value(section, key) == document.value(section, key), "a value reads back");

    IniDocument changed = document;
    changed.setValue(section, key, value);
    const IniDocument changedBack = IniDocument::parse(changed.serialize());
    require(changedBack.value(section, key) == value, "a value set reads back");
    require(changedBack.entries(section) == changed.entries(section),
            "the section reads back after a change");

    const Pairs entries = replacementEntries(parts);
    IniDocument replaced = document;
    replaced.replaceSection(section, entries);
    require(replaced.entries(section) == entries, "a replaced section holds exactly its new keys");
    require(IniDocument::parse(replaced.serialize()).entries(section) == entries,
            "a replaced section reads back");
    return 0;
}
