#pragma once

#include "platform/drives/Drive.h"
#include "platform/files/FileResult.h"
#include "platform/pictures/Picture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The file services the windows use, addressed by DOS paths ("C:\WINDOWS\logow.sys").
// Each call goes to the drive of its path (Drives), a host folder or a disk image;
// see Drive for what the operations mean. A path that names no mapped drive fails
// cleanly with its reason; nothing here throws or shows a message.
class DosFileSystem {
public:
    using ListKind = Drive::ListKind;
    using Presence = Drive::Presence;
    using Lookup = Drive::Lookup;
    using Contents = Drive::Contents;

    // The host path for a DOS path, or nothing when its drive is unknown, is a disk
    // image, or the text is not a usable path.
    static std::optional<QString> toHostPath(const QString& dosPath);

    // Copies a file, replacing the destination, between any two drives. Fails when the
    // source cannot be read or the destination cannot be written (a read-only
    // destination is refused).
    static FileResult copyFile(const QString& from, const QString& to);
    // Copies a file to a name that no file has yet; fails (Exists) where one has it,
    // and never replaces it (Drive::create).
    static FileResult copyToNewFile(const QString& from, const QString& to);
    static FileResult deleteFile(const QString& path);
    static FileResult writeFile(const QString& path, const QByteArray& data);
    // See Drive::replaceKeepingAttributes: only for a system file the user agreed to
    // have rewritten.
    static FileResult replaceKeepingAttributes(const QString& path, const QByteArray& data);
    static FileResult createFile(const QString& path, const QByteArray& data);

    static std::optional<QStringList> list(const QString& folder,
                                           const QString& pattern = QStringLiteral("*"),
                                           ListKind kind = ListKind::FilesAndFolders);
    // Names that a listing with the path as its pattern yields ("C:\WINDOWS\*.SYS",
    // "C:\logo.sys"): files only.
    static std::optional<QStringList> listPattern(const QString& pathPattern);
    static std::optional<quint32> attributes(const QString& path);
    // Unknown where a folder on the way cannot be listed or searched; a listing
    // (listPattern) cannot tell either, and says no file.
    static Lookup lookUp(const QString& path);
    static Contents readFile(const QString& path, qint64 maxBytes);

    static PictureLoad loadPicture(const QString& path);
    // Writes a picture as a Windows bitmap; fails for the empty picture (nothing is
    // written then) and when the file cannot be written.
    static FileResult savePicture(const Picture& picture, const QString& path);
};
