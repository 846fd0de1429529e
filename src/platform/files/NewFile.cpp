/*
 * Writes data to a new file, trying "stem.ext", then "stem 2.ext" and so on up to number 9999.
 * Each name is created with O_EXCL through a descriptor of the opened folder, so an existing entry
 * is never overwritten. If the write or close fails, the file that was just created is removed
 * again.
 */
#include "platform/files/NewFile.h"

#include "platform/files/HostFolder.h"
#include "platform/files/HostPaths.h"
#include "platform/files/HostText.h"
#include "platform/files/WriteAll.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int MaxNumber = 9999;
constexpr mode_t NewFileMode = 0644;
// Leaves room for the number and the extension within the 255 bytes of a name.
constexpr qsizetype MaxStemBytes = 200;

QString fittingStem(QString stem) {
    stem.replace(u'/', u'_');
    // The size is measured in host bytes because the name limit is in bytes. Two units are chopped
    // when the last one is a low surrogate, so that a pair is never split.
    while (HostText::toHost(stem).size() > MaxStemBytes)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    // A stem left empty or all whitespace becomes "picture"; any other stem is kept untrimmed.
    return stem.trimmed().isEmpty() ? QStringLiteral("picture") : stem;
}

QString nameFor(const QString& stem, const QString& extension, int number) {
    const QString numbered = number == 1 ? stem : stem + u' ' + QString::number(number);
    return numbered + u'.' + extension;
}

} // namespace

namespace NewFile {

Written write(const QString& hostFolder, const QString& stem, const QString& extension,
              const QByteArray& data) {
    if (const FileResult made = HostPaths::makeFolders(hostFolder); !made)
        return {made, {}};
    const HostFolder folder = HostFolder::open(hostFolder);
    if (!folder.result())
        return {folder.result(), {}};
    const QString fitting = fittingStem(stem);
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString name = nameFor(fitting, extension, number);
        const QByteArray encoded = HostText::toHost(name);
        const int fd = openat(folder.fd(), encoded.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
        // EEXIST moves on to the next number; any other failure ends the search.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {FileResult::fromErrno(errno), {}};
        FileResult written = writeAll(fd, data);
        // A close error is reported only when the write succeeded, so the first failure is the one
        // returned.
        if (::close(fd) != 0 && written)
            written = FileResult::fromErrno(errno);
        if (!written) {
            unlinkat(folder.fd(), encoded.constData(), 0);
            return {written, {}};
        }
        // The path returned is built from the folder as the caller gave it, not from the
        // descriptor.
        return {FileResult::success(), QDir(hostFolder).filePath(name)};
    }
    return {FileResult::failure(QStringLiteral("Every name from \"") + nameFor(fitting, extension, 1) +
                                QStringLiteral("\" on is taken")),
            {}};
}

} // namespace NewFile
