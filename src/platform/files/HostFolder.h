#pragma once

#include "platform/files/FileResult.h"

#include <QString>
#include <QStringList>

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
    // by where /proc cannot tell, and nothing where its name is not UTF-8.
    QString realPath() const;

    struct Listing {
        QStringList names;
        FileResult result = FileResult::success();
    };
    // The names of the folder's entries, "." and ".." left out, in the order the file
    // system gives them; a failure where the folder cannot be listed. A name that is
    // not UTF-8 is left out too: no text of the program names that file (HostText).
    Listing list() const;

private:
    HostFolder(int fd, const QString& path, FileResult result)
        : m_fd(fd), m_path(path), m_result(std::move(result)) {}

    int m_fd = -1;
    QString m_path;
    FileResult m_result;
};
