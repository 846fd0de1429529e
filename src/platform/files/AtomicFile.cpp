#include "platform/files/AtomicFile.h"

#include "platform/files/FileAttributes.h"
#include "platform/files/HostFolder.h"
#include "platform/files/HostTarget.h"
#include "platform/files/RegularFile.h"
#include "platform/files/TemporaryFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t PermissionBits = 07777;
constexpr qint64 CopyChunk = 1 << 20;
constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// What the file being replaced passes on to its successor.
struct OldFile {
    FileResult result = FileResult::success();
    bool exists = false;
    mode_t mode = 0;
    FileAttributes::Kept kept;

    bool isReadOnly() const {
        const bool fatReadOnly = kept.fatAttributes && (*kept.fatAttributes & FileAttributes::ReadOnly);
        return exists && (!(mode & AnyWriteBit) || fatReadOnly);
    }

    // Best effort: some file systems (FAT through FUSE) keep no modes or attributes.
    void passOnTo(int fd) const {
        if (!exists)
            return;
        fchmod(fd, mode & PermissionBits);
        FileAttributes::restore(fd, kept);
    }
};

// Only a regular file is opened (to read its DOS attributes), never followed out
// of the folder: a name that has become a link or anything else is refused.
OldFile inspect(const HostFolder& folder, const QByteArray& name) {
    OldFile old;
    struct stat entry {};
    if (fstatat(folder.fd(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            old.result = FileResult::fromErrno(errno);
        return old;
    }
    if (!S_ISREG(entry.st_mode)) {
        old.result =
            FileResult::failure(S_ISDIR(entry.st_mode) ? FileError::IsFolder : FileError::NotRegularFile);
        return old;
    }
    const int fd = openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        old.result = FileResult::fromErrno(errno);
        return old;
    }
    old.exists = true;
    old.mode = entry.st_mode;
    old.kept = FileAttributes::keep(fd);
    close(fd);
    return old;
}

// Which old file a replacement accepts.
enum class Target {
    Writable,             // a missing file, or one that is not read-only
    ExistingEvenReadOnly, // an existing file, read-only or not
};

// fill(TemporaryFile&) writes the new contents.
template <typename Fill>
FileResult replace(const HostFolder& folder, const QString& name, Target accepted, Fill fill) {
    const OldFile old = inspect(folder, QFile::encodeName(name));
    if (!old.result)
        return old.result;
    if (accepted == Target::ExistingEvenReadOnly && !old.exists)
        return FileResult::failure(FileError::NotFound);
    if (accepted == Target::Writable && old.isReadOnly())
        return FileResult::failure(FileError::ReadOnly);
    TemporaryFile file(folder);
    if (!file.result())
        return file.result();
    if (FileResult filled = fill(file); !filled)
        return filled;
    old.passOnTo(file.fd());
    return file.replace(name);
}

// The name is looked at first so that an existing file costs no write; the new file
// still takes the name only where no other has it by then.
template <typename Fill> FileResult createNew(const HostFolder& folder, const QString& name, Fill fill) {
    struct stat entry {};
    if (fstatat(folder.fd(), QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        return FileResult::failure(FileError::Exists);
    if (errno != ENOENT)
        return FileResult::fromErrno(errno);
    TemporaryFile file(folder);
    if (!file.result())
        return file.result();
    if (FileResult filled = fill(file); !filled)
        return filled;
    return file.create(name);
}

} // namespace

namespace AtomicFile {

FileResult write(const HostFolder& folder, const QString& name, const QByteArray& data) {
    return replace(folder, name, Target::Writable, [&](TemporaryFile& file) { return file.write(data); });
}

FileResult replaceKeepingAttributes(const HostFolder& folder, const QString& name, const QByteArray& data) {
    return replace(folder, name, Target::ExistingEvenReadOnly,
                   [&](TemporaryFile& file) { return file.write(data); });
}

FileResult create(const HostFolder& folder, const QString& name, const QByteArray& data) {
    return createNew(folder, name, [&](TemporaryFile& file) { return file.write(data); });
}

FileResult copy(const QString& fromHostPath, const HostFolder& folder, const QString& name) {
    RegularFile source = RegularFile::open(fromHostPath);
    if (!source.result())
        return source.result();
    return replace(folder, name, Target::Writable, [&](TemporaryFile& file) {
        QByteArray chunk;
        while (!(chunk = source.read(CopyChunk)).isEmpty()) {
            if (FileResult written = file.write(chunk); !written)
                return written;
        }
        return source.result();
    });
}

FileResult write(const QString& hostPath, const QByteArray& data) {
    const HostTarget target = HostTarget::resolve(hostPath);
    if (!target.result)
        return target.result;
    const HostFolder folder = HostFolder::open(target.folder);
    if (!folder.result())
        return folder.result();
    return write(folder, target.name, data);
}

} // namespace AtomicFile
