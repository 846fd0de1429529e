#pragma once

#include "platform/files/FileResult.h"
#include "platform/pictures/Picture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The file services the windows use, addressed by DOS paths ("C:\WINDOWS\logow.sys").
// Paths are resolved through the drive map: each component is looked up without
// regard to case (exact name first), and a name that does not exist yet keeps the
// spelling it was given. Every operation on a path that cannot be resolved fails
// cleanly with its reason; nothing here throws or shows a message.
//
// Files are read through links wherever they lead, but a copy, delete or write
// acts only on a regular file (or a new name in an existing folder) inside the
// path's own drive, never on a folder, a drive root or the drive map's entries
// (see WriteTarget).
//
// A drive may also be a FAT disk image (ImageDrive): every operation here works on
// it the same way, and toHostPath() has no answer for it.
class DosFileSystem {
public:
    // The host path for a DOS path, or nothing when its drive is unknown or the text
    // is not a usable path.
    static std::optional<QString> toHostPath(const QString& dosPath);

    // Copies a file, replacing the destination. Fails when the source cannot be read
    // or the destination cannot be written (a read-only destination is refused).
    static FileResult copyFile(const QString& from, const QString& to);
    // Deletes one file (not a folder). Fails when it is missing or read-only.
    static FileResult deleteFile(const QString& path);
    // Replaces (or creates) a file with new contents, atomically.
    static FileResult writeFile(const QString& path, const QByteArray& data);

    enum class ListKind { FilesAndFolders, FilesOnly };
    // Names of the entries of a folder that match a Windows wildcard pattern, in the
    // order the file system returns them; hidden and system entries included, "." and
    // ".." never. Nothing when the folder cannot be read.
    static std::optional<QStringList> list(const QString& folder,
                                           const QString& pattern = QStringLiteral("*"),
                                           ListKind kind = ListKind::FilesAndFolders);
    // Names that a listing with the path as its pattern yields ("C:\WINDOWS\*.SYS",
    // "C:\logo.sys"): files only.
    static std::optional<QStringList> listPattern(const QString& pathPattern);
    static std::optional<quint32> attributes(const QString& path);

    enum class Presence { Absent, Present, Unknown };
    struct Lookup {
        Presence presence = Presence::Absent;
        FileResult reason = FileResult::success(); // why it is Unknown
    };
    // Whether a file (anything but a folder) of that name exists, looked up as a path
    // is resolved: the exact name, else one that differs only in case. Unknown where
    // that cannot be told: a folder on the way cannot be listed or searched. A listing
    // (listPattern) cannot tell either, and says no file.
    static Lookup lookUp(const QString& path);

    struct Contents {
        FileResult result = FileResult::success();
        QByteArray data;
    };
    // The whole contents of a file; fails ("File too large") for a file of more than
    // maxBytes.
    static Contents readFile(const QString& path, qint64 maxBytes);

    static PictureLoad loadPicture(const QString& path);
    // Writes a picture as a Windows bitmap; fails for the empty picture (nothing is
    // written then) and when the file cannot be written.
    static FileResult savePicture(const Picture& picture, const QString& path);
};
