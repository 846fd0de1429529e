#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <thread>

// A private world for one test: temporary configuration, data and runtime folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR), and a drive map as the program
// keeps it: z: at "/", and c: at a drive C: folder with an empty WINDOWS folder.
// Nothing touches the real home folder.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString configDir() const;
    QString driveC() const;
    // Host path of a path relative to drive C:'s root ("WINDOWS/logow.sys").
    QString onDriveC(const QString& relative) const;
    // Maps a drive letter to a host folder (created when missing).
    void mapDrive(QChar letter, const QString& hostFolder) const;

    static bool writeFile(const QString& hostPath, const QByteArray& data);
    static QByteArray readFile(const QString& hostPath);
    // Every entry below a folder by relative path: a file's contents, "<dir>" for a
    // folder, "-> target" for a symlink (not followed), "<other>" for anything else
    // (a named pipe is never opened).
    static QMap<QString, QByteArray> snapshot(const QString& hostFolder);

    // The extended attribute user.DOSATTRIB; false / nothing where the file system
    // keeps no user attributes.
    static bool setDosAttrib(const QString& hostPath, const QByteArray& value);
    static std::optional<QByteArray> dosAttrib(const QString& hostPath);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    QByteArray m_oldRuntime;
};

// While it lives, no file of this process can grow beyond the given size, as if the
// disk were full (writes fail with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 m_oldSoftLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// While it lives, no entry can be added to or removed from a folder: its write bits
// are taken away and, where that does not stop the process (root), it is marked
// immutable. isActive() tells whether either worked here.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& hostFolder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool isActive() const;

private:
    bool setImmutable(bool on) const;

    QString m_folder;
    bool m_immutable = false;
};

// While it lives, a folder can be entered but not listed (mode 0311), as a network
// or FUSE file system that fails a listing; only for an ordinary user (root lists
// any folder: see OrdinaryUser).
class UnlistableFolder {
public:
    explicit UnlistableFolder(const QString& hostFolder);
    ~UnlistableFolder();
    UnlistableFolder(const UnlistableFolder&) = delete;
    UnlistableFolder& operator=(const UnlistableFolder&) = delete;

private:
    QByteArray m_folder;
};

// A named pipe that nobody writes to. Opening it to read blocks until a writer
// comes, so while it lives a helper thread lets such a reader go after a second:
// a test of code that waits on the pipe fails instead of hanging.
class NamedPipe {
public:
    explicit NamedPipe(const QString& hostPath);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool isValid() const { return m_made; }
    // True when someone held the pipe open to read it and had to be let go.
    bool releasedAReader() const { return m_released; }

private:
    void watch();

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_released = false;
    std::thread m_watcher;
};
