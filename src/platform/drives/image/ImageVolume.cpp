/*
 * Opens one folder of a disk image's FAT volume, either claiming the image for a change (and
 * noting its stamp) or opening a read-only descriptor of its own, then finds where the FAT volume
 * starts and lists the folder. The listing comes from ListingCache while the image is unchanged,
 * or else from one mattrib -X run over every entry. fd() picks the claim's descriptor or the read
 * one, so every mtools step, stamp and cache key refers to the same open image. After a change,
 * the caller either notes it in the shared listing, which also refreshes the cache, or forgets the
 * cache when the change went astray.
 */
#include "platform/drives/image/ImageVolume.h"

#include "platform/drives/image/DiskImage.h"
#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

ImageVolume::ImageVolume(QChar drive, const QString& image, Use use, const QStringList& folder)
    : m_drive(drive), m_image(image), m_folder(folder) {
    if (use == Use::Change) {
        m_claim.emplace(ImageClaim::take(image));
        if (!m_claim->result()) {
            m_result = problem(m_claim->result().reason());
            return;
        }
        // If fstat fails this stays empty, and noteOwnChange then carries no other folder's
        // listing over to the new stamp.
        m_claimedAs = ListingCache::stampOf(m_claim->fd());
    } else {
        const DiskImage::OpenFile opened = DiskImage::open(image, O_RDONLY);
        m_readFd = opened.fd;
        if (m_readFd < 0) {
            m_result = problem(QStringLiteral("cannot be opened: ") + opened.result.reason());
            return;
        }
    }
    // An empty offset ends construction before any listing, so entries() then reads the empty
    // listing from the member initializer.
    m_offset = DiskImage::fatVolumeOffset(fd());
    if (!m_offset) {
        m_result = problem(QStringLiteral("is not a FAT volume, nor a disk with a FAT partition"));
        return;
    }
    listFolder();
}

ImageVolume::~ImageVolume() {
    // Only the read descriptor is closed here; a claimed descriptor is left to m_claim.
    if (m_readFd >= 0)
        close(m_readFd);
}

void ImageVolume::listFolder() {
    // A cached listing is shared, not copied, so later notes through this volume change the
    // listing the cache holds too.
    if (auto kept = ListingCache::find(fd(), m_folder)) {
        m_listing = std::move(kept);
        return;
    }
    const Mtools::Result listed =
        mtools().run(QStringLiteral("mattrib"), {QStringLiteral("-X")}, {everyEntry()});
    // Reset first so that on every failure below entries() reads an empty listing, not the
    // previous one, as after relist.
    m_listing = std::make_shared<ImageListing>();
    if (listed.ok()) {
        // keep sets m_listing and stores it under the image's current stamp.
        keep(std::make_shared<ImageListing>(ImageListing::parse(listed.output)));
    } else if (listed.notFound()) {
        // A folder always lists "." and ".."; only the root can have nothing to list.
        m_folderMissing = !m_folder.isEmpty();
        if (m_folderMissing)
            m_result = FileResult::fromErrno(ENOENT);
    } else {
        m_result = problem(QStringLiteral("cannot be read: ") + listed.reason());
    }
}

void ImageVolume::keep(std::shared_ptr<ImageListing> listing) {
    m_listing = std::move(listing);
    ListingCache::store(fd(), m_folder, m_listing);
}

FileResult ImageVolume::relist() {
    // Drops the listings of every folder of the image, so listFolder cannot take a stale one;
    // m_result is set only on failure, so a failure from before persists.
    ListingCache::forget(fd());
    listFolder();
    return m_result;
}

void ImageVolume::noteWritten(const Entry& entry) {
    m_listing->set(entry);
    noteOwnChange();
}

void ImageVolume::noteRemoved(const QString& name) {
    m_listing->remove(name);
    noteOwnChange();
}

// Under the claim nobody else wrote the image: the other folders are as they were.
void ImageVolume::noteOwnChange() {
    // Listings of other folders stored under the stamp from before this change move to the new
    // stamp first, so the store that follows does not drop them; the new stamp then becomes the
    // before-stamp for the next change.
    if (m_claimedAs)
        ListingCache::keepAfterOwnChange(fd(), *m_claimedAs);
    ListingCache::store(fd(), m_folder, m_listing);
    m_claimedAs = ListingCache::stampOf(fd());
}

void ImageVolume::forgetListing() const {
    ListingCache::forget(fd());
}

const ImageVolume::Entry* ImageVolume::entry(const QString& name) const {
    return m_listing->entry(name);
}

bool ImageVolume::hasName(const QString& name) const {
    return m_listing->countOf(name) > 0;
}

std::optional<FileResult> ImageVolume::ambiguity(const QString& name) const {
    // No entry (count 0) and a single entry are both unambiguous.
    if (m_listing->countOf(name) <= 1)
        return std::nullopt;
    return problem(QStringLiteral("holds more than one entry named ") + name +
                   QStringLiteral(" (a long name of one file and the short name of another): every "
                                  "command would act on both, so none is run; check the volume with "
                                  "ScanDisk"));
}

std::optional<FileResult> ImageVolume::refusalFor(const Entry& entry) {
    if (entry.isFolder())
        return FileResult::failure(FileError::IsFolder);
    if (entry.attributes & FileAttributes::ReadOnly)
        return FileResult::failure(FileError::ReadOnly);
    return std::nullopt;
}

int ImageVolume::fd() const {
    return m_claim ? m_claim->fd() : m_readFd;
}

Mtools ImageVolume::mtools() const {
    // value_or(0) covers a volume whose offset was never found; an offset of 0 gives mtools the
    // plain image argument, without "@@".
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
    // An empty string when fstat fails.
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
    // All names go to one mdel call.
    return mtools().run(QStringLiteral("mdel"), {}, paths, Mtools::Step::Writes);
}

FileResult ImageVolume::problem(const QString& what) const {
    // Drive 'c' with image /a.img gives "Drive C: (disk image /a.img) " followed by what.
    return FileResult::failure(QStringLiteral("Drive ") + m_drive.toUpper() +
                               QStringLiteral(": (disk image ") + m_image + QStringLiteral(") ") + what);
}

FileResult ImageVolume::failedChange(const Mtools::Result& step) const {
    // A full volume is reported on its own; any other failure carries mtools' reason.
    return problem(step.diskFull() ? QStringLiteral("is full")
                                   : QStringLiteral("cannot be written: ") + step.reason());
}

FileResult ImageVolume::sync() const {
    // A volume opened for reading has nothing to make durable and always succeeds.
    return m_claim ? m_claim->sync() : FileResult::success();
}
