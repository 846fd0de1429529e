#pragma once

#include "platform/files/FileResult.h"

#include <QByteArrayView>
#include <QString>

class HostFolder;

// A new file in a folder that nobody sees until it takes the place of another.
// Where the file system allows it the file has no name until then (O_TMPFILE);
// elsewhere (FAT, some FUSE and network file systems) it is named "~VLMxxxx.TMP",
// four hex digits, a valid 8.3 name. A file of that pattern that no living
// TemporaryFile holds is a leftover of a killed run: creating a TemporaryFile
// removes those of its folder.
class TemporaryFile {
public:
    explicit TemporaryFile(const HostFolder& folder);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Removes the named file unless it has taken its place.
    ~TemporaryFile();

    // Failure where no file could be made; the other calls need success.
    const FileResult& result() const { return m_result; }
    int fd() const { return m_fd; }

    FileResult write(QByteArrayView data);
    // Gives the written file the name (after fsync), replacing the folder's entry of
    // that name in one step; then makes the folder's change durable.
    FileResult replace(const QString& name);

    static bool isTemporaryName(const QString& name);

private:
    bool openUnnamed();
    void openNamed();
    FileResult linkUnderTemporaryName();

    int m_folder;
    int m_fd = -1;
    QString m_name; // empty while unnamed, and once it has taken its place
    FileResult m_result = FileResult::success();
};
