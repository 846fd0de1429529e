#include "platform/drives/folder/DriveFolder.h"

#include "platform/drives/folder/FolderPath.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/HostText.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int SubfolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A walk keeps one descriptor per level of the folders it is in, so that subfolders
// open relative to their parent. Beyond this many, a folder gives its descriptor back
// once it has been read and its subfolders are opened by path: a very deep tree then
// cannot use up the process's descriptors.
constexpr int MostKeptDescriptors = 256;
int keptDescriptors = 0;

// The kernel's own file systems: process and device tables, control files, counters.
constexpr long PseudoFileSystems[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,           CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,
    SECURITYFS_MAGIC, TRACEFS_MAGIC,         DEVPTS_SUPER_MAGIC, BPF_FS_MAGIC,        PSTOREFS_MAGIC,
    EFIVARFS_MAGIC,   SELINUX_MAGIC,         SMACK_MAGIC,        BINFMTFS_MAGIC,      NSFS_MAGIC,
    HUGETLBFS_MAGIC,  USBDEVICE_SUPER_MAGIC,
    0x62656570, // configfs
    0x65735543, // fusectl
    0x19800202, // mqueue
};

// devtmpfs reports itself as tmpfs; only the mount table tells the two apart.
bool isDevtmpfs(dev_t device) {
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray number = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    while (!mounts.atEnd()) {
        // "36 35 0:5 / /dev rw,nosuid - devtmpfs udev rw,..."
        const QByteArray line = mounts.readLine();
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() > 2 && fields.at(2) == number && separator > 0 && separator + 1 < fields.size())
            return fields.at(separator + 1) == "devtmpfs";
    }
    return false;
}

bool isKernelFileSystem(long type, dev_t device) {
    if (type == TMPFS_MAGIC)
        return isDevtmpfs(device);
    return std::find(std::begin(PseudoFileSystems), std::end(PseudoFileSystems), type) !=
           std::end(PseudoFileSystems);
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether an entry is a folder (or a link to one), from the type the listing gives
// where it gives one; nothing when an entry of unknown type has gone meanwhile. A
// link that leads nowhere is a file, as its attributes say.
std::optional<bool> isFolderEntry(int folder, const char* name, unsigned char type) {
    if (type != DT_UNKNOWN && type != DT_LNK)
        return type == DT_DIR;
    struct stat target {};
    if (fstatat(folder, name, &target, 0) == 0)
        return S_ISDIR(target.st_mode);
    if (type == DT_LNK)
        return false;
    return std::nullopt;
}

QByteArray childPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

std::unique_ptr<DriveFolder> DriveFolder::open(const QString& dosFolder) {
    const auto host = FolderPath::resolve(dosFolder);
    if (!host)
        return nullptr;
    QByteArray path = QFile::encodeName(*host);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    auto folder = std::unique_ptr<DriveFolder>(new DriveFolder(descriptor, std::move(path)));
    if (!folder->examine(nullptr, host->section(u'/', -1)))
        return nullptr;
    return folder;
}

DriveFolder::DriveFolder(int descriptor, QByteArray hostPath)
    : m_descriptor(descriptor), m_hostPath(std::move(hostPath)) {
    ++keptDescriptors;
}

DriveFolder::~DriveFolder() {
    releaseDescriptor();
}

void DriveFolder::releaseDescriptor() {
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    m_descriptor = -1;
    --keptDescriptors;
}

// The file system is asked only where a folder lies on another device than its parent.
bool DriveFolder::examine(const DriveFolder* parent, const QString& name) {
    struct stat status {};
    if (fstat(m_descriptor, &status) != 0)
        return false;
    m_device = status.st_dev;
    if (parent && parent->m_device == m_device) {
        m_fileSystem = parent->m_fileSystem;
        m_pseudo = parent->m_pseudo;
    } else {
        struct statfs fileSystem {};
        m_fileSystem = fstatfs(m_descriptor, &fileSystem) == 0 ? long(fileSystem.f_type) : 0;
        m_pseudo = isKernelFileSystem(m_fileSystem, m_device);
    }
    m_attributes =
        FileAttributes::ofOpenFolder(m_descriptor, status.st_mode, name, m_fileSystem == MSDOS_SUPER_MAGIC);
    return true;
}

std::optional<QList<DriveFolder::Entry>> DriveFolder::readEntries() {
    if (m_descriptor < 0 || lseek(m_descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    QList<Entry> entries;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t filled = getdents64(m_descriptor, buffer, sizeof buffer);
        if (filled < 0 && errno == EINTR)
            continue;
        if (filled < 0 && entries.isEmpty())
            return std::nullopt;
        if (filled <= 0)
            break;
        for (ssize_t offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            // A name that is not UTF-8 has no text that names its file (HostText).
            const QString name = HostText::fromHost(entry->d_name);
            if (isDotOrDotDot(entry->d_name) || !HostText::isFaithful(name))
                continue;
            const auto isFolder = isFolderEntry(m_descriptor, entry->d_name, entry->d_type);
            if (!isFolder)
                continue;
            entries.append({name, *isFolder, 0, *isFolder ? QByteArray(entry->d_name) : QByteArray()});
        }
    }
    if (keptDescriptors > MostKeptDescriptors)
        releaseDescriptor();
    return entries;
}

std::unique_ptr<WalkFolder> DriveFolder::openSubfolder(const Entry& entry) const {
    if (!entry.isFolder)
        return nullptr;
    QByteArray path = childPath(m_hostPath, entry.hostName);
    const int descriptor = m_descriptor >= 0
                               ? openat(m_descriptor, entry.hostName.constData(), SubfolderFlags)
                               : ::open(path.constData(), SubfolderFlags);
    if (descriptor < 0)
        return nullptr;
    auto folder = std::unique_ptr<DriveFolder>(new DriveFolder(descriptor, std::move(path)));
    if (!folder->examine(this, entry.name))
        return nullptr;
    return folder;
}
