#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <sys/stat.h>

// Another process that uses a disk image: an emulator that runs it, or a program
// that holds a lock on it (QEMU locks every image it opens).
struct OtherProgram {
    int pid = 0;
    QString name; // its command name ("qemu-system-i38")

    // "qemu-system-i38 (process 1234)"
    QString described() const;
};

// Looks through the open files and mappings of the processes this user may see
// (/proc): which one has the image open or mapped for writing, or holds a lock on it.
namespace ImageUsers {

enum class Use {
    Writing,       // has it open for writing, or a shared writable mapping of it
    WritingOrLock, // that, or holds any lock on it (shown in /proc/<pid>/fdinfo)
};

// The first such process other than this one and those ignored.
std::optional<OtherProgram> find(const struct stat& image, Use use, const QList<int>& ignored = {});
std::optional<OtherProgram> find(const QString& imagePath, Use use, const QList<int>& ignored = {});
// The command name of a process ("another program" where it cannot be read).
QString commandName(int pid);

} // namespace ImageUsers
