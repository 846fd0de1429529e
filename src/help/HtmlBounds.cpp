#include "help/HtmlBounds.h"

#include <QHash>
#include <QStringList>

namespace {

// A zero-width space: a place where a line may break, and nothing to see.
constexpr char16_t LineBreakChance = 0x200B;
// "&#x10FFFF;" is the longest character reference.
constexpr int LongestReference = 10;

// Elements that have no content and no end tag.
bool isVoid(const QString& name) {
    static const QStringList names = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
    return names.contains(name);
}

// Elements whose end tag may be left out: a sibling of the same group ends them, as
// a browser reads "<li>one<li>two".
QString groupOf(const QString& name) {
    if (name == u"li" || name == u"p" || name == u"tr" || name == u"option")
        return name;
    if (name == u"td" || name == u"th")
        return QStringLiteral("cell");
    if (name == u"dt" || name == u"dd")
        return QStringLiteral("term");
    return QString();
}

// The elements a sibling looks no further than for an open element of its group.
bool isBoundaryFor(const QString& group, const QString& name) {
    if (group == u"tr")
        return name == u"table";
    if (group == u"cell")
        return name == u"tr" || name == u"table";
    if (group == u"li")
        return name == u"ul" || name == u"ol";
    if (group == u"term")
        return name == u"dl";
    if (group == u"option")
        return name == u"select";
    return true; // a paragraph ends only one that is open right there
}

// The levels an element needs to hold text: a table holds it in a cell of a row.
int levelsNeeded(const QString& name) {
    if (name == u"table")
        return 3;
    if (name == u"tr" || name == u"ul" || name == u"ol" || name == u"dl" || name == u"tbody" ||
        name == u"thead" || name == u"tfoot")
        return 2;
    return 1;
}

// Where a table's parts belong; elsewhere (once a table was left out) they are left
// out too, so that its text stays in the cell that holds it.
bool belongsIn(const QString& name, const QString& parent) {
    if (name == u"tr")
        return parent == u"table" || parent == u"tbody" || parent == u"thead" || parent == u"tfoot";
    if (name == u"tbody" || name == u"thead" || name == u"tfoot")
        return parent == u"table";
    if (name == u"td" || name == u"th")
        return parent == u"tr";
    return true;
}

struct Tag {
    enum class Kind { Start, End, Other } kind = Kind::Other;
    QString name;
    bool selfClosing = false;
};

// "<TABLE border=1>", "</td >", "<br/>"; comments and declarations are Other.
Tag readTag(QStringView tag) {
    Tag read;
    qsizetype at = 1;
    if (tag.size() > 1 && tag[1] == u'/') {
        read.kind = Tag::Kind::End;
        at = 2;
    }
    const qsizetype start = at;
    while (at < tag.size() && (tag[at].isLetterOrNumber() || tag[at] == u'-'))
        ++at;
    if (at == start || !tag[start].isLetter())
        return {};
    if (read.kind != Tag::Kind::End)
        read.kind = Tag::Kind::Start;
    read.name = tag.mid(start, at - start).toString().toLower();
    read.selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == u'/';
    return read;
}

class Bounder {
public:
    void take(const Tag& tag, QStringView text) {
        if (tag.kind == Tag::Kind::Start)
            start(tag, text);
        else if (tag.kind == Tag::Kind::End)
            end(tag.name, text);
        else
            m_out += text;
    }

    // A word runs on across tags ("long<b>er</b>"); a character reference is never cut.
    void text(QStringView text) {
        for (const QChar c : text) {
            const bool inReference = m_reference >= 0;
            if (c.isSpace()) {
                m_word = 0;
                m_reference = -1;
            } else if (c == u'&') {
                m_reference = 0;
            } else if (inReference && (c == u';' || ++m_reference > LongestReference)) {
                m_reference = -1;
            }
            if (!c.isSpace() && ++m_word > HtmlBounds::MaxWordLength && !inReference) {
                m_out += QChar(LineBreakChance);
                m_word = 1;
            }
            m_out += c;
        }
    }

    QString result() const { return m_out; }

private:
    void start(const Tag& tag, QStringView text) {
        const bool hasContent = !tag.selfClosing && !isVoid(tag.name);
        // Where a left-out element may still be open, a sibling's group cannot be told.
        if (hasContent && m_droppedOpen == 0)
            endSibling(groupOf(tag.name));
        if (!mayOpen(tag.name, hasContent)) {
            if (hasContent) {
                ++m_dropped[tag.name];
                ++m_droppedOpen;
            }
            return;
        }
        ++m_elements;
        if (hasContent)
            m_open.append(tag.name);
        m_out += text;
    }

    bool mayOpen(const QString& name, bool hasContent) const {
        if (m_elements >= HtmlBounds::MaxElements)
            return false;
        if (!hasContent)
            return true;
        if (m_open.size() + levelsNeeded(name) > HtmlBounds::MaxDepth)
            return false;
        return m_droppedOpen == 0 || belongsIn(name, m_open.isEmpty() ? QString() : m_open.constLast());
    }

    // A start tag of a group ends the open element of that group it follows, and
    // every element inside that; at most the bound's number of open elements is looked at.
    void endSibling(const QString& group) {
        if (group.isEmpty())
            return;
        for (qsizetype at = m_open.size() - 1; at >= 0; --at) {
            if (groupOf(m_open.at(at)) == group) {
                closeFrom(at);
                return;
            }
            if (isBoundaryFor(group, m_open.at(at)))
                return;
        }
    }

    void closeFrom(qsizetype at) {
        while (m_open.size() > at)
            m_out += QStringLiteral("</") + m_open.takeLast() + u'>';
    }

    // The innermost open element of that name ends, and every element inside it; an
    // end tag that ends nothing is left out.
    void end(const QString& name, QStringView text) {
        if (int& dropped = m_dropped[name]; dropped > 0) {
            --dropped;
            --m_droppedOpen;
            return;
        }
        const qsizetype at = m_open.lastIndexOf(name);
        if (at < 0)
            return;
        closeFrom(at + 1);
        m_open.removeLast();
        m_out += text;
    }

    QStringList m_open;
    QHash<QString, int> m_dropped;
    int m_droppedOpen = 0;
    int m_elements = 0;
    int m_word = 0;
    int m_reference = -1; // letters since a "&", while it may start a reference
    QString m_out;
};

} // namespace

namespace HtmlBounds {

QString bounded(const QString& html) {
    Bounder bounder;
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(u'<', at);
        const qsizetype close = open < 0 ? -1 : html.indexOf(u'>', open);
        if (close < 0) {
            bounder.text(QStringView(html).mid(at));
            break;
        }
        bounder.text(QStringView(html).mid(at, open - at));
        const QStringView tag = QStringView(html).mid(open, close - open + 1);
        bounder.take(readTag(tag), tag);
        at = close + 1;
    }
    return bounder.result();
}

} // namespace HtmlBounds
