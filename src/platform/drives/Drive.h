#pragma once

#include "platform/drives/WalkFolder.h"
#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One drive of the drive map, as the file services see it. Two kinds stand behind
// it, a host folder (FolderDrive) and a FAT disk image (ImageDrive); Drives chooses
// which, at one place. Paths are DOS paths on this drive ("C:\WINDOWS\logow.sys").
// Every operation fails cleanly with its reason; nothing throws or shows a message.
class Drive {
public:
    enum class ListKind { FilesAndFolders, FilesOnly };
    enum class Presence { Absent, Present, Unknown };

    struct Lookup {
        Presence presence = Presence::Absent;
        FileResult reason = FileResult::success(); // why it is Unknown
    };

    struct Contents {
        FileResult result = FileResult::success();
        QByteArray data;
    };

    virtual ~Drive() = default;

    // The host path of a DOS path; nothing where the drive has no host paths (an image).
    virtual std::optional<QString> hostPath(const QString& dosPath) const = 0;
    // Whether a file (anything but a folder) of that name exists, the name matched
    // without regard to case; Unknown where that cannot be told.
    virtual Lookup lookUp(const QString& path) const = 0;
    // Names of a folder's entries that match a Windows wildcard pattern, in the order
    // the drive gives them; "." and ".." never. Nothing when the folder cannot be read.
    virtual std::optional<QStringList> list(const QString& folder, const QString& pattern,
                                            ListKind kind) const = 0;
    virtual std::optional<quint32> attributes(const QString& path) const = 0;
    // The whole contents of a file; fails (TooLarge) for more than maxBytes.
    virtual Contents read(const QString& path, qint64 maxBytes) const = 0;
    // Replaces (or creates) a file atomically; a read-only file is refused.
    virtual FileResult write(const QString& path, const QByteArray& data) const = 0;
    // Replaces an existing file atomically even where it is read-only, and gives the
    // new file the old one's attributes: read-only, hidden and system stay as they
    // were. Only for a system file the user has agreed to have rewritten (MSDOS.SYS);
    // fails (NotFound) where there is no such file.
    virtual FileResult replaceKeepingAttributes(const QString& path, const QByteArray& data) const = 0;
    // Creates a file atomically where no file of that name exists (the name matched
    // without regard to case); fails (Exists) and leaves that file as it is where one
    // does, also where it appeared since it was last looked for.
    virtual FileResult create(const QString& path, const QByteArray& data) const = 0;
    // Deletes one file (not a folder); fails when it is missing or read-only.
    virtual FileResult remove(const QString& path) const = 0;
    // The volume label; empty when there is none.
    virtual QString label() const = 0;
    // A folder of the drive opened for a walk; nothing when it is no folder.
    virtual std::unique_ptr<WalkFolder> openFolder(const QString& dosFolder) const = 0;
};
