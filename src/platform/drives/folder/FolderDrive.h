#pragma once

#include "platform/drives/Drive.h"

// A drive whose root is a host folder, or, without a letter, the current folder for
// paths that name no drive. Files are read through links wherever they lead, but a
// write or delete acts only on a regular file (or a new name in an existing folder)
// inside the drive, never on a folder, a drive root or the drive map's entries
// (WriteTarget). A file is replaced atomically (AtomicFile).
class FolderDrive : public Drive {
public:
    // root: the drive's host folder; empty for the current folder.
    explicit FolderDrive(QString root) : m_root(std::move(root)) {}

    std::optional<QString> hostPath(const QString& dosPath) const override;
    Lookup lookUp(const QString& path) const override;
    std::optional<QStringList> list(const QString& folder, const QString& pattern,
                                    ListKind kind) const override;
    std::optional<quint32> attributes(const QString& path) const override;
    Contents read(const QString& path, qint64 maxBytes) const override;
    FileResult write(const QString& path, const QByteArray& data) const override;
    FileResult replaceKeepingAttributes(const QString& path, const QByteArray& data) const override;
    FileResult create(const QString& path, const QByteArray& data) const override;
    FileResult remove(const QString& path) const override;
    // Kept, as Wine keeps it, in the file ".windows-label" at the drive's root.
    QString label() const override;
    std::unique_ptr<WalkFolder> openFolder(const QString& dosFolder) const override;

private:
    QString m_root;
};
