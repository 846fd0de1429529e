/*
 * Keeps, in one process-wide hash guarded by a mutex, a listing per image folder, keyed by device,
 * inode and case-folded folder path, along with the stamp the image had when the listing was
 * stored. find hands a listing back only while fstat still gives exactly that stamp. store first
 * drops every entry of the same file whose stamp differs. keepAfterOwnChange moves entries from a
 * known earlier stamp to the current one, and forget drops every entry of the file.
 */
#include "platform/drives/image/ListingCache.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
namespace {

using ListingCache::Stamp;

struct Kept {
    Stamp stamp;
    std::shared_ptr<ImageListing> listing;
};

// Size and times are not in the key, so a changed image reuses the same key and find must compare
// stamps; folder {"Windows","System"} on device 2049, inode 12 gives "2049:12/windows/system".
QString keyOf(const Stamp& stamp, const QStringList& folder) {
    return QString::number(quint64(stamp.device)) + u':' + QString::number(quint64(stamp.inode)) + u'/' +
           folder.join(u'/').toCaseFolded();
}

QHash<QString, Kept>& kept() {
    static QHash<QString, Kept> listings;
    return listings;
}

QMutex& keeping() {
    static QMutex mutex;
    return mutex;
}

} // namespace

namespace ListingCache {

bool Stamp::operator==(const Stamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<Stamp> stampOf(int imageFd) {
    struct stat file {};
    if (fstat(imageFd, &file) != 0)
        return std::nullopt;
    return Stamp{file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
}

std::shared_ptr<ImageListing> find(int imageFd, const QStringList& folder) {
    const auto stamp = stampOf(imageFd);
    if (!stamp)
        return nullptr;
    const QMutexLocker lock(&keeping());
    const auto found = kept().constFind(keyOf(*stamp, folder));
    // A key found under an older stamp is treated as absent.
    if (found == kept().cend() || !(found->stamp == *stamp))
        return nullptr;
    return found->listing;
}

void store(int imageFd, const QStringList& folder, std::shared_ptr<ImageListing> listing) {
    const auto stamp = stampOf(imageFd);
    if (!stamp)
        return;
    const QMutexLocker lock(&keeping());
    // Listings of an image that has changed since are of no more use.
    kept().removeIf([&](const auto& item) {
        return item.value().stamp.device == stamp->device && item.value().stamp.inode == stamp->inode &&
               !(item.value().stamp == *stamp);
    });
    // insert replaces any listing already kept under that key.
    kept().insert(keyOf(*stamp, folder), {*stamp, std::move(listing)});
}

void keepAfterOwnChange(int imageFd, const Stamp& before) {
    const auto now = stampOf(imageFd);
    if (!now)
        return;
    const QMutexLocker lock(&keeping());
    for (Kept& item : kept()) {
        // Only entries stored under exactly `before` move; any others keep their stamp and are
        // dropped by the next store.
        if (item.stamp == before)
            item.stamp = *now;
    }
}

// Matches by device and inode alone, so the listing of every folder goes, whatever its stamp.
void forget(int imageFd) {
    const auto stamp = stampOf(imageFd);
    if (!stamp)
        return;
    const QMutexLocker lock(&keeping());
    kept().removeIf([&](const auto& item) {
        return item.value().stamp.device == stamp->device && item.value().stamp.inode == stamp->inode;
    });
}

} // namespace ListingCache
