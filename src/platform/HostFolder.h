#pragma once

#include "platform/FileResult.h"

#include <QString>

// An open host folder. Names are looked up in this very folder (*at() calls), even
// when its path is changed or replaced by a link after it was opened.
class HostFolder {
public:
    // Opens a folder by path; check result() before use.
    static HostFolder open(const QString& hostPath);
    // No folder.
    HostFolder();

    HostFolder(HostFolder&& other) noexcept;
    HostFolder& operator=(HostFolder&& other) noexcept;
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    ~HostFolder();

    const FileResult& result() const { return m_result; }
    int fd() const { return m_fd; }
    // Where the open folder is now, as the kernel names it; the path it was opened
    // by where /proc cannot tell.
    QString realPath() const;

private:
    HostFolder(int fd, const QString& path, FileResult result)
        : m_fd(fd), m_path(path), m_result(std::move(result)) {}

    int m_fd = -1;
    QString m_path;
    FileResult m_result;
};
