#include "platform/drives/image/ImageDrive.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/WildcardPattern.h"
#include "platform/drives/image/ImageFolder.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/TemporaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>

namespace {

using Entry = ImageVolume::Entry;
using Use = ImageVolume::Use;

struct Place {
    QStringList folder;
    QString name;
};

// The folder and name of a path on the drive; nothing for the drive's root.
std::optional<Place> placeOf(const QString& dosPath) {
    const QStringList components = DosPath::parse(dosPath).components;
    if (components.isEmpty())
        return std::nullopt;
    return Place{components.mid(0, components.size() - 1), components.last()};
}

// Why an entry may not be replaced or removed: it is a folder, or read-only.
std::optional<FileResult> refusalFor(const Entry& entry) {
    if (entry.isFolder())
        return FileResult::failure(FileError::IsFolder);
    if (entry.attributes & FileAttributes::ReadOnly)
        return FileResult::failure(FileError::ReadOnly);
    return std::nullopt;
}

// "Volume label is WIN95", or with the short form of a label that needs one,
// "Volume label is Win 95 (abbr=WIN 95     )"; "Volume has no label".
QString labelIn(const QByteArray& mlabelOutput) {
    const QString text = QString::fromUtf8(mlabelOutput).trimmed();
    const QString prefix = QStringLiteral("Volume label is ");
    if (!text.startsWith(prefix))
        return {};
    QString label = text.mid(prefix.size());
    const qsizetype abbreviation = label.indexOf(QStringLiteral(" (abbr="));
    if (abbreviation >= 0)
        label.truncate(abbreviation);
    return label.trimmed();
}

// Removes the temporary files of earlier runs that were killed: while the volume is
// claimed, no run is writing one.
void sweepLeftovers(const ImageVolume& volume) {
    QStringList leftovers;
    for (const Entry& entry : volume.entries()) {
        if (TemporaryFile::isTemporaryName(entry.name) && !entry.isFolder())
            leftovers << volume.path(entry.name);
    }
    if (!leftovers.isEmpty())
        volume.mtools().run(QStringLiteral("mdel"), leftovers);
}

QString unusedTemporaryName(const ImageVolume& volume) {
    for (int number = 0; number <= 0xFFFF; ++number) {
        const QString name = QStringLiteral("~VLM%1.TMP").arg(number, 4, 16, QLatin1Char('0')).toUpper();
        if (!volume.entry(name))
            return name;
    }
    return {};
}

// The mattrib arguments that give a new file (archive only) the read-only, hidden,
// system and archive attributes of the one it replaces. mren replaces a read-only
// file as any other.
QStringList attributeChanges(quint32 old) {
    QStringList changes;
    if (old & FileAttributes::ReadOnly)
        changes << QStringLiteral("+r");
    if (old & FileAttributes::Hidden)
        changes << QStringLiteral("+h");
    if (old & FileAttributes::System)
        changes << QStringLiteral("+s");
    if (!(old & FileAttributes::Archive))
        changes << QStringLiteral("-a");
    return changes;
}

// The new contents, whole, under the temporary name, with the old file's attributes.
FileResult writeTemporary(const ImageVolume& volume, const QString& temporary, const QByteArray& data,
                          quint32 oldAttributes) {
    QTemporaryFile staged;
    if (!staged.open() || staged.write(data) != data.size() || !staged.flush())
        return FileResult::failure(QStringLiteral("The new contents cannot be staged in ") +
                                   QDir::tempPath() + QStringLiteral(": ") + staged.errorString());
    const Mtools::Result copied =
        volume.mtools().run(QStringLiteral("mcopy"), {QStringLiteral("-D"), QStringLiteral("o"),
                                                      staged.fileName(), volume.path(temporary)});
    if (!copied.ok())
        return volume.failedChange(copied);
    const QStringList changes = attributeChanges(oldAttributes);
    if (changes.isEmpty())
        return FileResult::success();
    const Mtools::Result set =
        volume.mtools().run(QStringLiteral("mattrib"), changes + QStringList{volume.path(temporary)});
    return set.ok() ? FileResult::success() : volume.failedChange(set);
}

// Writes the file under a temporary name, makes it durable, and renames it over the
// old file (or to the new name) in one mtools step. Whatever fails, the temporary
// file goes and the old file stays.
FileResult replace(const ImageVolume& volume, const QString& name, quint32 oldAttributes,
                   const QByteArray& data) {
    const QString temporary = unusedTemporaryName(volume);
    FileResult result = writeTemporary(volume, temporary, data, oldAttributes);
    if (result)
        result = volume.sync();
    if (result) {
        const Mtools::Result renamed =
            volume.mtools().run(QStringLiteral("mren"),
                                {QStringLiteral("-D"), QStringLiteral("o"), volume.path(temporary), name});
        result = renamed.ok() ? volume.sync() : volume.failedChange(renamed);
    }
    if (!result)
        volume.mtools().run(QStringLiteral("mdel"), {volume.path(temporary)});
    return result;
}

} // namespace

ImageDrive::Lookup ImageDrive::lookUp(const QString& path) const {
    const auto place = placeOf(path);
    if (!place)
        return {Presence::Absent};
    const auto names = namesIn(place->folder, place->name, ListKind::FilesOnly);
    if (!names)
        return {Presence::Unknown, FileResult::failure(FileError::CannotList)};
    return {names->isEmpty() ? Presence::Absent : Presence::Present};
}

std::optional<QStringList> ImageDrive::list(const QString& folder, const QString& pattern,
                                            ListKind kind) const {
    return namesIn(DosPath::parse(folder).components, pattern, kind);
}

std::optional<QStringList> ImageDrive::namesIn(const QStringList& folder, const QString& pattern,
                                               ListKind kind) const {
    const auto listed = entriesIn(folder);
    if (!listed)
        return std::nullopt;
    const WildcardPattern matching(pattern);
    QStringList names;
    for (const Entry& entry : *listed) {
        const bool wanted = kind == ListKind::FilesAndFolders || !entry.isFolder();
        if (wanted && matching.matches(entry.name))
            names.append(entry.name);
    }
    return names;
}

std::optional<QList<Entry>> ImageDrive::entries(const QString& folder) const {
    return entriesIn(DosPath::parse(folder).components);
}

std::optional<QList<Entry>> ImageDrive::entriesIn(const QStringList& folder) const {
    const ImageVolume volume(m_letter, m_image, Use::Read, folder);
    if (!volume.result())
        return std::nullopt;
    return volume.entries();
}

std::optional<quint32> ImageDrive::attributes(const QString& path) const {
    const auto place = placeOf(path);
    if (!place)
        return FileAttributes::Directory;
    const ImageVolume volume(m_letter, m_image, Use::Read, place->folder);
    const Entry* entry = volume.entry(place->name);
    return entry ? std::optional(entry->attributes) : std::nullopt;
}

ImageDrive::Contents ImageDrive::read(const QString& path, qint64 maxBytes) const {
    const auto place = placeOf(path);
    if (!place)
        return {FileResult::failure(FileError::IsFolder), {}};
    const ImageVolume volume(m_letter, m_image, Use::Read, place->folder);
    if (!volume.result() && !volume.folderMissing())
        return {volume.result(), {}};
    const Entry* entry = volume.entry(place->name);
    if (!entry)
        return {FileResult::failure(FileError::NotFound), {}};
    if (entry->isFolder())
        return {FileResult::failure(FileError::IsFolder), {}};
    const Mtools::Result typed =
        volume.mtools().run(QStringLiteral("mtype"), {volume.path(entry->name)}, maxBytes);
    if (typed.outcome == Mtools::Outcome::TooLarge)
        return {FileResult::failure(FileError::TooLarge), {}};
    if (!typed.ok())
        return {volume.problem(QStringLiteral("cannot be read: ") + typed.reason()), {}};
    return {FileResult::success(), typed.output};
}

FileResult ImageDrive::write(const QString& path, const QByteArray& data) const {
    return change(path, data, Target::Writable);
}

FileResult ImageDrive::replaceKeepingAttributes(const QString& path, const QByteArray& data) const {
    return change(path, data, Target::ExistingEvenReadOnly);
}

FileResult ImageDrive::change(const QString& path, const QByteArray& data, Target accepted) const {
    const auto place = placeOf(path);
    if (!place)
        return FileReason::driveRoot(m_letter);
    if (WildcardPattern::hasWildcards(place->name))
        return FileResult::failure(FileError::NotAPath);
    const ImageVolume volume(m_letter, m_image, Use::Change, place->folder);
    if (!volume.result())
        return volume.result();
    const Entry* old = volume.entry(place->name);
    if (!old && accepted == Target::ExistingEvenReadOnly)
        return FileResult::failure(FileError::NotFound);
    if (old && old->isFolder())
        return FileResult::failure(FileError::IsFolder);
    if (old && accepted == Target::Writable) {
        if (auto refused = refusalFor(*old))
            return *refused;
    }
    sweepLeftovers(volume);
    // A replaced file keeps the name as the volume spells it.
    return old ? replace(volume, old->name, old->attributes, data)
               : replace(volume, place->name, FileAttributes::Archive, data);
}

FileResult ImageDrive::remove(const QString& path) const {
    const auto place = placeOf(path);
    if (!place)
        return FileReason::driveRoot(m_letter);
    const ImageVolume volume(m_letter, m_image, Use::Change, place->folder);
    if (!volume.result())
        return volume.result();
    const Entry* entry = volume.entry(place->name);
    if (!entry)
        return FileResult::failure(FileError::NotFound);
    if (auto refused = refusalFor(*entry))
        return *refused;
    const Mtools::Result deleted = volume.mtools().run(QStringLiteral("mdel"), {volume.path(entry->name)});
    return deleted.ok() ? volume.sync() : volume.failedChange(deleted);
}

QString ImageDrive::label() const {
    const ImageVolume volume(m_letter, m_image, Use::Read, {});
    if (!volume.result())
        return {};
    const Mtools::Result shown =
        volume.mtools().run(QStringLiteral("mlabel"), {QStringLiteral("-s"), QStringLiteral("::")});
    return shown.ok() ? labelIn(shown.output) : QString();
}

std::unique_ptr<WalkFolder> ImageDrive::openFolder(const QString& dosFolder) const {
    const auto found = attributes(dosFolder);
    if (!found || !(*found & FileAttributes::Directory))
        return nullptr;
    const QString path = dosFolder.endsWith(u'\\') ? dosFolder : dosFolder + u'\\';
    return std::make_unique<ImageFolder>(*this, path, *found);
}
