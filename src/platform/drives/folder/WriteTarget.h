#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/HostFolder.h"

#include <QString>

// Where a change through a DOS path may act. Links are followed to the file they
// stand for (a link is never replaced by a file), and that file must lie inside
// the path's own drive (the real paths of its folder and of the link's folder
// both), outside the drive map, and be a regular file, or for a write a new name
// in an existing folder. A relative path has no drive to stay in; the other rules
// hold for it too.
class WriteTarget {
public:
    enum class Use {
        Replace, // acts on the file at the end of the links
        Remove,  // acts on the entry the path names (removing a link removes the link)
    };

    static WriteTarget resolve(const QString& dosPath, Use use);

    // Failure with the reason the change is refused; then nothing else is set.
    const FileResult& result() const { return m_result; }
    const HostFolder& folder() const { return m_folder; }
    const QString& name() const { return m_name; }
    // The host path of the file at the end of the links.
    const QString& hostPath() const { return m_hostPath; }

private:
    explicit WriteTarget(FileResult result) : m_result(std::move(result)) {}
    WriteTarget(HostFolder folder, const QString& name, const QString& hostPath)
        : m_result(FileResult::success()), m_folder(std::move(folder)), m_name(name), m_hostPath(hostPath) {}

    FileResult m_result;
    HostFolder m_folder;
    QString m_name;
    QString m_hostPath;
};
