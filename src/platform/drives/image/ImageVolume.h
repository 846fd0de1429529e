#pragma once

#include "platform/drives/image/ImageClaim.h"
#include "platform/drives/image/ImageListing.h"
#include "platform/drives/image/ListingCache.h"
#include "platform/drives/image/Mtools.h"
#include "platform/files/FileResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One folder of the FAT volume of a disk image, open for one operation of an image
// drive: for reading, or claimed for a change (ImageClaim). The folder's entries
// are listed once, through mtools, in directory order, or taken from the last
// listing where the image has not changed since (ListingCache).
class ImageVolume {
public:
    enum class Use { Read, Change };
    using Entry = ImageListing::Entry;

    // folder: the names of the folders from the root, as in a DOS path.
    ImageVolume(QChar drive, const QString& image, Use use, const QStringList& folder);
    ImageVolume(const ImageVolume&) = delete;
    ImageVolume& operator=(const ImageVolume&) = delete;
    ~ImageVolume();

    // Failure where the image cannot be used for the operation (the reason names the
    // drive and the image) or the folder cannot be listed.
    const FileResult& result() const { return m_result; }
    // The folder does not exist (result() says "No such file or directory").
    bool folderMissing() const { return m_folderMissing; }
    const QList<Entry>& entries() const { return m_listing->entries(); }
    // Lists the folder afresh, after a change that did not go as planned.
    FileResult relist();
    // Notes in the listing what a change of the program's own, done in full, left:
    // a file of that name, or none.
    void noteWritten(const Entry& entry);
    void noteRemoved(const QString& name);
    // Forgets the listing kept of the image, after a change that did not go as planned.
    void forgetListing() const;
    // The entry of that name, whatever its letter case (one of them where there are more).
    const Entry* entry(const QString& name) const;
    // Whether an entry has that name, whatever its letter case.
    bool hasName(const QString& name) const;
    // FAT keeps one entry per name, but a volume made by other tools can hold a long
    // name that is another entry's short name ("logo.sys" as the long name of
    // LOGO~1.SYS, before a plain LOGO.SYS). mtools then acts on both for either
    // name: reads both as one, deletes both, or frees one while replacing the other.
    // The reason such a name is left alone; nothing where the name is unique.
    std::optional<FileResult> ambiguity(const QString& name) const;
    // Why an entry may not be replaced or removed: it is a folder, or read-only.
    static std::optional<FileResult> refusalFor(const Entry& entry);

    Mtools mtools() const;
    // A name in the folder as mtools takes it.
    QString path(const QString& name) const;
    // A pattern for every entry of the folder, as mtools takes it.
    QString everyEntry() const;
    const QStringList& folder() const { return m_folder; }
    // The image file's identity ("device:inode"), which stays when it is moved.
    QString identity() const;
    // "Drive C: (disk image /vm/win95.img) " and what is wrong with it.
    FileResult problem(const QString& what) const;
    // Renames an entry in the folder; never over another entry, and without asking
    // (-D s: a name that is taken fails the step).
    Mtools::Result rename(const QString& from, const QString& to) const;
    // Removes entries of the folder (mdel), in one step.
    Mtools::Result remove(const QStringList& names) const;
    // The failure of an mtools step that changes the volume.
    FileResult failedChange(const Mtools::Result& step) const;
    // Makes what was written so far durable (only for a change).
    FileResult sync() const;

private:
    int fd() const;
    void listFolder();
    void keep(std::shared_ptr<ImageListing> listing);
    void noteOwnChange();

    QChar m_drive;
    QString m_image;
    QStringList m_folder;
    std::optional<ImageClaim> m_claim;
    int m_readFd = -1;
    std::optional<qint64> m_offset;
    // The image as it was when it was claimed, or after the last change of ours.
    std::optional<ListingCache::Stamp> m_claimedAs;
    FileResult m_result = FileResult::success();
    bool m_folderMissing = false;
    // Shared with ListingCache: a change of the program's own is noted in both.
    std::shared_ptr<ImageListing> m_listing = std::make_shared<ImageListing>();
};
