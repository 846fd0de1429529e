#pragma once

#include "platform/drives/image/ImageListing.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <sys/stat.h>

// The last listing of each folder of the images this process used, kept only while
// the image file stays as it was then: the same file, size, and modification and
// change times to the nanosecond. One save looks a name up several times, and
// listing a Windows folder of tens of thousands of entries costs more than the
// save's own steps. A change of the program's own is noted in the listing it
// keeps; any other change to the image lists the folder afresh. A listing that
// is stale all the same (another program wrote the image within the same tick of
// the clock) can only make a step fail: no step of the program replaces a name it
// did not mean.
namespace ListingCache {

// The image file as it is at one moment.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Stamp& other) const;
};

std::optional<Stamp> stampOf(int imageFd);

// The listing kept for a folder of the open image, if the image is unchanged since;
// nothing otherwise.
std::shared_ptr<ImageListing> find(int imageFd, const QStringList& folder);
// Keeps a listing of a folder as the open image is now.
void store(int imageFd, const QStringList& folder, std::shared_ptr<ImageListing> listing);
// After a change of the program's own to one folder of the claimed image: the
// listings of its other folders, kept as the image was before the change (`before`),
// are still true of the image as it is now.
void keepAfterOwnChange(int imageFd, const Stamp& before);
// Drops every listing of the open image.
void forget(int imageFd);

} // namespace ListingCache
