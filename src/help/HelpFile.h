#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct HelpTopic {
    QString id;
    QString title;
    std::optional<quint32> context;
    QStringList keywords;
    // The topic's HTML, without its section tags.
    QString body;
};

struct HelpIndexEntry {
    QString keyword;
    QString topicId;
    // As listed: the keyword, followed by the topic's title when the keyword leads to
    // more than one topic.
    QString text;
};

// A help file: one HTML document whose topics are its <section> elements. A topic
// has an id (the target of "#id" links), may have a context number
// (data-context="1" is the contents) and keywords for the index
// (data-keywords="first; second"); its title is its first <h1>. The document's
// <title> names the help, and its <style> applies to every topic. Pictures are
// found relative to the file's folder. Any web browser shows the file as one page.
class HelpFile {
public:
    // Nothing when the file cannot be read or holds no topic.
    static std::optional<HelpFile> load(const QString& hostPath);
    static HelpFile parse(const QString& text, const QString& folder = QString());

    QString title() const { return m_title; }
    QString folder() const { return m_folder; }
    const QList<HelpTopic>& topics() const { return m_topics; }
    const HelpTopic* topic(const QString& id) const;
    const HelpTopic* topicForContext(quint32 context) const;

    // Every keyword with its topic, in alphabetical order, letter case ignored.
    const QList<HelpIndexEntry>& index() const { return m_index; }
    // The index row that typing selects: the first keyword that starts with the
    // text, else the first that would follow it; -1 for an empty index.
    int indexRowFor(const QString& typed) const;
    // The topics whose keywords include this one, letter case ignored.
    QStringList topicsForKeyword(const QString& keyword) const;

    // A topic as one page for the viewer, with the file's style.
    QString page(const HelpTopic& topic) const;

private:
    void buildIndex();

    QString m_title;
    QString m_style;
    QString m_folder;
    QList<HelpTopic> m_topics;
    QList<HelpIndexEntry> m_index;
    // Case-folded keyword to its topics.
    QHash<QString, QStringList> m_topicsByKeyword;
};
