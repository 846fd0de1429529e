/*
 * Reads a help file written in HTML into topics and a keyword index, using a small scanner of its
 * own rather than an HTML parser. parse() strips comments, takes the title and the style, and
 * turns each <section> with an id into a topic whose title is its first <h1> or else its id.
 * buildIndex() then sorts the keywords and labels those shared by several topics with each topic's
 * title. Lookups by id, by context number and by typed keyword work on the lists built there, and
 * page() wraps a topic's body with the file's style.
 */
#include "help/HelpFile.h"

#include "help/HtmlBounds.h"
#include "platform/files/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

// The program's help is some 25 KB, and Qt's text layout is not fit for megabytes of
// hostile text: a larger file is not read.
constexpr qint64 MaxFileSize = 1024 * 1024;

// Decodes &name; references from a fixed table and numeric &#n; and &#xn; references. Anything it
// does not recognise is copied from its '&', and the scan goes on at the next character, so
// "&foo;" stays as typed.
QString decodeEntities(const QString& text) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
    QString result;
    result.reserve(text.size());
    // A reference is a few characters long: the search for its end looks no further,
    // so that text full of "&" costs no more than its length.
    constexpr qsizetype LongestReference = 10;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // end is the offset of ';' from the '&'. For "&amp;" it is 4, so name holds the 3
        // characters between them, and i += end moves to the ';', which the loop's ++i then
        // passes.
        const qsizetype end =
            text.at(i) == u'&' ? QStringView(text).mid(i, LongestReference + 1).indexOf(u';') : -1;
        if (end < 0) {
            result += text.at(i);
            continue;
        }
        const QString name = text.mid(i + 1, end - 1);
        bool numeric = false;
        char32_t code = 0;
        if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = name.mid(2).toUInt(&numeric, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&numeric, 10);
        // Code 0 and values beyond U+10FFFF are refused. They fall through to the table, where a
        // name that begins with '#' is never found, so the reference is copied as it stands.
        if (numeric && code > 0 && code <= 0x10FFFF) {
            result += QString::fromUcs4(&code, 1);
        } else if (named.contains(name)) {
            result += named.value(name);
        } else {
            result += text.at(i);
            continue;
        }
        i += end;
    }
    return result;
}

// The text of a piece of HTML: tags dropped, entities decoded, blanks folded.
QString plainText(const QString& html) {
    QString text;
    bool inTag = false;
    // Everything from a '<' to the next '>' is dropped, brackets included. Entities are decoded
    // only afterwards, so "&lt;b&gt;" survives as the text "<b>".
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    // simplified() trims the ends and turns every run of blanks and line breaks into one space.
    return decodeEntities(text).simplified();
}

// What lies between <name ...> and </name>, from position `from` on; the position
// after the closing tag is stored in `next`.
std::optional<QString> element(const QString& html, const QString& name, qsizetype from, qsizetype* next,
                               QString* attributes = nullptr) {
    const QString open = u'<' + name;
    qsizetype start = html.indexOf(open, from, Qt::CaseInsensitive);
    // "<section" must not match "<sections".
    while (start >= 0 && start + open.size() < html.size() && html.at(start + open.size()) != u'>' &&
           !html.at(start + open.size()).isSpace())
        start = html.indexOf(open, start + 1, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    // The content runs to the first "</name>" after the start tag, whatever lies in between.
    const qsizetype tagEnd = html.indexOf(u'>', start);
    if (tagEnd < 0)
        return std::nullopt;
    const qsizetype close = html.indexOf(QStringLiteral("</") + name + u'>', tagEnd, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    if (attributes)
        *attributes = html.mid(start + open.size(), tagEnd - start - open.size());
    if (next)
        *next = close + name.size() + 3;
    return html.mid(tagEnd + 1, close - tagEnd - 1);
}

// The value of one attribute of a start tag's attribute text, decoded.
QString attribute(const QString& attributes, const QString& name) {
    // Walks the name=value pairs from left to right and returns the first whose name matches
    // without regard to case. A value may be double- or single-quoted, running to the matching
    // quote or to the end, or bare, running to the next blank.
    qsizetype i = 0;
    const qsizetype n = attributes.size();
    while (i < n) {
        while (i < n && attributes.at(i).isSpace())
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !attributes.at(i).isSpace() && attributes.at(i) != u'=')
            ++i;
        const QString found = attributes.mid(nameStart, i - nameStart);
        while (i < n && attributes.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && attributes.at(i) == u'=') {
            ++i;
            while (i < n && attributes.at(i).isSpace())
                ++i;
            const QChar quote = i < n ? attributes.at(i) : QChar();
            if (quote == u'"' || quote == u'\'') {
                const qsizetype end = attributes.indexOf(quote, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                value = attributes.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else {
                const qsizetype start = i;
                while (i < n && !attributes.at(i).isSpace())
                    ++i;
                value = attributes.mid(start, i - start);
            }
        }
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return decodeEntities(value);
        // For a pair with no name, such as "=x", the extra step makes sure each pass moves on.
        if (found.isEmpty())
            ++i;
    }
    return QString();
}

// Drops each <!-- ... --> span; a comment that is never closed drops everything from its start to
// the end of the text.
QString withoutComments(const QString& html) {
    QString result;
    qsizetype position = 0;
    while (true) {
        const qsizetype start = html.indexOf(QStringLiteral("<!--"), position);
        if (start < 0)
            break;
        result += QStringView(html).mid(position, start - position);
        const qsizetype end = html.indexOf(QStringLiteral("-->"), start + 4);
        if (end < 0)
            return result;
        position = end + 3;
    }
    return result + html.mid(position);
}

// A section without an id is no topic. data-context is taken only when it is an unsigned number,
// and data-keywords is split at ';', with empty pieces left out and blanks folded.
std::optional<HelpTopic> topicFrom(const QString& attributes, const QString& body) {
    HelpTopic topic;
    topic.id = attribute(attributes, QStringLiteral("id")).trimmed();
    if (topic.id.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const uint context = attribute(attributes, QStringLiteral("data-context")).trimmed().toUInt(&isNumber);
    if (isNumber)
        topic.context = context;
    const QStringList keywords = attribute(attributes, QStringLiteral("data-keywords")).split(u';');
    for (const QString& keyword : keywords) {
        if (!keyword.trimmed().isEmpty())
            topic.keywords << keyword.simplified();
    }
    const auto heading = element(body, QStringLiteral("h1"), 0, nullptr);
    // The first <h1> anywhere in the body gives the title as plain text; an empty or missing
    // heading falls back to the id.
    topic.title = heading ? plainText(*heading) : QString();
    if (topic.title.isEmpty())
        topic.title = topic.id;
    topic.body = body;
    return topic;
}

} // namespace

std::optional<HelpFile> HelpFile::load(const QString& hostPath) {
    RegularFile file = RegularFile::open(hostPath);
    // Without bytes from readAll, which is bounded by MaxFileSize, there is no help file.
    const std::optional<QByteArray> text = file.readAll(MaxFileSize);
    if (!text)
        return std::nullopt;
    HelpFile help = parse(QString::fromUtf8(*text), QFileInfo(hostPath).absolutePath());
    if (help.m_topics.isEmpty())
        return std::nullopt;
    return help;
}

HelpFile HelpFile::parse(const QString& text, const QString& folder) {
    // Comments are removed first, so a section or title that is commented out is never found.
    const QString html = withoutComments(text);
    HelpFile help;
    help.m_folder = folder;
    help.m_title = plainText(element(html, QStringLiteral("title"), 0, nullptr).value_or(QString()));
    help.m_style = element(html, QStringLiteral("style"), 0, nullptr).value_or(QString());
    qsizetype position = 0;
    QString attributes;
    // Each match stores in position the offset after its </section>, so the next search starts
    // there. The loop ends at the first section that is not found whole.
    while (const auto body = element(html, QStringLiteral("section"), position, &position, &attributes)) {
        if (auto topic = topicFrom(attributes, *body))
            help.m_topics << *topic;
    }
    help.buildIndex();
    return help;
}

// A linear search; where ids repeat, the first topic with that id wins.
const HelpTopic* HelpFile::topic(const QString& id) const {
    const auto found = std::find_if(m_topics.cbegin(), m_topics.cend(),
                                    [&id](const HelpTopic& topic) { return topic.id == id; });
    return found == m_topics.cend() ? nullptr : &*found;
}

// Where several topics share a context number, the first in file order wins.
const HelpTopic* HelpFile::topicForContext(quint32 context) const {
    const auto found = std::find_if(m_topics.cbegin(), m_topics.cend(),
                                    [context](const HelpTopic& topic) { return topic.context == context; });
    return found == m_topics.cend() ? nullptr : &*found;
}

// One pass over the keywords, one sort, and one more pass to name the topic where a
// keyword leads to more than one: linear in the number of keywords, bar the sort.
void HelpFile::buildIndex() {
    QHash<QString, QStringList> topicsByKeyword;
    QList<QString> titles; // of each entry's topic
    for (const HelpTopic& topic : std::as_const(m_topics)) {
        for (const QString& keyword : topic.keywords) {
            // Keywords are grouped case-folded, so "Logo" and "logo" lead to one list, and a topic
            // id is listed there only once even when the topic repeats the keyword.
            QStringList& topics = topicsByKeyword[keyword.toCaseFolded()];
            if (!topics.contains(topic.id))
                topics << topic.id;
            // Each entry's text starts as the keyword. titles runs parallel to m_index, position
            // for position, which is why the sort below orders positions and not the entries
            // themselves.
            m_index.append({keyword, topic.id, keyword});
            titles << topic.title;
        }
    }
    QList<qsizetype> order(m_index.size());
    std::iota(order.begin(), order.end(), 0);
    // Entries are ordered by keyword without regard to case, then by topic title. stable_sort
    // keeps file order for pairs that are equal on both.
    std::stable_sort(order.begin(), order.end(), [this, &titles](qsizetype a, qsizetype b) {
        const int byKeyword = m_index.at(a).keyword.compare(m_index.at(b).keyword, Qt::CaseInsensitive);
        return byKeyword != 0 ? byKeyword < 0 : titles.at(a) < titles.at(b);
    });
    QList<HelpIndexEntry> sorted;
    sorted.reserve(m_index.size());
    for (const qsizetype i : order) {
        HelpIndexEntry entry = m_index.at(i);
        // A keyword that leads to two or more topics shows as "keyword (Title)", so that its lines
        // can be told apart.
        if (topicsByKeyword.value(entry.keyword.toCaseFolded()).size() > 1)
            entry.text = entry.keyword + QStringLiteral(" (") + titles.at(i) + u')';
        sorted << entry;
    }
    m_index = sorted;
    m_topicsByKeyword = topicsByKeyword;
}

int HelpFile::indexRowFor(const QString& typed) const {
    if (m_index.isEmpty())
        return -1;
    // lower_bound relies on m_index being sorted by keyword without regard to case, as buildIndex
    // leaves it. A typed text past every keyword gives the last row, so -1 comes only from an
    // empty index.
    const auto first = std::lower_bound(m_index.cbegin(), m_index.cend(), typed.simplified(),
                                        [](const HelpIndexEntry& entry, const QString& text) {
                                            return entry.keyword.compare(text, Qt::CaseInsensitive) < 0;
                                        });
    return static_cast<int>(std::min(first - m_index.cbegin(), m_index.size() - 1));
}

QStringList HelpFile::topicsForKeyword(const QString& keyword) const {
    // An unknown keyword gives an empty list.
    QStringList ids = m_topicsByKeyword.value(keyword.simplified().toCaseFolded());
    // In index order, as the index lists them.
    std::sort(ids.begin(), ids.end(),
              [this](const QString& a, const QString& b) { return topic(a)->title < topic(b)->title; });
    return ids;
}

QString HelpFile::page(const HelpTopic& topic) const {
    // Every page carries the style taken from the file's <style> element, and the topic body is
    // passed through HtmlBounds::bounded.
    return QStringLiteral("<html><head><style>") + m_style + QStringLiteral("</style></head><body>") +
           HtmlBounds::bounded(topic.body) + QStringLiteral("</body></html>");
}
