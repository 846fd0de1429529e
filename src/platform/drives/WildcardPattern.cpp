#include "platform/drives/WildcardPattern.h"

#include <QChar>
#include <QList>

namespace {

std::u32string foldedCodePoints(QStringView text) {
    std::u32string folded;
    folded.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4())
        folded.push_back(QChar::toCaseFolded(codePoint));
    return folded;
}

bool isAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char32_t foldedAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// "*" and "?" against a name of folded code points, with the usual backtracking to the
// last star: linear for the patterns people type.
template <typename Name, typename Fold>
bool glob(const std::u32string& pattern, const Name& name, qsizetype nameSize, Fold fold) {
    std::size_t p = 0;
    qsizetype n = 0;
    std::size_t starAt = std::u32string::npos;
    qsizetype resumeAt = 0;
    while (n < nameSize) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::u32string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

WildcardPattern::WildcardPattern(const QString& pattern) : m_glob(foldedCodePoints(pattern)) {
    if (pattern.endsWith(QStringLiteral(".*"))) {
        m_ending = Ending::AnyExtension;
        m_shortGlob = m_glob.substr(0, m_glob.size() - 2);
    } else if (pattern.endsWith(u'.') && pattern.size() > 1) {
        m_ending = Ending::NoExtension;
        m_shortGlob = m_glob.substr(0, m_glob.size() - 1);
    }
}

bool WildcardPattern::matches(QStringView name) const {
    switch (m_ending) {
    case Ending::AnyExtension: // "logo.*" also matches "LOGO"
        return globMatches(m_shortGlob, name) || globMatches(m_glob, name);
    case Ending::NoExtension:
        return !name.contains(u'.') && globMatches(m_shortGlob, name);
    case Ending::Plain:
        break;
    }
    return globMatches(m_glob, name);
}

// Most names are ASCII and are folded on the fly; others are folded whole, by code
// point, so that "?" stands for one character also beyond the Basic Multilingual Plane.
bool WildcardPattern::globMatches(const std::u32string& pattern, QStringView name) const {
    if (isAscii(name))
        return glob(pattern, name, name.size(), [](QChar c) { return foldedAscii(c.unicode()); });
    const std::u32string folded = foldedCodePoints(name);
    return glob(pattern, folded, qsizetype(folded.size()), [](char32_t c) { return c; });
}

bool WildcardPattern::hasWildcards(QStringView name) {
    return name.contains(u'*') || name.contains(u'?');
}
