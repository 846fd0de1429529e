#pragma once

#include <QString>
#include <QStringView>
#include <string>

// A Windows file-name pattern prepared once for matching many names: "*" and "?",
// letter case ignored, every other character literal. "*.*" matches every name, also
// one without a dot, and a pattern ending in "." matches names without an extension
// ("*." matches "README" but not "logo.sys").
class WildcardPattern {
public:
    explicit WildcardPattern(const QString& pattern);

    bool matches(QStringView name) const;
    // Whether a name holds "*" or "?", and so names no file by itself.
    static bool hasWildcards(QStringView name);

private:
    enum class Ending { Plain, AnyExtension, NoExtension };

    bool globMatches(const std::u32string& glob, QStringView name) const;

    std::u32string m_glob;      // the whole pattern, case folded
    std::u32string m_shortGlob; // without its final ".*" or "."
    Ending m_ending = Ending::Plain;
};
