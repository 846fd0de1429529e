/*
 * Sets up and tears down a throwaway test world, plus a few scoped guards. TestEnvironment saves
 * the three XDG variables, points them at folders in a temporary directory, builds the drive map
 * there, and restores the variables on destruction. FileSizeLimit, UnwritableFolder,
 * UnlistableFolder and NamedPipe each set up a condition in the constructor and end it in the
 * destructor, so each must outlive the test steps that rely on it.
 */
#include "TestEnvironment.h"

#include "platform/drives/DriveMap.h"
#include "platform/drives/Drives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

TestEnvironment::TestEnvironment()
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldData(qgetenv("XDG_DATA_HOME")),
      m_oldRuntime(qgetenv("XDG_RUNTIME_DIR")) {
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("runtime"));
    // Mode 0700, as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    root.mkpath(QStringLiteral("drive_c/WINDOWS"));
    // The variables point into the temporary folder before any part of the drive map is made.
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());
    QDir().mkpath(DriveMap::dosDevicesDir());
    mapDrive(u'c', driveC());
    QFile::link(QStringLiteral("/"), DriveMap::dosDevicesDir() + QStringLiteral("/z:"));
}

// The images a test opened are closed while their folders are still there.
TestEnvironment::~TestEnvironment() {
    Drives::closeAll();
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

QString TestEnvironment::configDir() const {
    return m_dir.filePath(QStringLiteral("config/vanu-logo-manager"));
}

QString TestEnvironment::driveC() const {
    return m_dir.filePath(QStringLiteral("drive_c"));
}

QString TestEnvironment::onDriveC(const QString& relative) const {
    return driveC() + u'/' + relative;
}

void TestEnvironment::mapDrive(QChar letter, const QString& hostFolder) const {
    QDir().mkpath(hostFolder);
    const QString link = configDir() + QStringLiteral("/dosdevices/") + letter.toLower() + u':';
    // An existing link is removed first because QFile::link does not replace one, so a second
    // mapDrive call for a letter moves that drive.
    QFile::remove(link);
    QFile::link(hostFolder, link);
}

bool TestEnvironment::writeFile(const QString& hostPath, const QByteArray& data) {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile file(hostPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray TestEnvironment::readFile(const QString& hostPath) {
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> TestEnvironment::snapshot(const QString& hostFolder) {
    QMap<QString, QByteArray> entries;
    const QDir base(hostFolder);
    QDirIterator it(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = base.relativeFilePath(entry.filePath());
        // The symlink test comes first because a link to a folder also passes isDir. isFile is
        // false for pipes and devices, so these are never read.
        if (entry.isSymLink())
            entries.insert(relative, "-> " + QFile::encodeName(entry.symLinkTarget()));
        else if (entry.isDir())
            entries.insert(relative, "<dir>");
        else
            entries.insert(relative, entry.isFile() ? readFile(entry.filePath()) : QByteArray("<other>"));
    }
    return entries;
}

bool TestEnvironment::setDosAttrib(const QString& hostPath, const QByteArray& value) {
    return setxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value.constData(),
                    value.size(), 0) == 0;
}

std::optional<QByteArray> TestEnvironment::dosAttrib(const QString& hostPath) {
    // 4096 bytes is the largest value read; a longer one makes getxattr fail and yields nothing,
    // as a missing attribute does.
    QByteArray value(4096, '\0');
    const ssize_t size =
        getxattr(QFile::encodeName(hostPath).constData(), "user.DOSATTRIB", value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.truncate(size);
    return value;
}

// SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
// process. Only the soft limit changes; the hard one stays.
FileSizeLimit::FileSizeLimit(qint64 bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoftLimit = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldSoftLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

UnwritableFolder::UnwritableFolder(const QString& hostFolder) : m_folder(hostFolder) {
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
    // Root ignores the mode bits, which the probe reveals. Only then is the immutable flag tried,
    // and its success is remembered so the destructor clears it.
    if (!isActive())
        m_immutable = setImmutable(true);
}

UnwritableFolder::~UnwritableFolder() {
    if (m_immutable)
        setImmutable(false);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
}

bool UnwritableFolder::isActive() const {
    const QString probe = m_folder + QStringLiteral("/.unwritable-probe");
    QFile file(probe);
    // Failing to create a file counts as the folder being locked; a probe that was created is
    // removed again.
    if (!file.open(QIODevice::WriteOnly))
        return true;
    file.close();
    QFile::remove(probe);
    return false;
}

bool UnwritableFolder::setImmutable(bool on) const {
    const int descriptor = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // A read-modify-write of the inode flags leaves the other flags as they were. Setting the flag
    // needs sufficient privilege and a file system that supports it, and any failure gives false.
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

// Mode 0311 leaves the owner write and enter rights and everyone else enter only, so no one may
// list the folder. The destructor sets 0755, not the earlier mode.
UnlistableFolder::UnlistableFolder(const QString& hostFolder) : m_folder(QFile::encodeName(hostFolder)) {
    ::chmod(m_folder.constData(), 0311);
}

UnlistableFolder::~UnlistableFolder() {
    ::chmod(m_folder.constData(), 0755);
}

NamedPipe::NamedPipe(const QString& hostPath) : m_path(QFile::encodeName(hostPath)) {
    // The watcher thread starts only when the pipe was made; m_stop is atomic because the thread
    // reads it.
    m_made = ::mkfifo(m_path.constData(), 0644) == 0;
    if (m_made)
        m_watcher = std::thread(&NamedPipe::watch, this);
}

NamedPipe::~NamedPipe() {
    m_stop = true;
    if (m_watcher.joinable())
        m_watcher.join();
}

// Opening the pipe to write succeeds only while a reader has it open; it wakes a
// reader blocked in open(), and closing it ends a reader's read().
void NamedPipe::watch() {
    using namespace std::chrono_literals;
    // For the first second no writer is opened, so a reader stays blocked that long. After that a
    // non-blocking write open is tried every 20 ms; it fails at once while no reader is waiting.
    const auto grace = std::chrono::steady_clock::now() + 1s;
    while (!m_stop) {
        std::this_thread::sleep_for(20ms);
        if (std::chrono::steady_clock::now() < grace)
            continue;
        const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            m_released = true;
            ::close(writer);
        }
    }
}
