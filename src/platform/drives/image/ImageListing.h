#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <unordered_map>

// The entries of one folder of a FAT volume, in directory order, as "mattrib -X"
// lists them, with an index by name (without regard to case, as FAT matches names),
// so that each look-up and each change takes the same time however large the folder.
class ImageListing {
public:
    struct Entry {
        QString name; // the long name where there is one
        quint32 attributes = 0;

        bool isFolder() const;
    };

    ImageListing() = default;
    // "mattrib -X" shows one entry a line: its attribute letters, a blank, its path.
    static ImageListing parse(const QByteArray& mattribOutput);

    const QList<Entry>& entries() const { return m_entries; }
    // The entry of that name (the first where there are more).
    const Entry* entry(const QString& name) const;
    // How many entries have that name: more than one only on a volume that other
    // tools made (a long name that is another entry's short name).
    qsizetype countOf(const QString& name) const;

    // What a change of the program's own left: a file of that name, in the place of
    // the one of that name or after the others; or no file of that name.
    void set(const Entry& entry);
    void remove(const QString& name);

private:
    struct FoldedHash {
        size_t operator()(const QString& name) const noexcept;
    };
    struct FoldedEqual {
        bool operator()(const QString& a, const QString& b) const noexcept;
    };
    struct Place {
        qsizetype index = 0; // of the first entry of the name
        qsizetype count = 0;
    };

    void add(const Entry& entry);

    QList<Entry> m_entries;
    std::unordered_map<QString, Place, FoldedHash, FoldedEqual> m_index;
};
