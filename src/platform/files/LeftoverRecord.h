#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The program's own record of one temporary file it makes on a drive: a small file
// in its data folder ("temporary/"), written before the temporary file can be left
// behind and removed once that file has taken its place or is gone. A temporary
// file that a crash left behind is removed later only where its record proves it
// the program's own; a file of the user's that merely bears such a name has none.
// A record that cannot be read proves nothing, and one that cannot be written
// leaves the file it would have vouched for to stay, if it is ever left behind.
class LeftoverRecord {
public:
    using Fields = QMap<QString, QString>;

    // Writes a new record; isKept() says whether that worked.
    static LeftoverRecord add(const Fields& fields);
    // The records whose fields include all of `match`.
    static QList<LeftoverRecord> find(const Fields& match);

    // No record.
    LeftoverRecord() = default;

    bool isKept() const { return !m_path.isEmpty(); }
    const Fields& fields() const { return m_fields; }
    QString field(const QString& key) const { return m_fields.value(key); }
    // Adds or changes fields; the record is replaced whole, never left half written.
    bool update(const Fields& changes);
    void remove();

private:
    LeftoverRecord(QString path, Fields fields) : m_path(std::move(path)), m_fields(std::move(fields)) {}

    QString m_path;
    Fields m_fields;
};
