#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <sys/types.h>

// One folder of a drive, opened for a walk over the drive. Its entries come from one
// read of the directory, with the type the listing gives; a subfolder is opened
// through its parent's descriptor and never through a link, so a walk neither
// resolves a path twice nor leaves the tree it started in.
class DriveFolder {
public:
    struct Entry {
        QString name;        // as the file system spells it
        bool isFolder;       // a folder, or a link to one
        QByteArray hostName; // folders only: the name as the host stores it
    };

    // The folder at a DOS path (links on the way to it are followed), or nothing when
    // it cannot be opened.
    static std::optional<DriveFolder> open(const QString& dosFolder);

    DriveFolder(DriveFolder&& other) noexcept;
    DriveFolder& operator=(DriveFolder&& other) noexcept;
    DriveFolder(const DriveFolder&) = delete;
    DriveFolder& operator=(const DriveFolder&) = delete;
    ~DriveFolder();

    // The folder's DOS attributes, by the same rules as FileAttributes::read.
    quint32 attributes() const { return m_attributes; }
    // Whether the folder belongs to one of the kernel's pseudo file systems (proc,
    // sysfs, devtmpfs, cgroup and the like): no files of the user's live there.
    bool isPseudoFileSystem() const { return m_pseudo; }

    // The entries in the order the file system returns them, without "." and "..";
    // nothing when the folder cannot be read. Reads the directory once.
    std::optional<QList<Entry>> readEntries();
    // A subfolder that readEntries() listed; nothing when it is a link, is gone or
    // cannot be opened.
    std::optional<DriveFolder> openSubfolder(const Entry& entry) const;

private:
    DriveFolder(int descriptor, QByteArray hostPath);
    bool examine(const DriveFolder* parent, const QString& name);
    void releaseDescriptor();

    int m_descriptor = -1;
    QByteArray m_hostPath;
    dev_t m_device = 0;
    long m_fileSystem = 0; // statfs f_type
    quint32 m_attributes = 0;
    bool m_pseudo = false;
};
