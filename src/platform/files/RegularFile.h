#pragma once

#include "platform/files/FileResult.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A regular file opened for reading, through links. Only a regular file is ever
// read: a named pipe, a device or a socket in its place could block the program or
// act on being opened, so the path is checked first, opened without blocking, and
// checked again on the open file before a byte is read.
class RegularFile {
public:
    enum class Status { Open, Missing, NotRegular, Failed };

    static RegularFile open(const QString& hostPath);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    Status status() const { return m_status; }
    // Success when open; else the reason (NotFound, IsFolder, NotRegularFile, errno).
    const FileResult& result() const { return m_result; }
    // The size when it was opened.
    qint64 size() const { return m_size; }

    // Up to maxBytes more of the file; fewer at its end. A failed read sets result().
    QByteArray read(qint64 maxBytes);
    // The rest of the file: nothing when it cannot be read (result() says why) or is
    // larger than maxBytes, also where it grew beyond that since it was opened.
    std::optional<QByteArray> readAll(qint64 maxBytes);

private:
    RegularFile(Status status, FileResult result) : m_status(status), m_result(std::move(result)) {}

    Status m_status;
    FileResult m_result;
    int m_fd = -1;
    qint64 m_size = 0;
};
