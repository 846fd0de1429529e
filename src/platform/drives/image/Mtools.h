#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Runs one command of Debian's mtools (mattrib, mtype, mshowfat, mcopy, mren, mdel,
// mlabel) on the FAT volume of an open disk image. The command gets the image as an
// inherited descriptor (/proc/self/fd/N), so it works on the very file the caller
// opened, checked and locked, whatever its path; it reads the program's own
// configuration (the user's ~/.mtoolsrc and MTOOLS_* variables are not consulted),
// gets its arguments as a list (no shell), "--" before its paths (so that a name
// that starts with "-" is no option), no input and no terminal to ask questions on.
// A step that only reads is ended when it takes too long; a step that writes never
// is, by the program or by a signal that ends it: FAT has no journal, and a step cut
// between its writes leaves the volume damaged.
class Mtools {
public:
    enum class Step { Reads, Writes };

    enum class Outcome {
        Done,
        Failed,     // mtools reported an error (message())
        NotStarted, // mtools is not installed
        TimedOut,
        TooLarge, // more output than asked for
        Stopped,  // the caller stopped a step that reads
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        QByteArray output;
        QString message; // mtools' own error text

        bool ok() const { return outcome == Outcome::Done; }
        // mtools found no entry of the name or pattern it was given.
        bool notFound() const;
        bool diskFull() const;
        // Why the command failed, in words for a message box.
        QString reason() const;
    };

    // For a step that only reads.
    static constexpr int TimeoutMs = 30'000;
    static constexpr qint64 DefaultMaxOutput = 16 * 1024 * 1024;

    // The image stays open (fd) while commands run; its volume starts at volumeOffset.
    Mtools(int imageFd, qint64 volumeOffset) : m_fd(imageFd), m_offset(volumeOffset) {}

    // command is the tool ("mattrib"); the image option comes first, then the options,
    // "--" and the paths. A step that writes is waited for however long it takes,
    // and a LongWriteNotice hears of a long one.
    Result run(const QString& command, const QStringList& options, const QStringList& paths,
               Step step = Step::Reads, qint64 maxOutput = DefaultMaxOutput) const;

    // Copies files of the volume (mtools paths) into a host folder, each under the
    // last name given, in one step that reads: mcopy -v. The output is what mcopy
    // said, a line for each copy ("Copying ::/LOGO.SYS") and each name not found. A
    // copy larger than maxFileBytes is cut short, just past that size.
    Result copyOut(const QStringList& paths, const QString& hostFolder, qint64 maxFileBytes) const;
    // A step that reads, started and not yet waited for, so that it runs while the
    // program does something else. A step nobody finishes is ended.
    class Started {
    public:
        Started(); // no step
        Started(Started&&) noexcept;
        Started& operator=(Started&&) noexcept;
        ~Started();
        // Waits for the step, as run() does; once.
        Result finish();

    private:
        friend class Mtools;
        struct State;
        explicit Started(std::unique_ptr<State> state);
        std::unique_ptr<State> m_state;
    };
    // copyOut() and run() of a step that reads, started.
    Started startCopyOut(const QStringList& paths, const QString& hostFolder, qint64 maxFileBytes) const;
    Started startReading(const QString& command, const QStringList& options, const QStringList& paths) const;

    // Runs a step that reads and hands its output on as it comes, instead of keeping
    // it: `consume` is called at least every tenth of a second, with what came since
    // (maybe nothing); the step is ended (Stopped) when it returns false.
    using Consumer = std::function<bool(const QByteArray& output)>;
    Result stream(const QString& command, const QStringList& options, const QStringList& paths,
                  const Consumer& consume) const;

    // The names as an mtools path on the volume ("::/WINDOWS/LOGOW.SYS"), each escaped
    // so that mtools takes it literally, not as a pattern.
    static QString path(const QStringList& names);

    // A descriptor that every step that writes inherits from now on, and keeps until
    // it ends, whatever becomes of the program: the keep-alive pipe of an export,
    // whose daemon must serve the step to its end. Until stopInheriting().
    static void inheritWhenWriting(int fd);
    static void stopInheriting(int fd);

private:
    int m_fd;
    qint64 m_offset;
};
