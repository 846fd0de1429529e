#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/LeftoverRecord.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

class HostFolder;

// A new file in a folder that nobody sees until it takes its name. Where the file
// system allows it the file has no name until then (O_TMPFILE); elsewhere (FAT, some
// FUSE and network file systems) it is named "~VLMxxxx.TMP", four hex digits, a
// valid 8.3 name. Each named one is vouched for by a record of the program's own
// (HostLeftovers), and creating a TemporaryFile removes the files of its folder that
// such records prove to be leftovers of killed runs; any other file of that name
// pattern is the user's and stays.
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
    // Gives the written file the name only where the folder has no entry of that
    // name: fails (Exists) and changes nothing where it has one.
    FileResult create(const QString& name);

private:
    bool openUnnamed();
    void openNamed();
    FileResult linkUnderTemporaryName();
    FileResult linkAs(const QByteArray& name);
    FileResult renameWithoutReplacing(const QByteArray& name);
    void taken();

    int m_folder;
    QString m_folderPath;
    int m_fd = -1;
    QString m_name; // empty while unnamed, and once it has taken its place
    FileResult m_result = FileResult::success();
    LeftoverRecord m_record;
    QCryptographicHash m_digest{QCryptographicHash::Sha256};
    qint64 m_size = 0;
};
