#pragma once

#include "platform/drives/qemu/QemuImage.h"
#include "platform/files/FileResult.h"

#include <QString>
#include <memory>

// One disk image exported as a raw file: QEMU's qemu-storage-daemon serves the image
// (with its backing files) over FUSE at a mount point, an empty file of this
// program's own, so that mtools can work on it as on a raw disk. The daemon runs as
// this user, under a keeper process that stops it with SIGTERM once this process
// has ended, however it ended, and every mtools step that writes through the
// export with it; both in a session of their own, so that Ctrl+C in a terminal
// does not stop the daemon halfway. Every format is named to QEMU (no probing),
// and the export runs without allow_other, which an ordinary user may not ask for.
class QemuExport {
public:
    enum class Access {
        Write,      // writable, with QEMU's locks: no virtual machine may run the image meanwhile
        Read,       // read-only, where this user may not write the image
        ReadShared, // read-only beside a virtual machine that holds the image
    };

    struct Started {
        std::unique_ptr<QemuExport> running; // empty on failure
        FileResult result = FileResult::success();
        bool locked = false; // it failed because another program holds the image's lock
    };

    // Starts the daemon and waits until the image is mounted at mountPoint (made as
    // an empty file, readable and writable by this user only).
    static Started start(const QemuImage& image, Access access, const QString& mountPoint);

    QemuExport(const QemuExport&) = delete;
    QemuExport& operator=(const QemuExport&) = delete;
    // Stops the daemon.
    ~QemuExport();

    // Ends the daemon with SIGTERM, on which it writes out what it holds and unmounts,
    // and waits for it; then removes the mount point.
    void stop();
    // False once the daemon has ended (by itself, or killed by another program).
    bool isRunning();
    // The daemon's process.
    int pid() const { return m_pid; }
    // The raw file, as long as the daemon runs.
    const QString& file() const { return m_file; }
    Access access() const { return m_access; }

private:
    QemuExport(int keeper, int daemon, int keepAlive, int log, QString file, Access access);

    // Lets go of the keeper: closes this end of its keep-alive pipe.
    void forgetDaemon();
    void removeMountPoint() const;

    int m_keeper; // the keeper's process, this process's child
    int m_pid;
    int m_keepAlive; // the write end of the keep-alive pipe
    int m_log;       // the daemon's standard output and error
    QString m_file;
    Access m_access;
};
