#include "platform/drives/qemu/QemuExport.h"

#include "platform/drives/qemu/MountTable.h"
#include "platform/drives/qemu/QemuTools.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starting takes a few milliseconds; a loaded machine or a slow disk may take longer.
constexpr int StartTimeoutMs = 30'000;
// Stopping writes out what QEMU holds in memory, which takes longer on a slow disk.
constexpr int StopTimeoutMs = 30'000;
constexpr unsigned long PollMicroseconds = 2'000;

using Access = QemuExport::Access;

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Two nodes for each layer, bottom first: the file, and its format on top of it;
// each layer but the last has the next one as its backing. Only the image itself
// is ever writable.
QList<QByteArray> blockdevArguments(const QemuImage& image, Access access) {
    QList<QByteArray> arguments;
    for (qsizetype n = image.layers.size() - 1; n >= 0; --n) {
        const QString file = QStringLiteral("file%1").arg(n);
        QJsonObject fileNode{{QStringLiteral("driver"), QStringLiteral("file")},
                             {QStringLiteral("node-name"), file},
                             {QStringLiteral("filename"), image.layers[n].file}};
        QJsonObject formatNode{{QStringLiteral("driver"), QemuImage::driver(image.layers[n].format)},
                               {QStringLiteral("node-name"), QStringLiteral("layer%1").arg(n)},
                               {QStringLiteral("file"), file}};
        if (n + 1 < image.layers.size())
            formatNode.insert(QStringLiteral("backing"), QStringLiteral("layer%1").arg(n + 1));
        for (QJsonObject* node : {&fileNode, &formatNode}) {
            if (n > 0 || access != Access::Write)
                node->insert(QStringLiteral("read-only"), true);
            if (access == Access::ReadShared)
                node->insert(QStringLiteral("force-share"), true);
        }
        arguments << "--blockdev" << json(fileNode) << "--blockdev" << json(formatNode);
    }
    return arguments;
}

QList<QByteArray> exportArguments(const QString& mountPoint, Access access) {
    return {"--export", json({{QStringLiteral("type"), QStringLiteral("fuse")},
                              {QStringLiteral("id"), QStringLiteral("export")},
                              {QStringLiteral("node-name"), QStringLiteral("layer0")},
                              {QStringLiteral("mountpoint"), mountPoint},
                              {QStringLiteral("writable"), access == Access::Write},
                              {QStringLiteral("allow-other"), QStringLiteral("off")}})};
}

// What the daemon said, without its name and the option it was at: each line of
// "qemu-storage-daemon: --blockdev {...}: Failed to get "write" lock".
QString complaint(int log) {
    QByteArray text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(log, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        text.append(buffer, got);
        at += got;
    }
    QStringList lines;
    for (QString line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("qemu-storage-daemon: ")))
            line = line.mid(21);
        if (line.startsWith(QLatin1String("--")) && line.contains(QLatin1String("}: ")))
            line = line.mid(line.indexOf(QLatin1String("}: ")) + 3);
        lines << line.trimmed();
    }
    return lines.isEmpty() ? QStringLiteral("qemu-storage-daemon ended without a word") : lines.join(u' ');
}

// Reaps the child once it has ended; true when it has.
bool hasEnded(int pid) {
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    return reaped == pid || (reaped < 0 && errno == ECHILD);
}

bool waitForEnd(int pid, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!hasEnded(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(PollMicroseconds / 2);
    }
    return true;
}

bool isDeadMount(const QString& file) {
    struct stat mounted {};
    return stat(QFile::encodeName(file).constData(), &mounted) != 0 && errno == ENOTCONN;
}

// A killed daemon lets go of its memory first (its command line reads empty from
// then on), while its threads are still ending and its FUSE connection still open;
// it cannot be reaped until the last thread has ended.
bool isEnding(int pid) {
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return commandLine.open(QIODevice::ReadOnly) && commandLine.read(1).isEmpty();
}

// An empty file of this user's own; a mount point left behind is detached first.
FileResult makeMountPoint(const QString& mountPoint) {
    const QByteArray path = QFile::encodeName(mountPoint);
    if (MountTable::isFuseMount(mountPoint))
        MountTable::detach(mountPoint);
    unlink(path.constData());
    const int fd = open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return FileResult::fromErrno(errno);
    close(fd);
    return FileResult::success();
}

struct Child {
    int pid = -1;
    int error = 0;
};

// fork and exec, with only what is safe between the two in the child: it gets
// SIGTERM when this process ends (and ends at once if that has happened already),
// leaves the program's process group, takes the default signal handling, and
// keeps no descriptor of this process but the log.
Child spawn(const QList<QByteArray>& arguments, int log) {
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
            sigaction(signal, &byDefault, nullptr);
        dup2(nullInput, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        syscall(SYS_close_range, 3U, ~0U, 0U);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const int error = errno;
    close(nullInput);
    return {pid, pid < 0 ? error : 0};
}

} // namespace

QemuExport::Started QemuExport::start(const QemuImage& image, Access access, const QString& mountPoint) {
    const QString daemon = QemuTools::path(QemuTools::Tool::StorageDaemon);
    if (daemon.isEmpty())
        return {nullptr, FileResult::failure(QemuTools::missing(QemuTools::Tool::StorageDaemon))};
    if (const FileResult made = makeMountPoint(mountPoint); !made)
        return {nullptr, FileResult::failure(QStringLiteral("its mount point ") + mountPoint +
                                             QStringLiteral(" cannot be made: ") + made.reason())};
    const int log = memfd_create("qemu-storage-daemon", MFD_CLOEXEC);
    const Child child = spawn(QList<QByteArray>{QFile::encodeName(daemon)} +
                                  blockdevArguments(image, access) + exportArguments(mountPoint, access),
                              log);
    if (child.pid < 0) {
        close(log);
        return {nullptr, FileResult::fromErrno(child.error)};
    }
    std::unique_ptr<QemuExport> running(new QemuExport(child.pid, log, mountPoint, access));
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!MountTable::isFuseMount(mountPoint)) {
        if (hasEnded(child.pid)) {
            running->m_pid = 0;
            const QString said = complaint(log);
            running->stop();
            const bool locked =
                said.contains(QLatin1String("Failed to get")) && said.contains(QLatin1String("lock"));
            return {nullptr, FileResult::failure(said), locked};
        }
        if (deadline.hasExpired()) {
            running->stop();
            return {nullptr,
                    FileResult::failure(QStringLiteral("qemu-storage-daemon did not start within %1 seconds")
                                            .arg(StartTimeoutMs / 1000))};
        }
        QThread::usleep(PollMicroseconds);
    }
    return {std::move(running), FileResult::success()};
}

QemuExport::~QemuExport() {
    stop();
    if (m_log >= 0)
        close(m_log);
}

void QemuExport::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // A daemon that outlives the wait is left to finish writing; its mount stays
        // until it does, and the next start of the program removes what is left.
        if (!waitForEnd(m_pid, StopTimeoutMs)) {
            m_pid = 0;
            return;
        }
        m_pid = 0;
    }
    removeMountPoint();
}

// A daemon that is ending, or whose mount no longer answers (the kernel has cut
// its connection, and the mount is dead for good), is waited for.
bool QemuExport::isRunning() {
    const auto ending = [this] { return isEnding(m_pid) || isDeadMount(m_file); };
    if (m_pid > 0 && (hasEnded(m_pid) || (ending() && waitForEnd(m_pid, StopTimeoutMs)))) {
        m_pid = 0;
        removeMountPoint();
    }
    return m_pid > 0;
}

// A daemon that was killed leaves its mount behind, dead.
void QemuExport::removeMountPoint() const {
    if (MountTable::isFuseMount(m_file))
        MountTable::detach(m_file);
    unlink(QFile::encodeName(m_file).constData());
}
