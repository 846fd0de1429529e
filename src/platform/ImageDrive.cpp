/*
 * Works on a FAT volume inside a disk-image file that is mapped as a drive letter, by running
 * mtools commands against an open descriptor and the volume's offset. Reads use ReadVolume, which
 * opens the image read-only. Changes use Change, which takes an ImageClaim, finds the volume and
 * lists the target folder. A write copies the data in under a temporary name, sets its attributes,
 * syncs, renames it over the old name and syncs again. Copies go through memory by way of
 * DosFileSystem.
 */
#include "platform/ImageDrive.h"

#include "platform/DiskImage.h"
#include "platform/DosPath.h"
#include "platform/DriveMap.h"
#include "platform/FileAttributes.h"
#include "platform/ImageClaim.h"
#include "platform/Mtools.h"
#include "platform/TemporaryFile.h"
#include "platform/Wildcard.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Copies through an image are made in memory; no screen or bitmap comes near this.
constexpr qint64 MaxCopySize = 64 * 1024 * 1024;

// problem() puts this after "Drive X: (disk image …) ".
const QString NoFatVolume = QStringLiteral("is not a FAT volume, nor a disk with a FAT partition");

// One directory entry, with DOS attribute bits built from mattrib's letters.
struct Entry {
    QString name;
    quint32 attributes = 0;

    bool isFolder() const { return attributes & FileAttributes::Directory; }
};

// Unknown letters are ignored; for example "RA" gives ReadOnly | Archive.
quint32 attributesOf(const QByteArray& flags) {
    quint32 attributes = 0;
    for (const char flag : flags) {
        switch (flag) {
        case 'R':
            attributes |= FileAttributes::ReadOnly;
            break;
        case 'H':
            attributes |= FileAttributes::Hidden;
            break;
        case 'S':
            attributes |= FileAttributes::System;
            break;
        case 'D':
            attributes |= FileAttributes::Directory;
            break;
        case 'A':
            attributes |= FileAttributes::Archive;
            break;
        default:
            break;
        }
    }
    return attributes;
}

// "mattrib -X" lists one entry a line: its attribute letters, a blank, its path.
QList<Entry> parseListing(const QByteArray& output) {
    QList<Entry> entries;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        // Lines with no blank, such as the empty one after the final newline, are skipped.
        if (blank < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(blank + 1));
        // The name is the part after the last '/'. For "RA /SYS/IO.SYS" this is "IO.SYS", marked
        // ReadOnly and Archive.
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral(".."))
            entries.append(Entry{name, attributesOf(line.left(blank))});
    }
    return entries;
}

// FAT keeps one entry per name, whatever its letter case.
const Entry* find(const QList<Entry>& entries, const QString& name) {
    // The first entry whose name matches regardless of case. The pointer points into the list and
    // is only good while that list is alive and unchanged.
    for (const Entry& entry : entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

struct Listing {
    FileResult result = FileResult::success();
    QList<Entry> entries;
};

// The entries of a folder, in directory order, "." and ".." left out.
Listing listFolder(const Mtools& mtools, const QStringList& folder) {
    const QString everything =
        folder.isEmpty() ? QStringLiteral("::/*") : Mtools::path(folder) + QStringLiteral("/*");
    const Mtools::Result listed = mtools.run(QStringLiteral("mattrib"), {QStringLiteral("-X"), everything});
    if (listed.ok())
        return {FileResult::success(), parseListing(listed.output)};
    // A folder always lists "." and ".."; only the root can have nothing to list.
    if (listed.notFound())
        return {folder.isEmpty() ? FileResult::success() : FileResult::fromErrno(ENOENT), {}};
    // Any other failure carries mtools' own reason.
    return {FileResult::failure(listed.reason()), {}};
}

// The image open for reading, and where its volume starts.
class ReadVolume {
public:
    // The image is opened without a claim. A failed open gives "cannot be opened: " plus the errno
    // text, and a missing FAT volume gives NoFatVolume. Otherwise error() stays empty.
    explicit ReadVolume(const QString& image)
        : m_fd(open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd < 0) {
            m_error = QStringLiteral("cannot be opened: ") + FileResult::fromErrno(errno).reason();
            return;
        }
        m_offset = DiskImage::fatVolumeOffset(m_fd);
        if (!m_offset)
            m_error = NoFatVolume;
    }
    ~ReadVolume() {
        if (m_fd >= 0)
            close(m_fd);
    }
    ReadVolume(const ReadVolume&) = delete;
    ReadVolume& operator=(const ReadVolume&) = delete;

    // Empty when the volume can be read.
    const QString& error() const { return m_error; }
    // The offset defaults to 0; callers check error() first, so a descriptor with no volume is
    // never used.
    Mtools mtools() const { return Mtools(m_fd, m_offset.value_or(0)); }

private:
    int m_fd;
    std::optional<qint64> m_offset;
    QString m_error;
};

struct Place {
    QStringList folder;
    QString name;
};

// The folder and name of a path on the drive; nothing for the drive's root.
std::optional<Place> placeOf(const DosPath& path) {
    // "D:\SUB\FILE.TXT" gives the folder {"SUB"} and the name "FILE.TXT"; "D:\" gives nothing.
    if (path.components.isEmpty())
        return std::nullopt;
    return Place{path.components.mid(0, path.components.size() - 1), path.components.last()};
}

// "Volume label is Win 95 (abbr=WIN 95     )" gives "Win 95". Output that does not begin with the
// prefix gives an empty label.
QString labelIn(const QByteArray& mlabelOutput) {
    const QString text = QString::fromUtf8(mlabelOutput).trimmed();
    const QString prefix = QStringLiteral("Volume label is ");
    if (!text.startsWith(prefix))
        return {};
    QString label = text.mid(prefix.size());
    // mlabel adds the short form of a label that needs one: "Win 95 (abbr=WIN 95     )".
    const qsizetype abbreviation = label.indexOf(QStringLiteral(" (abbr="));
    if (abbreviation >= 0)
        label.truncate(abbreviation);
    return label.trimmed();
}

QString unusedTemporaryName(const QList<Entry>& entries) {
    // Tries "~VLM0000.TMP" through "~VLMFFFF.TMP", with hex digits in capitals (10 gives
    // "~VLM000A.TMP"). It takes the first one not in the listing, matched regardless of case.
    for (int number = 0; number <= 0xFFFF; ++number) {
        const QString name = QStringLiteral("~VLM%1.TMP").arg(number, 4, 16, QLatin1Char('0')).toUpper();
        if (!find(entries, name))
            return name;
    }
    return {};
}

// The mattrib arguments that give a new file the old one's hidden, system and
// archive attributes (a new file has only archive).
QStringList attributeChanges(quint32 old) {
    // Read-only is never carried over, because write refuses to replace a read-only file. For
    // example, an old file that is Hidden with no Archive gives {"+h", "-a"}.
    QStringList changes;
    if (old & FileAttributes::Hidden)
        changes << QStringLiteral("+h");
    if (old & FileAttributes::System)
        changes << QStringLiteral("+s");
    if (!(old & FileAttributes::Archive))
        changes << QStringLiteral("-a");
    return changes;
}

// One change of the image: claimed, with its volume found, a folder's entries at hand.
class Change {
public:
    // The steps run in order and stop at the first failure. A failed claim or a missing volume
    // sets imageProblem and leaves result() failed with no reason, so callers check imageProblem()
    // first.
    Change(const QString& image, const QStringList& folder)
        : m_claim(ImageClaim::take(image)), m_folder(folder) {
        if (!m_claim.result()) {
            m_imageProblem = m_claim.result().reason();
            return;
        }
        m_offset = DiskImage::fatVolumeOffset(m_claim.fd());
        if (!m_offset) {
            m_imageProblem = NoFatVolume;
            return;
        }
        const Listing listing = listFolder(mtools(), folder);
        m_result = listing.result;
        m_entries = listing.entries;
    }

    // What keeps the image from being changed; empty when nothing does.
    const QString& imageProblem() const { return m_imageProblem; }
    // Whether the folder could be listed.
    const FileResult& result() const { return m_result; }
    // Matched regardless of case, against the folder's listing as taken when the change began.
    const Entry* entry(const QString& name) const { return find(m_entries, name); }
    Mtools mtools() const { return Mtools(m_claim.fd(), m_offset.value_or(0)); }
    QString path(const QString& name) const { return Mtools::path(m_folder + QStringList{name}); }
    const ImageClaim& claim() const { return m_claim; }

    // Removes the temporary files of earlier runs that were killed: while the
    // claim is held, no run is writing one.
    void sweepLeftovers() const {
        QStringList leftovers;
        for (const Entry& entry : m_entries) {
            // Only files with temporary names are deleted; folders are kept.
            if (TemporaryFile::isTemporaryName(entry.name) && !entry.isFolder())
                leftovers << path(entry.name);
        }
        if (!leftovers.isEmpty())
            mtools().run(QStringLiteral("mdel"), leftovers);
    }
    QString temporaryName() const { return unusedTemporaryName(m_entries); }

private:
    ImageClaim m_claim;
    QStringList m_folder;
    std::optional<qint64> m_offset;
    QString m_imageProblem;
    // Starts failed, so a change that never got as far as listing reports failure.
    FileResult m_result = FileResult::failure(QString());
    QList<Entry> m_entries;
};

// Writes data to the image as a new file of that (unused) name.
Mtools::Result copyIn(const Change& change, const QString& name, const QByteArray& data) {
    // The data is staged in a host temporary file, which is removed when this function returns.
    // That file is then copied onto the image, with "-D o" for a name clash.
    QTemporaryFile source;
    if (!source.open() || source.write(data) != data.size() || !source.flush()) {
        Mtools::Result failed;
        failed.message = QStringLiteral("the new contents could not be staged: ") + source.errorString();
        return failed;
    }
    return change.mtools().run(QStringLiteral("mcopy"), {QStringLiteral("-D"), QStringLiteral("o"),
                                                         source.fileName(), change.path(name)});
}

} // namespace

// Only absolute paths can be on an image drive, and only when that drive's root is a regular file
// rather than a folder.
std::optional<ImageDrive> ImageDrive::forPath(const QString& dosPath) {
    const DosPath path = DosPath::parse(dosPath);
    if (path.kind != DosPath::Kind::Absolute)
        return std::nullopt;
    const auto root = DriveMap::hostRoot(path.drive);
    if (!root || !isImage(*root))
        return std::nullopt;
    return ImageDrive(path.drive, *root);
}

bool ImageDrive::isImage(const QString& hostRoot) {
    return QFileInfo(hostRoot).isFile();
}

// For letter 'd', image "/x/disk.img" and what "is full", this gives "Drive D: (disk image
// /x/disk.img) is full".
FileResult ImageDrive::problem(const QString& what) const {
    return FileResult::failure(QStringLiteral("Drive ") + m_letter.toUpper() +
                               QStringLiteral(": (disk image ") + m_image + QStringLiteral(") ") + what);
}

// An unreadable volume and a failed listing both give nothing, as an unreadable host folder does.
// Names come in directory order.
std::optional<QStringList> ImageDrive::list(const QString& folder, const QString& pattern,
                                            DosFileSystem::ListKind kind) const {
    const ReadVolume volume(m_image);
    if (!volume.error().isEmpty())
        return std::nullopt;
    const Listing listing = listFolder(volume.mtools(), DosPath::parse(folder).components);
    if (!listing.result)
        return std::nullopt;
    QStringList names;
    for (const Entry& entry : listing.entries) {
        const bool wanted = kind == DosFileSystem::ListKind::FilesAndFolders || !entry.isFolder();
        if (wanted && Wildcard::matches(pattern, entry.name))
            names.append(entry.name);
    }
    return names;
}

std::optional<quint32> ImageDrive::attributes(const QString& path) const {
    // The drive root has no place and reports Directory. A missing entry or a failed volume or
    // listing gives nothing.
    const auto place = placeOf(DosPath::parse(path));
    if (!place)
        return FileAttributes::Directory;
    const ReadVolume volume(m_image);
    if (!volume.error().isEmpty())
        return std::nullopt;
    const Listing listing = listFolder(volume.mtools(), place->folder);
    const Entry* entry = find(listing.entries, place->name);
    return entry ? std::optional(entry->attributes) : std::nullopt;
}

// A listing failure comes with no entries, so it is reported only through the not-found branch.
// mtype is capped at maxBytes. TooLarge becomes EFBIG, as readFile reports it, so a caller sees an
// oversize file the same way on both kinds of drive.
DosFileSystem::Contents ImageDrive::read(const QString& path, qint64 maxBytes) const {
    const auto place = placeOf(DosPath::parse(path));
    if (!place)
        return {FileResult::failure(FileReason::IsFolder), {}};
    const ReadVolume volume(m_image);
    if (!volume.error().isEmpty())
        return {problem(volume.error()), {}};
    const Listing listing = listFolder(volume.mtools(), place->folder);
    const Entry* entry = find(listing.entries, place->name);
    if (!entry)
        return {listing.result ? FileResult::failure(FileReason::NotFound) : listing.result, {}};
    if (entry->isFolder())
        return {FileResult::failure(FileReason::IsFolder), {}};
    const Mtools::Result typed = volume.mtools().run(
        QStringLiteral("mtype"), {Mtools::path(place->folder + QStringList{entry->name})}, maxBytes);
    if (typed.outcome == Mtools::Outcome::TooLarge)
        return {FileResult::fromErrno(EFBIG), {}};
    if (!typed.ok())
        return {problem(QStringLiteral("cannot be read: ") + typed.reason()), {}};
    return {FileResult::success(), typed.output};
}

// Refuses the drive root, wildcard names, folders and read-only files before anything is written.
// The old file stays untouched until the rename.
FileResult ImageDrive::write(const QString& path, const QByteArray& data) const {
    const auto place = placeOf(DosPath::parse(path));
    if (!place)
        return FileResult::failure(FileReason::driveRoot(m_letter));
    if (Wildcard::hasWildcards(place->name))
        return FileResult::failure(FileReason::NotAPath);
    const Change change(m_image, place->folder);
    if (!change.imageProblem().isEmpty())
        return problem(change.imageProblem());
    if (!change.result())
        return change.result();
    const Entry* old = change.entry(place->name);
    if (old && old->isFolder())
        return FileResult::failure(FileReason::IsFolder);
    if (old && (old->attributes & FileAttributes::ReadOnly))
        return FileResult::failure(FileReason::ReadOnly);
    change.sweepLeftovers();

    const QString temporary = change.temporaryName();
    // Every failed step deletes the temporary file. Reports the disk as full when mtools says so;
    // otherwise reports the step's own reason.
    const auto failed = [&](const Mtools::Result& step) {
        change.mtools().run(QStringLiteral("mdel"), {change.path(temporary)});
        return step.diskFull() ? problem(QStringLiteral("is full"))
                               : problem(QStringLiteral("cannot be written: ") + step.reason());
    };
    if (const Mtools::Result copied = copyIn(change, temporary, data); !copied.ok())
        return failed(copied);
    const QStringList attributes = old ? attributeChanges(old->attributes) : QStringList();
    if (!attributes.isEmpty()) {
        if (const Mtools::Result set = change.mtools().run(QStringLiteral("mattrib"),
                                                           attributes + QStringList{change.path(temporary)});
            !set.ok())
            return failed(set);
    }
    // The new file is whole on the disk before it takes the old one's name.
    if (const FileResult synced = change.claim().sync(); !synced)
        return synced;
    // Replacing keeps the name's stored spelling: writing "CONFIG.SYS" over "Config.Sys" leaves
    // "Config.Sys".
    const QString name = old ? old->name : place->name;
    const Mtools::Result renamed = change.mtools().run(
        QStringLiteral("mren"), {QStringLiteral("-D"), QStringLiteral("o"), change.path(temporary), name});
    if (!renamed.ok())
        return failed(renamed);
    // A second sync makes the rename durable on the disk.
    return change.claim().sync();
}

// Uses the same refusals as write, except that a missing entry gives NotFound. The entry is
// deleted by its stored spelling.
FileResult ImageDrive::remove(const QString& path) const {
    const auto place = placeOf(DosPath::parse(path));
    if (!place)
        return FileResult::failure(FileReason::driveRoot(m_letter));
    const Change change(m_image, place->folder);
    if (!change.imageProblem().isEmpty())
        return problem(change.imageProblem());
    if (!change.result())
        return change.result();
    const Entry* entry = change.entry(place->name);
    if (!entry)
        return FileResult::failure(FileReason::NotFound);
    if (entry->isFolder())
        return FileResult::failure(FileReason::IsFolder);
    if (entry->attributes & FileAttributes::ReadOnly)
        return FileResult::failure(FileReason::ReadOnly);
    const Mtools::Result deleted = change.mtools().run(QStringLiteral("mdel"), {change.path(entry->name)});
    if (!deleted.ok())
        return problem(QStringLiteral("cannot be written: ") + deleted.reason());
    return change.claim().sync();
}

// Any failure gives an empty label.
QString ImageDrive::label() const {
    const ReadVolume volume(m_image);
    if (!volume.error().isEmpty())
        return {};
    const Mtools::Result shown =
        volume.mtools().run(QStringLiteral("mlabel"), {QStringLiteral("-s"), QStringLiteral("::")});
    return shown.ok() ? labelIn(shown.output) : QString();
}

// The whole source, up to 64 MiB, is read into memory and written back out, so either side can be
// a host file or an image file. A larger source fails with EFBIG.
FileResult ImageDrive::copy(const QString& from, const QString& to) {
    const DosFileSystem::Contents source = DosFileSystem::readFile(from, MaxCopySize);
    if (!source.result)
        return source.result;
    return DosFileSystem::writeFile(to, source.data);
}
