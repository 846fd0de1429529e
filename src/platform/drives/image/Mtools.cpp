#include "platform/drives/image/Mtools.h"

#include "platform/drives/LongWriteNotice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Global settings, so that a system-wide /etc/mtools.conf cannot change names or
// checks: names as stored (upper-case short names stay upper case), long names
// made where a name needs one, the usual checks of the volume, and code page 850,
// mtools' default, which holds the Latin-1 letters.
const QByteArray Configuration = "MTOOLS_LOWER_CASE=0\n"
                                 "MTOOLS_NO_VFAT=0\n"
                                 "MTOOLS_NAME_NUMERIC_TAIL=1\n"
                                 "MTOOLS_SKIP_CHECK=0\n"
                                 "MTOOLS_FAT_COMPATIBILITY=1\n"
                                 "default_codepage=850\n";

// A folder of this process's own for mtools: its configuration file, and its home,
// so that no ~/.mtoolsrc is found. Made on first use, removed at exit.
class MtoolsHome {
public:
    MtoolsHome() {
        QFile file(configuration());
        m_ready = m_dir.isValid() && file.open(QIODevice::WriteOnly) &&
                  file.write(Configuration) == Configuration.size() && file.flush();
    }

    bool isReady() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    QString configuration() const { return m_dir.filePath(QStringLiteral("mtoolsrc")); }

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/vanu-logo-manager-mtools-XXXXXX")};
    bool m_ready = false;
};

const MtoolsHome& mtoolsHome() {
    static const MtoolsHome home;
    return home;
}

struct Inherited {
    QMutex mutex;
    QList<int> fds;
};

// Never destroyed: exports are stopped by the destructors of other statics, after
// this one would be gone.
Inherited& inherited() {
    static auto* const descriptors = new Inherited;
    return *descriptors;
}

QList<int> inheritedWhenWriting() {
    Inherited& descriptors = inherited();
    const QMutexLocker lock(&descriptors.mutex);
    return descriptors.fds;
}

QProcessEnvironment environmentFor(const MtoolsHome& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("MTOOLS"), Qt::CaseInsensitive))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("MTOOLSRC"), home.configuration());
    // Names come and go in UTF-8.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// "/proc/self/fd/5@@32256": mtools' form of an image whose volume starts at an offset.
QString imageArgument(int fd, qint64 offset) {
    const QString image = QStringLiteral("/proc/self/fd/") + QString::number(fd);
    return offset == 0 ? image : image + QStringLiteral("@@") + QString::number(offset);
}

constexpr int PollMs = 100;

// One command, and what the caller wants of it.
struct Call {
    QString command;
    QStringList options;
    QStringList paths;
    Mtools::Step step = Mtools::Step::Reads;
    qint64 maxOutput = Mtools::DefaultMaxOutput;
    // Files it writes on the host are cut short past this size; 0: no limit.
    qint64 maxFileBytes = 0;
    // Gets the output as it comes, instead of the result; ends the step with false.
    const Mtools::Consumer* consume = nullptr;
};

// Reads standard output as it comes, so that more than maxOutput is noticed early;
// nothing when a step that reads outlives its time, gives too much or is stopped. A
// step that writes is waited for to its end: its output is kept only up to maxOutput.
std::optional<QByteArray> collectOutput(QProcess& process, const Call& call, Mtools::Outcome& outcome) {
    const bool reads = call.step == Mtools::Step::Reads;
    QElapsedTimer waited;
    waited.start();
    QByteArray output;
    const auto take = [&] {
        if (!call.consume) {
            output += process.readAllStandardOutput();
            return true;
        }
        // Called at each poll, with nothing where nothing came, so that it can stop.
        return (*call.consume)(process.readAllStandardOutput());
    };
    while (process.state() != QProcess::NotRunning) {
        if (reads && waited.hasExpired(Mtools::TimeoutMs)) {
            outcome = Mtools::Outcome::TimedOut;
            return std::nullopt;
        }
        process.waitForReadyRead(PollMs);
        if (!take()) {
            outcome = Mtools::Outcome::Stopped;
            return std::nullopt;
        }
        if (output.size() > call.maxOutput) {
            if (reads) {
                outcome = Mtools::Outcome::TooLarge;
                return std::nullopt;
            }
            output.truncate(call.maxOutput);
        }
        if (!reads)
            LongWriteNotice::stillWriting(std::chrono::milliseconds(waited.elapsed()));
    }
    if (!take())
        outcome = Mtools::Outcome::Stopped;
    return output;
}

// A command started: its process, or why there is none (result).
struct Launched {
    std::unique_ptr<QProcess> process;
    Mtools::Result result;
};

Launched launch(int fd, qint64 offset, const Call& call) {
    Launched launched;
    const MtoolsHome& home = mtoolsHome();
    if (!home.isReady()) {
        launched.result.message = QStringLiteral("no private folder for its configuration");
        return launched;
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environmentFor(home));
    process->setStandardInputFile(QProcess::nullDevice());
    // The image reaches the command under its descriptor number; only this one
    // descriptor loses its close-on-exec flag, and only in the child. The command
    // runs in a session of its own: a signal to the program's process group (Ctrl+C
    // in its terminal) ends the program but lets a started step finish, since FAT
    // has no journal to undo a step cut off halfway; and without a controlling
    // terminal mtools asks nothing (it asks on /dev/tty, whatever its input is, and
    // a step in the background of a terminal would stop there). The step keeps the
    // image's locks (they belong to the shared descriptor) until it is done. A limit
    // on the size of the files it writes makes a write past it fail (SIGXFSZ, which
    // would end the command, is ignored). A step that writes also keeps what must
    // outlive the program for it (an export's keep-alive pipe).
    const rlim_t fileLimit = call.maxFileBytes > 0 ? rlim_t(call.maxFileBytes) + 1 : 0;
    const QList<int> kept = call.step == Mtools::Step::Writes ? inheritedWhenWriting() : QList<int>{};
    process->setChildProcessModifier([fd, fileLimit, &kept] {
        fcntl(fd, F_SETFD, 0);
        for (const int keptFd : kept)
            fcntl(keptFd, F_SETFD, 0);
        setsid();
        if (fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    process->start(call.command, QStringList{QStringLiteral("-i"), imageArgument(fd, offset)} + call.options +
                                     QStringList{QStringLiteral("--")} + call.paths);
    if (!process->waitForStarted(Mtools::TimeoutMs)) {
        launched.result.outcome = Mtools::Outcome::NotStarted;
        return launched;
    }
    launched.process = std::move(process);
    return launched;
}

Mtools::Result complete(QProcess& process, const Call& call) {
    Mtools::Result result;
    result.outcome = Mtools::Outcome::Done;
    const auto output = collectOutput(process, call, result.outcome);
    if (!output) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = *output;
    const QByteArray errors = process.readAllStandardError();
    result.message = QString::fromUtf8(errors).trimmed().replace(u'\n', u' ');
    if (call.maxFileBytes > 0)
        result.output = errors;
    if (result.outcome == Mtools::Outcome::Done &&
        (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        result.outcome = Mtools::Outcome::Failed;
    return result;
}

Mtools::Result execute(int fd, qint64 offset, const Call& call) {
    Launched launched = launch(fd, offset, call);
    return launched.process ? complete(*launched.process, call) : launched.result;
}

Call copyOutCall(const QStringList& paths, const QString& hostFolder, qint64 maxFileBytes) {
    const QString into = hostFolder.endsWith(u'/') ? hostFolder : hostFolder + u'/';
    return {QStringLiteral("mcopy"), {QStringLiteral("-v")},   paths + QStringList{into},
            Mtools::Step::Reads,     Mtools::DefaultMaxOutput, std::max<qint64>(maxFileBytes, 1)};
}

} // namespace

bool Mtools::Result::notFound() const {
    return outcome == Outcome::Failed && (message.contains(QLatin1String("not found")) ||
                                          message.contains(QLatin1String("no match for target")));
}

bool Mtools::Result::diskFull() const {
    return outcome == Outcome::Failed && message.contains(QLatin1String("Disk full"));
}

QString Mtools::Result::reason() const {
    switch (outcome) {
    case Outcome::Done:
        return {};
    case Outcome::NotStarted:
        return QStringLiteral("mtools is not installed (Debian package mtools)");
    case Outcome::TimedOut:
        return QStringLiteral("mtools did not finish within %1 seconds").arg(TimeoutMs / 1000);
    case Outcome::TooLarge:
        return QStringLiteral("File too large");
    case Outcome::Stopped:
        return QStringLiteral("stopped");
    case Outcome::Failed:
        break;
    }
    return message.isEmpty() ? QStringLiteral("mtools failed") : QStringLiteral("mtools: ") + message;
}

void Mtools::inheritWhenWriting(int fd) {
    Inherited& descriptors = inherited();
    const QMutexLocker lock(&descriptors.mutex);
    descriptors.fds << fd;
}

void Mtools::stopInheriting(int fd) {
    Inherited& descriptors = inherited();
    const QMutexLocker lock(&descriptors.mutex);
    descriptors.fds.removeOne(fd);
}

Mtools::Result Mtools::run(const QString& command, const QStringList& options, const QStringList& paths,
                           Step step, qint64 maxOutput) const {
    return execute(m_fd, m_offset, {command, options, paths, step, maxOutput});
}

Mtools::Result Mtools::copyOut(const QStringList& paths, const QString& hostFolder,
                               qint64 maxFileBytes) const {
    return execute(m_fd, m_offset, copyOutCall(paths, hostFolder, maxFileBytes));
}

struct Mtools::Started::State {
    Call call;
    Launched launched;
};

Mtools::Started::Started(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Mtools::Started::Started() = default;
Mtools::Started::Started(Started&&) noexcept = default;
Mtools::Started& Mtools::Started::operator=(Started&&) noexcept = default;

// A step nobody waits for any more is ended: it only reads.
Mtools::Started::~Started() {
    if (m_state && m_state->launched.process) {
        m_state->launched.process->kill();
        m_state->launched.process->waitForFinished();
    }
}

Mtools::Result Mtools::Started::finish() {
    if (!m_state)
        return {};
    const std::unique_ptr<State> state = std::move(m_state);
    return state->launched.process ? complete(*state->launched.process, state->call) : state->launched.result;
}

Mtools::Started Mtools::startCopyOut(const QStringList& paths, const QString& hostFolder,
                                     qint64 maxFileBytes) const {
    auto state = std::make_unique<Started::State>();
    state->call = copyOutCall(paths, hostFolder, maxFileBytes);
    state->launched = launch(m_fd, m_offset, state->call);
    return Started(std::move(state));
}

Mtools::Started Mtools::startReading(const QString& command, const QStringList& options,
                                     const QStringList& paths) const {
    auto state = std::make_unique<Started::State>();
    state->call = {command, options, paths};
    state->launched = launch(m_fd, m_offset, state->call);
    return Started(std::move(state));
}

Mtools::Result Mtools::stream(const QString& command, const QStringList& options, const QStringList& paths,
                              const Consumer& consume) const {
    return execute(m_fd, m_offset, {command, options, paths, Step::Reads, DefaultMaxOutput, 0, &consume});
}

QString Mtools::path(const QStringList& names) {
    QStringList escaped;
    for (const QString& name : names) {
        QString literal;
        for (const QChar c : name) {
            if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\')
                literal += u'\\';
            literal += c;
        }
        escaped.append(literal);
    }
    return QStringLiteral("::/") + escaped.join(u'/');
}
