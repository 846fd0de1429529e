/*
 * Parses mattrib output into entries kept in directory order, together with a hash index from each
 * name to the first entry of that name and a count of how many entries share it, with names
 * compared without regard to case. Lookups go through the index. set and remove keep the index in
 * step with the list, by shifting positions or by rebuilding it.
 */
#include "platform/drives/image/ImageListing.h"

#include "platform/files/FileAttributes.h"

#include <QHash>
#include <utility>

namespace {

// mattrib's letter for each attribute.
constexpr std::pair<char, quint32> AttributeLetters[] = {{'R', FileAttributes::ReadOnly},
                                                         {'H', FileAttributes::Hidden},
                                                         {'S', FileAttributes::System},
                                                         {'D', FileAttributes::Directory},
                                                         {'A', FileAttributes::Archive}};

quint32 attributesOf(QByteArrayView letters) {
    quint32 attributes = 0;
    // A letter anywhere in the field counts: "RHA" gives ReadOnly | Hidden | Archive.
    for (const auto& [letter, attribute] : AttributeLetters) {
        if (letters.contains(letter))
            attributes |= attribute;
    }
    return attributes;
}

} // namespace

bool ImageListing::Entry::isFolder() const {
    return attributes & FileAttributes::Directory;
}

// ASCII names, nearly all on FAT, are folded as they are hashed; others through Qt's
// case folding, as the comparison folds them.
size_t ImageListing::FoldedHash::operator()(const QString& name) const noexcept {
    size_t hash = 0;
    for (const QChar c : name) {
        // A single non-ASCII character sends the whole name through Qt's case folding.
        if (c.unicode() >= 0x80)
            return qHash(name.toCaseFolded());
        // 'A' (0x41) becomes 'a' (0x61), so "Dos" and "DOS" hash alike, which FoldedEqual needs:
        // names it calls equal must hash equal.
        const char16_t lower = c.unicode() >= u'A' && c.unicode() <= u'Z' ? c.unicode() + 32 : c.unicode();
        hash = hash * 31 + lower;
    }
    return hash;
}

bool ImageListing::FoldedEqual::operator()(const QString& a, const QString& b) const noexcept {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One pass over the output, a line at a time, without copying the lines.
ImageListing ImageListing::parse(const QByteArray& mattribOutput) {
    ImageListing listing;
    const QByteArrayView output(mattribOutput);
    listing.m_index.reserve(size_t(output.count('\n')) + 1);
    qsizetype start = 0;
    while (start < output.size()) {
        qsizetype end = output.indexOf('\n', start);
        if (end < 0)
            end = output.size();
        const QByteArrayView line = output.sliced(start, end - start);
        start = end + 1;
        // The attribute letters are the text before the first space; a line without a space is
        // skipped.
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        // Where there is no '/', lastIndexOf gives -1 and the whole line is taken;
        // "…/DOS/EDIT.COM" gives "EDIT.COM".
        const QByteArrayView name = line.sliced(line.lastIndexOf('/') + 1);
        if (name.isEmpty() || name == "." || name == "..")
            continue;
        listing.add({QString::fromUtf8(name), attributesOf(line.first(blank))});
    }
    return listing;
}

void ImageListing::add(const Entry& entry) {
    // try_emplace keeps the first entry's position for a name, and later entries of the same name
    // only raise the count. Example: "readme.txt" then "README.TXT" gives index 0 and count 2.
    const auto [place, added] = m_index.try_emplace(entry.name, Place{m_entries.size(), 0});
    ++place->second.count;
    m_entries.append(entry);
}

const ImageListing::Entry* ImageListing::entry(const QString& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_entries[found->second.index];
}

qsizetype ImageListing::countOf(const QString& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? 0 : found->second.count;
}

void ImageListing::set(const Entry& entry) {
    const auto found = m_index.find(entry.name);
    // For a new name or a duplicated one, the entry goes through remove and add, which puts it at
    // the end of the list.
    if (found == m_index.end() || found->second.count != 1) {
        remove(entry.name);
        add(entry);
        return;
    }
    m_entries[found->second.index] = entry;
    // The key keeps its spelling: rename it with the entry.
    const Place place = found->second;
    m_index.erase(found);
    m_index.emplace(entry.name, place);
}

void ImageListing::remove(const QString& name) {
    const auto found = m_index.find(name);
    if (found == m_index.end())
        return;
    if (found->second.count == 1) {
        const qsizetype gone = found->second.index;
        m_index.erase(found);
        m_entries.removeAt(gone);
        // Entries after the removed one move down by one, e.g. removing position 2 turns position
        // 5 into 4.
        for (auto& [key, place] : m_index) {
            if (place.index > gone)
                --place.index;
        }
        return;
    }
    // Entries of one name that are not one file: the listing is made again without them.
    m_entries.removeIf([&](const Entry& entry) { return FoldedEqual()(entry.name, name); });
    m_index.clear();
    const QList<Entry> kept = std::exchange(m_entries, {});
    for (const Entry& entry : kept)
        add(entry);
}
