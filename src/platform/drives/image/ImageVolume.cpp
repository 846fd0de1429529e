#include "platform/drives/image/ImageVolume.h"

#include "platform/drives/image/DiskImage.h"
#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// mattrib's letter for each attribute.
constexpr std::pair<char, quint32> AttributeLetters[] = {{'R', FileAttributes::ReadOnly},
                                                         {'H', FileAttributes::Hidden},
                                                         {'S', FileAttributes::System},
                                                         {'D', FileAttributes::Directory},
                                                         {'A', FileAttributes::Archive}};

quint32 attributesOf(const QByteArray& letters) {
    quint32 attributes = 0;
    for (const auto& [letter, attribute] : AttributeLetters) {
        if (letters.contains(letter))
            attributes |= attribute;
    }
    return attributes;
}

// Names are told apart without regard to case, as FAT does.
QString folded(const QString& name) {
    return name.toCaseFolded();
}

// "mattrib -X" shows one entry a line: its attribute letters, a blank, its path.
QList<ImageVolume::Entry> parseListing(const QByteArray& output) {
    QList<ImageVolume::Entry> entries;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(blank + 1));
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral(".."))
            entries.append({name, attributesOf(line.left(blank))});
    }
    return entries;
}

} // namespace

bool ImageVolume::Entry::isFolder() const {
    return attributes & FileAttributes::Directory;
}

ImageVolume::ImageVolume(QChar drive, const QString& image, Use use, const QStringList& folder)
    : m_drive(drive), m_image(image), m_folder(folder) {
    if (use == Use::Change) {
        m_claim.emplace(ImageClaim::take(image));
        if (!m_claim->result()) {
            m_result = problem(m_claim->result().reason());
            return;
        }
    } else {
        const DiskImage::OpenFile opened = DiskImage::open(image, O_RDONLY);
        m_readFd = opened.fd;
        if (m_readFd < 0) {
            m_result = problem(QStringLiteral("cannot be opened: ") + opened.result.reason());
            return;
        }
    }
    m_offset = DiskImage::fatVolumeOffset(fd());
    if (!m_offset) {
        m_result = problem(QStringLiteral("is not a FAT volume, nor a disk with a FAT partition"));
        return;
    }
    listFolder();
}

ImageVolume::~ImageVolume() {
    if (m_readFd >= 0)
        close(m_readFd);
}

void ImageVolume::listFolder() {
    const Mtools::Result listed =
        mtools().run(QStringLiteral("mattrib"), {QStringLiteral("-X")}, {everyEntry()});
    m_entries.clear();
    m_index.clear();
    if (listed.ok()) {
        m_entries = parseListing(listed.output);
        m_index.reserve(m_entries.size());
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(folded(m_entries[i].name), i);
    } else if (listed.notFound()) {
        // A folder always lists "." and ".."; only the root can have nothing to list.
        m_folderMissing = !m_folder.isEmpty();
        if (m_folderMissing)
            m_result = FileResult::fromErrno(ENOENT);
    } else {
        m_result = problem(QStringLiteral("cannot be read: ") + listed.reason());
    }
}

FileResult ImageVolume::relist() {
    listFolder();
    return m_result;
}

const ImageVolume::Entry* ImageVolume::entry(const QString& name) const {
    const auto found = m_index.constFind(folded(name));
    return found == m_index.cend() ? nullptr : &m_entries[*found];
}

bool ImageVolume::hasName(const QString& name) const {
    return m_index.contains(folded(name));
}

int ImageVolume::countOf(const QString& name) const {
    return int(m_index.count(folded(name)));
}

std::optional<FileResult> ImageVolume::ambiguity(const QString& name) const {
    if (countOf(name) <= 1)
        return std::nullopt;
    return problem(QStringLiteral("holds more than one entry named ") + name +
                   QStringLiteral(" (a long name of one file and the short name of another): every "
                                  "command would act on both, so none is run; check the volume with "
                                  "ScanDisk"));
}

int ImageVolume::fd() const {
    return m_claim ? m_claim->fd() : m_readFd;
}

Mtools ImageVolume::mtools() const {
    return Mtools(fd(), m_offset.value_or(0));
}

QString ImageVolume::path(const QString& name) const {
    return Mtools::path(m_folder + QStringList{name});
}

QString ImageVolume::everyEntry() const {
    return m_folder.isEmpty() ? QStringLiteral("::/*") : Mtools::path(m_folder) + QStringLiteral("/*");
}

QString ImageVolume::identity() const {
    struct stat image {};
    if (fstat(fd(), &image) != 0)
        return {};
    return QString::number(quint64(image.st_dev)) + u':' + QString::number(quint64(image.st_ino));
}

Mtools::Result ImageVolume::rename(const QString& from, const QString& to) const {
    return mtools().run(QStringLiteral("mren"), {QStringLiteral("-D"), QStringLiteral("s")}, {path(from), to},
                        Mtools::Step::Writes);
}

Mtools::Result ImageVolume::remove(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names)
        paths.append(path(name));
    return mtools().run(QStringLiteral("mdel"), {}, paths, Mtools::Step::Writes);
}

FileResult ImageVolume::problem(const QString& what) const {
    return FileResult::failure(QStringLiteral("Drive ") + m_drive.toUpper() +
                               QStringLiteral(": (disk image ") + m_image + QStringLiteral(") ") + what);
}

FileResult ImageVolume::failedChange(const Mtools::Result& step) const {
    return problem(step.diskFull() ? QStringLiteral("is full")
                                   : QStringLiteral("cannot be written: ") + step.reason());
}

FileResult ImageVolume::sync() const {
    return m_claim ? m_claim->sync() : FileResult::success();
}
