#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

// Direct access to the folders of the FAT16 volume of a test image, for layouts that
// mtools cannot make, or not in reasonable time: tens of thousands of entries in
// one folder, a long name that is another entry's short name, entries that share
// their clusters. Each function returns an empty text on success, else what failed.
class RawFat16 {
public:
    explicit RawFat16(const QString& imagePath);

    // Why the volume cannot be used; empty when it can.
    const QString& error() const { return m_error; }
    // Lets `edit` change a folder's entries in place (32 bytes each): the root for an
    // empty folder, else a folder of the root by its 8.3 name ("WINDOWS").
    QString editFolder(const QString& folder, const std::function<void(QByteArray&)>& edit);
    // Appends `count` empty files (no clusters) to a folder of the root, after its
    // last entry, with the 11-byte short names `name` gives ("F0000001TXT").
    QString appendEmptyFiles(const QString& folder, int count, const std::function<QByteArray(int)>& name);

    // The 32-byte entry of a short name in folder bytes; -1 where there is none.
    static qsizetype indexOf(const QByteArray& entries, const QByteArray& name11);

private:
    struct Layout {
        qint64 fat = 0;
        qint64 fatBytes = 0;
        int fats = 0;
        qint64 root = 0;
        qint64 rootBytes = 0;
        qint64 data = 0;
        qint64 clusterBytes = 0;
        quint32 clusters = 0;
    };

    QString readLayout(qint64 volumeOffset);
    QByteArray readFat();
    QString writeFat(const QByteArray& fat);
    QString chainOf(const QString& folder, const QByteArray& fat, QList<quint16>& chain);
    QByteArray readChain(const QList<quint16>& chain);
    QString writeChain(const QList<quint16>& chain, const QByteArray& bytes);
    QString allocate(QByteArray& fat, QList<quint16>& chain, int more);

    QFile m_image;
    Layout m_layout;
    QString m_error;
};
