#include "platform/drives/qemu/QemuExport.h"

#include "platform/drives/image/Mtools.h"
#include "platform/drives/qemu/MountTable.h"
#include "platform/drives/qemu/QemuTools.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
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

// The keeper's descriptors, at fixed numbers once it has moved them there.
enum KeeperFd { KeepAliveFd = 3, ReportFd, LogFd, NullFd, KeeperFds };

void noteChild(int) {}

// Moves the descriptors to 3, 4, ... in their order (first above them all, so that
// none is overwritten before it has moved), closes all others and puts /dev/null
// (the last) on standard input, output and error. No allocation: this runs after
// a fork.
void keepOnly(const std::array<int, KeeperFds - KeepAliveFd>& fds) {
    const int top = std::max({fds[0], fds[1], fds[2], fds[3], int(KeeperFds)});
    std::array<int, KeeperFds - KeepAliveFd> moved{};
    for (size_t n = 0; n < fds.size(); ++n)
        moved[n] = fcntl(fds[n], F_DUPFD, top);
    for (size_t n = 0; n < moved.size(); ++n)
        dup2(moved[n], KeepAliveFd + int(n));
    syscall(SYS_close_range, unsigned(KeeperFds), ~0U, 0U);
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(NullFd, standard);
}

// The daemon, in the keeper's child: it gets SIGTERM when the keeper ends (and
// ends at once if that has happened already), takes the default signal handling,
// and keeps no descriptor but its log.
[[noreturn]] void execDaemon(char* const* argv, pid_t keeper) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != keeper)
        _exit(1);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (const int signal : {SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(LogFd, STDOUT_FILENO);
    dup2(LogFd, STDERR_FILENO);
    syscall(SYS_close_range, 3U, ~0U, 0U);
    execv(argv[0], argv);
    _exit(127);
}

// The keeper, a fork of this process that never executes anything else, so that
// it calls only what is safe after a fork. It starts the daemon as its own child,
// reports its pid, and stops it with SIGTERM once the keep-alive pipe reaches its
// end: when this program and every mtools step that writes through the export
// (each holds the pipe) have ended, whether they ended well or were killed. A
// step is thus never cut off by its mount going away. It leaves the program's
// session, so that a signal to its terminal does not reach the daemon, and ends
// when the daemon does.
[[noreturn]] void runKeeper(char* const* argv, int keepAlive, int report, int log) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    for (const int signal : {SIGINT, SIGHUP, SIGPIPE})
        sigaction(signal, &action, nullptr);
    action.sa_handler = noteChild;
    sigaction(SIGCHLD, &action, nullptr);
    sigset_t childBlocked;
    sigemptyset(&childBlocked);
    sigaddset(&childBlocked, SIGCHLD);
    sigprocmask(SIG_SETMASK, &childBlocked, nullptr);
    setsid();
    keepOnly({keepAlive, report, log, open("/dev/null", O_RDWR)});

    const pid_t keeper = getpid();
    // Without the handlers that fork() runs, which may take locks of the threads
    // this process no longer has.
    const pid_t daemon = _Fork();
    if (daemon == 0)
        execDaemon(argv, keeper);
    const int reported = daemon > 0 ? daemon : -errno;
    [[maybe_unused]] const ssize_t written = write(ReportFd, &reported, sizeof reported);
    close(ReportFd);
    if (daemon < 0)
        _exit(1);

    sigset_t childAllowed;
    sigemptyset(&childAllowed);
    int status = 0;
    for (;;) {
        if (waitpid(daemon, &status, WNOHANG) == daemon)
            _exit(0);
        struct pollfd pipeEnd = {KeepAliveFd, POLLIN, 0};
        if (ppoll(&pipeEnd, 1, nullptr, &childAllowed) <= 0)
            continue;
        char ignored[64];
        const ssize_t got = read(KeepAliveFd, ignored, sizeof ignored);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    kill(daemon, SIGTERM);
    while (waitpid(daemon, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(0);
}

struct Child {
    int keeper = -1;
    int daemon = -1;
    int keepAlive = -1; // the write end of the keep-alive pipe
    int error = 0;
};

Child spawn(const QList<QByteArray>& arguments, int log) {
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    int keepAlive[2];
    int report[2];
    if (pipe2(keepAlive, O_CLOEXEC) != 0)
        return {.error = errno};
    if (pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        close(keepAlive[0]);
        close(keepAlive[1]);
        return {.error = error};
    }
    const pid_t keeper = fork();
    if (keeper == 0)
        runKeeper(argv.data(), keepAlive[0], report[1], log);
    const int forkError = errno;
    close(keepAlive[0]);
    close(report[1]);
    int daemon = -forkError;
    if (keeper > 0) {
        ssize_t got = 0;
        while ((got = read(report[0], &daemon, sizeof daemon)) < 0 && errno == EINTR) {
        }
        if (got != sizeof daemon)
            daemon = -EPIPE;
    }
    close(report[0]);
    if (daemon > 0)
        return {keeper, daemon, keepAlive[1], 0};
    close(keepAlive[1]);
    if (keeper > 0)
        waitForEnd(keeper, StopTimeoutMs);
    return {.error = -daemon};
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
    if (child.daemon < 0) {
        close(log);
        return {nullptr, FileResult::fromErrno(child.error)};
    }
    std::unique_ptr<QemuExport> running(
        new QemuExport(child.keeper, child.daemon, child.keepAlive, log, mountPoint, access));
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!MountTable::isFuseMount(mountPoint)) {
        if (hasEnded(child.keeper)) {
            running->forgetDaemon();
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

QemuExport::QemuExport(int keeper, int daemon, int keepAlive, int log, QString file, Access access)
    : m_keeper(keeper), m_pid(daemon), m_keepAlive(keepAlive), m_log(log), m_file(std::move(file)),
      m_access(access) {
    Mtools::inheritWhenWriting(m_keepAlive);
}

QemuExport::~QemuExport() {
    stop();
    if (m_log >= 0)
        close(m_log);
}

void QemuExport::forgetDaemon() {
    m_keeper = 0;
    m_pid = 0;
    if (m_keepAlive >= 0) {
        Mtools::stopInheriting(m_keepAlive);
        close(m_keepAlive);
        m_keepAlive = -1;
    }
}

// The keeper stops the daemon at the end of the keep-alive pipe; no step that
// writes runs now, so closing this end is the end.
void QemuExport::stop() {
    if (m_keeper > 0) {
        const int keeper = m_keeper;
        forgetDaemon();
        // A daemon that outlives the wait is left to finish writing; its mount stays
        // until it does, and the next start of the program removes what is left.
        if (!waitForEnd(keeper, StopTimeoutMs))
            return;
    }
    removeMountPoint();
}

// A daemon that is ending, or whose mount no longer answers (the kernel has cut
// its connection, and the mount is dead for good), is waited for.
bool QemuExport::isRunning() {
    const auto ending = [this] { return isEnding(m_pid) || isDeadMount(m_file); };
    if (m_keeper > 0 && (hasEnded(m_keeper) || (ending() && waitForEnd(m_keeper, StopTimeoutMs)))) {
        forgetDaemon();
        removeMountPoint();
    }
    return m_keeper > 0;
}

// A daemon that was killed leaves its mount behind, dead.
void QemuExport::removeMountPoint() const {
    if (MountTable::isFuseMount(m_file))
        MountTable::detach(m_file);
    unlink(QFile::encodeName(m_file).constData());
}
