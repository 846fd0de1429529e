#pragma once

#include "platform/drives/WalkFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <sys/types.h>

// One folder of a drive, opened for a walk over the drive. Its entries come from one
// read of the directory, with the type the listing gives; a subfolder is opened
// through its parent's descriptor and never through a link, so a walk neither
// resolves a path twice nor leaves the tree it started in.
class DriveFolder : public WalkFolder {
public:
    // The folder at a DOS path (links on the way to it are followed), or nothing when
    // it cannot be opened.
    static std::unique_ptr<DriveFolder> open(const QString& dosFolder);

    DriveFolder(const DriveFolder&) = delete;
    DriveFolder& operator=(const DriveFolder&) = delete;
    ~DriveFolder() override;

    // The folder's DOS attributes, by the same rules as FileAttributes::read.
    quint32 attributes() const override { return m_attributes; }
    // devtmpfs, cgroup and the like count too.
    bool isPseudoFileSystem() const override { return m_pseudo; }
    // Reads the directory once; a folder entry carries the name as the host stores it.
    std::optional<QList<Entry>> readEntries() override;
    std::unique_ptr<WalkFolder> openSubfolder(const Entry& entry) const override;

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
