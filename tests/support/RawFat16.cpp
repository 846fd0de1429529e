/*
 * Edits the folder entries of a FAT16 volume inside an image file through one QFile opened
 * read-write. The constructor finds the volume and reads its layout from the boot sector, and
 * every public edit first returns any error found there. A folder is looked up in the root, and
 * its cluster chain is followed through an in-memory copy of the FAT. Its entries are read as one
 * byte array, changed, and written back to the same places. The root itself is a fixed region
 * rather than a chain.
 */
#include "RawFat16.h"

#include "platform/drives/image/DiskImage.h"

#include <QtEndian>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype EntrySize = 32;
constexpr quint16 EndOfChain = 0xFFFF;
constexpr char ArchiveAttribute = 0x20;
constexpr char FolderAttribute = 0x10;
constexpr quint16 SomeDate = (45 << 9) | (6 << 5) | 15; // 2025-06-15

quint16 word(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

void setWord(QByteArray& bytes, qsizetype at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray shortName(const QString& folder) {
    return folder.toUpper().toLatin1().leftJustified(11, ' ');
}

} // namespace

RawFat16::RawFat16(const QString& imagePath) : m_image(imagePath) {
    // The volume offset is found on a separate read-only descriptor, which is closed before the
    // QFile is opened for writing.
    const int fd = ::open(QFile::encodeName(imagePath).constData(), O_RDONLY | O_CLOEXEC);
    const auto offset = fd >= 0 ? DiskImage::fatVolumeOffset(fd) : std::nullopt;
    if (fd >= 0)
        ::close(fd);
    if (!offset || !m_image.open(QIODevice::ReadWrite))
        m_error = QStringLiteral("no FAT volume in ") + imagePath;
    else
        m_error = readLayout(*offset);
}

QString RawFat16::readLayout(qint64 volumeOffset) {
    m_image.seek(volumeOffset);
    const QByteArray boot = m_image.read(512);
    if (boot.size() != 512 || word(boot, 22) == 0)
        return QStringLiteral("not a FAT12/16 volume");
    const qint64 sectorBytes = word(boot, 11);
    // The 16-bit total sector count is zero when the volume is too large for it; the 32-bit count
    // at byte 32 is used then.
    const qint64 totalSectors =
        word(boot, 19) ? word(boot, 19) : qFromLittleEndian<quint32>(boot.constData() + 32);
    m_layout.fat = volumeOffset + word(boot, 14) * sectorBytes;
    m_layout.fatBytes = word(boot, 22) * sectorBytes;
    m_layout.fats = quint8(boot[16]);
    m_layout.root = m_layout.fat + m_layout.fats * m_layout.fatBytes;
    // The root's entry count is rounded up to whole sectors: 20 entries of 32 bytes with 512-byte
    // sectors give 640 bytes, stored as 1024.
    m_layout.rootBytes = (word(boot, 17) * EntrySize + sectorBytes - 1) / sectorBytes * sectorBytes;
    m_layout.data = m_layout.root + m_layout.rootBytes;
    m_layout.clusterBytes = quint8(boot[13]) * sectorBytes;
    m_layout.clusters =
        quint32((volumeOffset + totalSectors * sectorBytes - m_layout.data) / m_layout.clusterBytes);
    // Under the FAT rules the cluster count alone decides between FAT12, FAT16 and FAT32, and only
    // FAT16 has the 2-byte entries that word() reads.
    if (m_layout.clusters < 4085 || m_layout.clusters >= 65525)
        return QStringLiteral("not a FAT16 volume");
    return {};
}

QByteArray RawFat16::readFat() {
    m_image.seek(m_layout.fat);
    return m_image.read(m_layout.fatBytes);
}

QString RawFat16::writeFat(const QByteArray& fat) {
    for (int n = 0; n < m_layout.fats; ++n) {
        if (!m_image.seek(m_layout.fat + n * m_layout.fatBytes) || m_image.write(fat) != fat.size())
            return QStringLiteral("cannot write the FAT");
    }
    return m_image.flush() ? QString() : QStringLiteral("cannot write the FAT");
}

qsizetype RawFat16::indexOf(const QByteArray& entries, const QByteArray& name11) {
    for (qsizetype at = 0; at + EntrySize <= entries.size(); at += EntrySize) {
        if (entries[at] == 0)
            break;
        // An attribute of 0x0F marks a long-name piece, whose first 11 bytes could equal the name
        // by chance. The result is an entry number, not a byte offset.
        if (entries.mid(at, 11) == name11 && entries[at + 11] != 0x0F)
            return at / EntrySize;
    }
    return -1;
}

// The clusters of a folder of the root; an empty chain stands for the root itself.
QString RawFat16::chainOf(const QString& folder, const QByteArray& fat, QList<quint16>& chain) {
    chain.clear();
    if (folder.isEmpty())
        return {};
    m_image.seek(m_layout.root);
    const QByteArray root = m_image.read(m_layout.rootBytes);
    const qsizetype index = indexOf(root, shortName(folder));
    // Only the root's entries are searched, and a match that is not a folder fails like no match.
    if (index < 0 || !(root[index * EntrySize + 11] & FolderAttribute))
        return QStringLiteral("no folder ") + folder;
    // The start cluster is at byte 26 of the entry. Cluster n's successor is the FAT word at byte
    // 2n, and a value below 2 or from 0xFFF8 up ends the chain.
    for (quint16 cluster = word(root, index * EntrySize + 26); cluster >= 2 && cluster < 0xFFF8;
         cluster = word(fat, 2 * cluster))
        chain.append(cluster);
    return {};
}

QByteArray RawFat16::readChain(const QList<quint16>& chain) {
    if (chain.isEmpty()) {
        m_image.seek(m_layout.root);
        return m_image.read(m_layout.rootBytes);
    }
    QByteArray bytes;
    for (const quint16 cluster : chain) {
        // Data clusters are numbered from 2, so cluster 5 starts three clusters into the data
        // region.
        m_image.seek(m_layout.data + (cluster - 2) * m_layout.clusterBytes);
        bytes += m_image.read(m_layout.clusterBytes);
    }
    return bytes;
}

QString RawFat16::writeChain(const QList<quint16>& chain, const QByteArray& bytes) {
    // The bytes go back in the same slices readChain took: one root-sized slice, or one cluster
    // per chain entry. An array shorter than that makes a write come up short and fail.
    const qint64 step = chain.isEmpty() ? m_layout.rootBytes : m_layout.clusterBytes;
    const qsizetype parts = chain.isEmpty() ? 1 : chain.size();
    for (qsizetype n = 0; n < parts; ++n) {
        const qint64 at =
            chain.isEmpty() ? m_layout.root : m_layout.data + (chain[n] - 2) * m_layout.clusterBytes;
        if (!m_image.seek(at) || m_image.write(bytes.mid(n * step, step)) != step)
            return QStringLiteral("cannot write the folder");
    }
    return m_image.flush() ? QString() : QStringLiteral("cannot write the folder");
}

// Links `more` free clusters to the end of the chain.
QString RawFat16::allocate(QByteArray& fat, QList<quint16>& chain, int more) {
    // First fit from cluster 2: each free (zero) entry is marked end of chain, and the old last
    // cluster is pointed at it. With chain [7], clusters 8 and 9 free, and more = 2, the result is
    // 7→8→9 with 9 ending. Only the in-memory FAT changes; the caller writes it.
    for (quint32 cluster = 2; more > 0 && cluster < m_layout.clusters + 2; ++cluster) {
        if (word(fat, 2 * cluster) != 0)
            continue;
        setWord(fat, 2 * cluster, EndOfChain);
        if (!chain.isEmpty())
            setWord(fat, 2 * chain.last(), quint16(cluster));
        chain.append(quint16(cluster));
        --more;
    }
    return more > 0 ? QStringLiteral("the volume is full") : QString();
}

QString RawFat16::editFolder(const QString& folder, const std::function<void(QByteArray&)>& edit) {
    if (!m_error.isEmpty())
        return m_error;
    QList<quint16> chain;
    if (QString failed = chainOf(folder, readFat(), chain); !failed.isEmpty())
        return failed;
    QByteArray entries = readChain(chain);
    // edit should keep the byte count, since writeChain writes back exactly the chain's size.
    edit(entries);
    return writeChain(chain, entries);
}

QString RawFat16::appendEmptyFiles(const QString& folder, int count,
                                   const std::function<QByteArray(int)>& name) {
    if (!m_error.isEmpty())
        return m_error;
    QByteArray fat = readFat();
    QList<quint16> chain;
    if (QString failed = chainOf(folder, fat, chain); !failed.isEmpty())
        return failed;
    if (chain.isEmpty())
        return QStringLiteral("the root cannot grow");
    QByteArray entries = readChain(chain);
    qsizetype end = 0;
    while (end < entries.size() && entries[end] != 0)
        end += EntrySize;
    // With 2048-byte clusters, a one-cluster folder holding 62 entries and count 5: end is 1984,
    // needed is 1984+160−2048 = 96, so one more cluster is linked.
    const qsizetype needed = end + count * EntrySize - entries.size();
    const int more = needed > 0 ? int((needed + m_layout.clusterBytes - 1) / m_layout.clusterBytes) : 0;
    if (QString failed = allocate(fat, chain, more); !failed.isEmpty())
        return failed;
    // New clusters join as zeros, so the space after the new entries in them reads as the end of
    // the folder.
    entries.append(QByteArray(more * m_layout.clusterBytes, '\0'));
    for (int n = 0; n < count; ++n, end += EntrySize) {
        QByteArray entry(EntrySize, '\0');
        // Start cluster and size stay zero, so each file is empty; the three date words all get
        // the same fixed date.
        entry.replace(0, 11, name(n));
        entry[11] = ArchiveAttribute;
        setWord(entry, 16, SomeDate);
        setWord(entry, 18, SomeDate);
        setWord(entry, 24, SomeDate);
        entries.replace(end, EntrySize, entry);
    }
    // The FAT is written before the folder whose entries lie in its newly linked clusters.
    if (QString failed = writeFat(fat); !failed.isEmpty())
        return failed;
    return writeChain(chain, entries);
}
