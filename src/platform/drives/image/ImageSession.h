#pragma once

#include "platform/drives/image/ImageClaim.h"
#include "platform/drives/image/ImageListing.h"
#include "platform/drives/image/Mtools.h"
#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <sys/stat.h>

// What one operation knows of one disk image: the image opened once, where its
// volume starts, the listings of the folders it looked at, the files it read ahead,
// and, from its first change on, the claim on the image, held to its end. Within a
// DriveOperation one session serves every call on the image; outside one, each call
// has a session of its own. So nothing is kept from one operation to the next, and
// a change another program makes in between is always seen.
class ImageSession {
public:
    // The listing of one folder, or why there is none.
    struct Folder {
        std::shared_ptr<ImageListing> listing = std::make_shared<ImageListing>();
        FileResult result = FileResult::success();
        bool missing = false; // the folder does not exist
    };

    // The session of the operation under way on this thread, else a new one.
    static std::shared_ptr<ImageSession> forImage(const QString& image);

    explicit ImageSession(QString image);
    ~ImageSession();
    ImageSession(const ImageSession&) = delete;
    ImageSession& operator=(const ImageSession&) = delete;

    // Opens the image for reading, once. Nothing when it is ready; else what is wrong
    // with it, to follow the image's name ("is not a FAT volume, nor ...").
    std::optional<QString> open();
    // Claims the image for changes, once (ImageClaim); the answer of the first try
    // holds for the rest of the operation. A listing made before the claim is
    // dropped where the image changed in between.
    std::optional<QString> claim();
    bool isClaimed() const { return m_claim.has_value(); }

    Mtools mtools() const { return Mtools(fd(), m_offset); }
    int fd() const;
    // Makes what was written so far durable (only once claimed).
    FileResult sync() const;

    // The folder's listing where this operation has made one.
    const Folder* folder(const QStringList& names);
    const Folder& keep(const QStringList& names, Folder folder);
    // Drops every listing and every file read ahead, after a change that did not go
    // as planned.
    void forget();
    // Drops a file read ahead, after a change of the program's own to it: the others
    // are as they were.
    void forgetReadAhead(const QStringList& file);

    // Reads files (each the names from the root) with one mtools call, so that the
    // reads that follow take them from here. Only what comes out plain is kept: one
    // file of the name, no larger than maxBytes; every other name is left to the
    // read itself, which says why.
    void readAhead(const QList<QStringList>& files, qint64 maxBytes);
    // Lists folders (each the names from the root) with one mtools call, for the
    // look-ups that follow; a folder is kept only where the whole listing came out
    // plain, and is else left to be listed alone.
    void listAhead(const QList<QStringList>& folders);
    // Both start their mtools call and return: the two run side by side, and beside
    // whatever the program does meanwhile. Their output is taken in at the first
    // look at what this session knows, or at the claim.
    const QByteArray* readAheadContents(const QStringList& file);

private:
    static QString keyOf(const QStringList& names);
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    static std::optional<Stamp> stampOf(int fd);
    std::optional<QString> findVolume();

    struct PendingRead {
        Mtools::Started step;
        std::unique_ptr<QTemporaryDir> into;
        QList<QStringList> copied;
        qint64 maxBytes = 0;
    };
    struct PendingList {
        Mtools::Started step;
        QHash<QString, QByteArray> wanted; // by case-folded path
        QHash<QString, QStringList> namesOf;
        QStringList patterns;
    };
    void takeReadAhead(PendingRead& pending);
    void takeListing(PendingList& pending);
    void settleRead();
    void settleList();
    // Takes in what the steps started ahead have found.
    void settle();

    QString m_image;
    int m_readFd = -1;
    std::optional<ImageClaim> m_claim;
    bool m_opened = false;
    std::optional<QString> m_openProblem;
    bool m_claimTried = false;
    std::optional<QString> m_claimProblem;
    qint64 m_offset = 0;
    std::optional<Stamp> m_openedAs;
    QHash<QString, Folder> m_folders;       // by case-folded path
    QHash<QString, QByteArray> m_readAhead; // by case-folded path
    std::optional<PendingRead> m_pendingRead;
    std::optional<PendingList> m_pendingList;
};
