#include "platform/drives/image/ImageSession.h"

#include "platform/drives/DriveOperation.h"
#include "platform/drives/image/DiskImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString keyOf(const QStringList& names) {
    return names.join(u'/').toCaseFolded();
}

// How often mcopy -v said it copied each file: "Copying ::/WINDOWS/LOGOW.SYS", the
// name as it was given, once for each entry of that name. Nothing where it said
// anything else than that and that a name was not found ("mcopy: File "::/X" not
// found", after the program's name as it was started): a copy may then be cut.
std::optional<QHash<QString, int>> copiesIn(const QByteArray& verboseOutput) {
    QHash<QString, int> copies;
    const QByteArray copying = "Copying ";
    for (const QByteArray& line : verboseOutput.split('\n')) {
        if (line.startsWith(copying))
            ++copies[QString::fromUtf8(line.mid(copying.size()))];
        else if (!line.isEmpty() && !(line.contains("mcopy: File \"") && line.endsWith("\" not found")))
            return std::nullopt;
    }
    return copies;
}

} // namespace

bool ImageSession::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<ImageSession::Stamp> ImageSession::stampOf(int fd) {
    struct stat file {};
    if (fstat(fd, &file) != 0)
        return std::nullopt;
    return Stamp{file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
}

std::shared_ptr<ImageSession> ImageSession::forImage(const QString& image) {
    if (DriveOperation* operation = DriveOperation::current())
        return operation->imageSession(image);
    return std::make_shared<ImageSession>(image);
}

ImageSession::ImageSession(QString image) : m_image(std::move(image)) {}

ImageSession::~ImageSession() {
    if (m_readFd >= 0)
        close(m_readFd);
}

std::optional<QString> ImageSession::open() {
    if (m_opened)
        return m_openProblem;
    m_opened = true;
    const DiskImage::OpenFile opened = DiskImage::open(m_image, O_RDONLY);
    if (opened.fd < 0) {
        m_openProblem = QStringLiteral("cannot be opened: ") + opened.result.reason();
        return m_openProblem;
    }
    m_readFd = opened.fd;
    m_openedAs = stampOf(m_readFd);
    m_openProblem = findVolume();
    return m_openProblem;
}

// What was learnt from the image opened for reading holds for the claimed one only
// where it is the same file, unchanged since.
std::optional<QString> ImageSession::claim() {
    if (!m_claimTried) {
        m_claimTried = true;
        ImageClaim claim = ImageClaim::take(m_image);
        if (!claim.result()) {
            m_claimProblem = claim.result().reason();
            return m_claimProblem;
        }
        const auto claimedAs = stampOf(claim.fd());
        const bool unchanged = m_readFd >= 0 && claimedAs && m_openedAs && *claimedAs == *m_openedAs;
        m_claim.emplace(std::move(claim));
        if (m_readFd >= 0)
            close(m_readFd);
        m_readFd = -1;
        if (!unchanged) {
            forget();
            m_opened = true;
            m_openProblem = findVolume();
        }
    }
    return m_claimProblem ? m_claimProblem : m_openProblem;
}

std::optional<QString> ImageSession::findVolume() {
    const auto offset = DiskImage::fatVolumeOffset(fd());
    if (!offset)
        return QStringLiteral("is not a FAT volume, nor a disk with a FAT partition");
    m_offset = *offset;
    return std::nullopt;
}

int ImageSession::fd() const {
    return m_claim ? m_claim->fd() : m_readFd;
}

FileResult ImageSession::sync() const {
    return m_claim ? m_claim->sync() : FileResult::success();
}

const ImageSession::Folder* ImageSession::folder(const QStringList& names) const {
    const auto found = m_folders.constFind(keyOf(names));
    return found == m_folders.cend() ? nullptr : &*found;
}

const ImageSession::Folder& ImageSession::keep(const QStringList& names, Folder folder) {
    return *m_folders.insert(keyOf(names), std::move(folder));
}

void ImageSession::forget() {
    m_folders.clear();
    m_readAhead.clear();
}

void ImageSession::readAhead(const QList<QStringList>& files, qint64 maxBytes) {
    if (open())
        return;
    // mcopy names each copy by the last name it was given: one file per host name.
    QSet<QString> hostNames;
    QList<QStringList> copied;
    QStringList paths;
    for (const QStringList& file : files) {
        if (file.isEmpty() || m_readAhead.contains(keyOf(file)) ||
            hostNames.contains(file.last().toCaseFolded()))
            continue;
        hostNames.insert(file.last().toCaseFolded());
        copied.append(file);
        paths.append(Mtools::path(file));
    }
    const QTemporaryDir into(QDir::tempPath() + QStringLiteral("/vanu-logo-manager-read-XXXXXX"));
    if (paths.isEmpty() || !into.isValid())
        return;
    const Mtools::Result result = mtools().copyOut(paths, into.path(), maxBytes);
    if (result.outcome != Mtools::Outcome::Done && result.outcome != Mtools::Outcome::Failed)
        return;
    const auto copies = copiesIn(result.output);
    if (!copies)
        return;
    for (const QStringList& file : copied) {
        const QFileInfo copy(into.filePath(file.last()));
        if (copies->value(QStringLiteral("::/") + file.join(u'/')) != 1 || !copy.isFile() ||
            copy.isSymLink() || copy.size() > maxBytes)
            continue;
        QFile contents(copy.filePath());
        if (contents.open(QIODevice::ReadOnly))
            m_readAhead.insert(keyOf(file), contents.readAll());
    }
}

const QByteArray* ImageSession::readAheadContents(const QStringList& file) const {
    const auto found = m_readAhead.constFind(keyOf(file));
    return found == m_readAhead.cend() ? nullptr : &*found;
}
