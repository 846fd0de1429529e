/*
 * Holds what one operation has learnt of one disk image: the image opened read-only once, the
 * volume's offset, folder listings and files read ahead, all keyed by case-folded path. readAhead
 * and listAhead start an mtools call and leave it pending; settle takes in its output before any
 * look-up, keep, forget or claim, so the caches are always up to date when read. Once claim
 * succeeds, fd() gives the claim's descriptor and the read descriptor is closed. What was cached
 * survives the claim only where the claimed file's stamp equals the one taken at open.
 */
#include "platform/drives/image/ImageSession.h"

#include "platform/drives/DriveOperation.h"
#include "platform/drives/image/DiskImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How often mcopy -v said it copied each file: "Copying ::/WINDOWS/LOGOW.SYS", the
// name as it was given, once for each entry of that name. Nothing where it said
// anything else than that and that a name was not found ("mcopy: File "::/X" not
// found", after the program's name as it was started): a copy may then be cut.
std::optional<QHash<QString, int>> copiesIn(const QByteArray& verboseOutput) {
    // A count per path, so that takeReadAhead can tell "copied once" from "not copied" (no line)
    // and "two entries of that name copied over each other" (two lines).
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

// "mattrib -X ::/* ::/WINDOWS/*" shows each entry as "A ::/WINDOWS/LOGOW.SYS", the
// folders in the order given: the lines of each folder, by the folder's path as it
// was given, case-folded; nothing where a line belongs to none of them.
std::optional<QHash<QString, QByteArray>> linesByFolder(const QByteArray& output,
                                                        const QHash<QString, QByteArray>& folders) {
    // Starts from every wanted folder with no lines, so a folder that matched nothing is still in
    // the result, with empty lines, and takeListing can mark it missing.
    QHash<QString, QByteArray> lines = folders;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype path = line.indexOf("::/");
        if (line.isEmpty())
            continue;
        if (path < 0)
            return std::nullopt;
        const QByteArray names = line.mid(path + 3);
        // "A ::/WINDOWS/LOGOW.SYS" gives "WINDOWS"; a root entry "A ::/IO.SYS" has no '/', so max
        // with 0 gives "", the root's key.
        const QString folder = QString::fromUtf8(names.left(std::max<qsizetype>(names.lastIndexOf('/'), 0)));
        const auto found = lines.find(folder.toCaseFolded());
        if (found == lines.end())
            return std::nullopt;
        *found += line + '\n';
    }
    return lines;
}

// Whether mattrib said nothing but that some of the patterns matched nothing:
// "mattrib: File "::/WINDOWS/*" not found", after the program's name as it was started.
bool onlyNotFound(QString message, const QStringList& patterns) {
    for (const QString& pattern : patterns)
        message.remove(QStringLiteral("File \"") + pattern + QStringLiteral("\" not found"));
    const QStringList rest = message.split(u' ', Qt::SkipEmptyParts);
    return !rest.isEmpty() && std::all_of(rest.cbegin(), rest.cend(), [](const QString& word) {
        return word.endsWith(QStringLiteral("mattrib:"));
    });
}

} // namespace

// {"Windows", "System"} gives "windows/system"; the root, with no names, gives "".
QString ImageSession::keyOf(const QStringList& names) {
    return names.join(u'/').toCaseFolded();
}

// The change time is compared too, so a write, a change of metadata or a file put in the image's
// place (another inode) all count as a change.
bool ImageSession::Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

// Where fstat fails there is no stamp, and claim then treats the image as changed.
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

// m_opened is set before the try, so a failure is remembered and each later call returns the same
// problem without opening again.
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
    // The pending steps read through the read descriptor, so they are taken in before it is closed
    // below, and before a forget that must also drop what they found.
    settle();
    if (!m_claimTried) {
        m_claimTried = true;
        ImageClaim claim = ImageClaim::take(m_image);
        if (!claim.result()) {
            m_claimProblem = claim.result().reason();
            return m_claimProblem;
        }
        const auto claimedAs = stampOf(claim.fd());
        // Unchanged needs a read descriptor and both stamps equal: where open was never called, or
        // either fstat failed, the cache is dropped and the volume found anew.
        const bool unchanged = m_readFd >= 0 && claimedAs && m_openedAs && *claimedAs == *m_openedAs;
        m_claim.emplace(std::move(claim));
        if (m_readFd >= 0)
            close(m_readFd);
        m_readFd = -1;
        if (!unchanged) {
            forget();
            // Marks the image opened, so a later open() returns the problem found on the claimed
            // descriptor instead of opening the image again.
            m_opened = true;
            m_openProblem = findVolume();
        }
    }
    // A failed claim is reported first; otherwise a volume problem, which after a changed image
    // comes from the claimed descriptor.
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

// The pointer points into m_folders and holds only until the next call that changes it: keep,
// forget, or a listing taken in by settle.
const ImageSession::Folder* ImageSession::folder(const QStringList& names) {
    settle();
    const auto found = m_folders.constFind(keyOf(names));
    return found == m_folders.cend() ? nullptr : &*found;
}

// Replaces any listing already kept under the same case-folded key.
const ImageSession::Folder& ImageSession::keep(const QStringList& names, Folder folder) {
    settle();
    return *m_folders.insert(keyOf(names), std::move(folder));
}

// Settles first, so a pending step cannot refill the caches after they were cleared.
void ImageSession::forget() {
    settle();
    m_folders.clear();
    m_readAhead.clear();
}

void ImageSession::forgetReadAhead(const QStringList& file) {
    settle();
    m_readAhead.remove(keyOf(file));
}

// Only one read ahead is pending at a time: a pending one is taken in before the next starts.
void ImageSession::readAhead(const QList<QStringList>& files, qint64 maxBytes) {
    settleRead();
    if (open())
        return;
    // mcopy names each copy by the last name it was given: one file per host name.
    QSet<QString> hostNames;
    QList<QStringList> copied;
    QStringList paths;
    // Skips files already read and any whose last name, case-folded, another file of this batch
    // already has: "WINDOWS/LOGOW.SYS" and "LOGOW.SYS" would both land as LOGOW.SYS in the one
    // folder.
    for (const QStringList& file : files) {
        if (file.isEmpty() || m_readAhead.contains(keyOf(file)) ||
            hostNames.contains(file.last().toCaseFolded()))
            continue;
        hostNames.insert(file.last().toCaseFolded());
        copied.append(file);
        paths.append(Mtools::path(file));
    }
    auto into =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vanu-logo-manager-read-XXXXXX"));
    // With nothing to copy, or no temporary folder, no step is left pending.
    if (paths.isEmpty() || !into->isValid())
        return;
    Mtools::Started step = mtools().startCopyOut(paths, into->path(), maxBytes);
    m_pendingRead = PendingRead{std::move(step), std::move(into), copied, maxBytes};
}

void ImageSession::takeReadAhead(PendingRead& pending) {
    // finish waits for mcopy. Failed is looked at too: a name not found makes mcopy fail while the
    // others are still copied.
    const Mtools::Result result = pending.step.finish();
    if (result.outcome != Mtools::Outcome::Done && result.outcome != Mtools::Outcome::Failed)
        return;
    const auto copies = copiesIn(result.output);
    if (!copies)
        return;
    for (const QStringList& file : std::as_const(pending.copied)) {
        const QFileInfo copy(pending.into->filePath(file.last()));
        // Kept only where mcopy said exactly once that it copied this path, and the copy is a
        // regular file no larger than maxBytes.
        if (copies->value(QStringLiteral("::/") + file.join(u'/')) != 1 || !copy.isFile() ||
            copy.isSymLink() || copy.size() > pending.maxBytes)
            continue;
        QFile contents(copy.filePath());
        if (contents.open(QIODevice::ReadOnly))
            m_readAhead.insert(keyOf(file), contents.readAll());
    }
}

void ImageSession::listAhead(const QList<QStringList>& folders) {
    settleList();
    if (open())
        return;
    PendingList pending;
    for (const QStringList& folder : folders) {
        // Skips folders already listed and a folder named twice in the same batch.
        if (m_folders.contains(keyOf(folder)) || pending.wanted.contains(keyOf(folder)))
            continue;
        pending.wanted.insert(keyOf(folder), {});
        pending.namesOf.insert(keyOf(folder), folder);
        pending.patterns.append(folder.isEmpty() ? QStringLiteral("::/*")
                                                 : Mtools::path(folder) + QStringLiteral("/*"));
    }
    // With fewer than two folders no step is started; each is left to be listed alone.
    if (pending.patterns.size() < 2)
        return;
    pending.step = mtools().startReading(QStringLiteral("mattrib"), {QStringLiteral("-X")}, pending.patterns);
    m_pendingList = std::move(pending);
}

void ImageSession::takeListing(PendingList& pending) {
    const Mtools::Result listed = pending.step.finish();
    // Plain output: success, or a failure whose message only says some patterns matched nothing.
    const bool plain = listed.ok() || (listed.outcome == Mtools::Outcome::Failed &&
                                       onlyNotFound(listed.message, pending.patterns));
    const auto lines = plain ? linesByFolder(listed.output, pending.wanted) : std::nullopt;
    if (!lines)
        return;
    // A folder that lists nothing is missing: any other lists "." and "..", and only
    // the root can be empty.
    for (auto it = lines->cbegin(); it != lines->cend(); ++it) {
        Folder listing;
        listing.listing = std::make_shared<ImageListing>(ImageListing::parse(it.value()));
        // Only the root can list nothing while existing, so an empty listing of any other folder
        // marks it missing with ENOENT.
        listing.missing = it.value().isEmpty() && !it.key().isEmpty();
        if (listing.missing)
            listing.result = FileResult::fromErrno(ENOENT);
        m_folders.insert(keyOf(pending.namesOf.value(it.key())), std::move(listing));
    }
}

void ImageSession::settleRead() {
    // exchange empties the member before the output is taken, so each pending step is finished
    // only once.
    if (std::optional<PendingRead> pending = std::exchange(m_pendingRead, std::nullopt))
        takeReadAhead(*pending);
}

void ImageSession::settleList() {
    if (std::optional<PendingList> pending = std::exchange(m_pendingList, std::nullopt))
        takeListing(*pending);
}

void ImageSession::settle() {
    settleList();
    settleRead();
}

const QByteArray* ImageSession::readAheadContents(const QStringList& file) {
    settle();
    const auto found = m_readAhead.constFind(keyOf(file));
    return found == m_readAhead.cend() ? nullptr : &*found;
}
