#include "platform/drives/image/Mtools.h"

#include "platform/drives/LongWriteNotice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <optional>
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

// Reads standard output as it comes, so that more than maxOutput is noticed early;
// nothing when a step that reads outlives its time or gives too much. A step that
// writes is waited for to its end: its output is kept only up to maxOutput.
std::optional<QByteArray> collectOutput(QProcess& process, Mtools::Step step, qint64 maxOutput,
                                        Mtools::Outcome& outcome) {
    const bool reads = step == Mtools::Step::Reads;
    QElapsedTimer waited;
    waited.start();
    QByteArray output;
    while (process.state() != QProcess::NotRunning) {
        if (reads && waited.hasExpired(Mtools::TimeoutMs)) {
            outcome = Mtools::Outcome::TimedOut;
            return std::nullopt;
        }
        process.waitForReadyRead(PollMs);
        output += process.readAllStandardOutput();
        if (output.size() > maxOutput) {
            if (reads) {
                outcome = Mtools::Outcome::TooLarge;
                return std::nullopt;
            }
            output.truncate(maxOutput);
        }
        if (!reads)
            LongWriteNotice::stillWriting(std::chrono::milliseconds(waited.elapsed()));
    }
    output += process.readAllStandardOutput();
    return output;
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
    case Outcome::Failed:
        break;
    }
    return message.isEmpty() ? QStringLiteral("mtools failed") : QStringLiteral("mtools: ") + message;
}

Mtools::Result Mtools::run(const QString& command, const QStringList& options, const QStringList& paths,
                           Step step, qint64 maxOutput) const {
    Result result;
    const MtoolsHome& home = mtoolsHome();
    if (!home.isReady()) {
        result.message = QStringLiteral("no private folder for its configuration");
        return result;
    }
    QProcess process;
    process.setProcessEnvironment(environmentFor(home));
    process.setStandardInputFile(QProcess::nullDevice());
    // The image reaches the command under its descriptor number; only this one
    // descriptor loses its close-on-exec flag, and only in the child. The command
    // runs in a session of its own: a signal to the program's process group (Ctrl+C
    // in its terminal) ends the program but lets a started step finish, since FAT
    // has no journal to undo a step cut off halfway; and without a controlling
    // terminal mtools asks nothing (it asks on /dev/tty, whatever its input is, and
    // a step in the background of a terminal would stop there). The step keeps the
    // image's locks (they belong to the shared descriptor) until it is done.
    const int fd = m_fd;
    process.setChildProcessModifier([fd] {
        fcntl(fd, F_SETFD, 0);
        setsid();
    });
    process.start(command, QStringList{QStringLiteral("-i"), imageArgument(m_fd, m_offset)} + options +
                               QStringList{QStringLiteral("--")} + paths);
    if (!process.waitForStarted(TimeoutMs)) {
        result.outcome = Outcome::NotStarted;
        return result;
    }
    result.outcome = Outcome::Done;
    const auto output = collectOutput(process, step, maxOutput, result.outcome);
    if (!output) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.output = *output;
    result.message = QString::fromUtf8(process.readAllStandardError()).trimmed().replace(u'\n', u' ');
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        result.outcome = Outcome::Failed;
    return result;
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
