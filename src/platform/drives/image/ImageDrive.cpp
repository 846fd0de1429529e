/*
 * Carries out each Drive operation on a disk image by opening an ImageVolume on the folder the
 * path names, taking answers from its listing and running mtools commands through it. placeOf
 * splits a path into folder components and a last name, and each operation answers the drive's
 * root in its own way. Reading operations open the volume for Use::Read. write, create and remove
 * open it for Use::Change and either hand it to ImageWrite or delete through it and then sync.
 * Each call opens a fresh volume, so no listing outlives one operation.
 */
#include "platform/drives/image/ImageDrive.h"

#include "platform/drives/DosPath.h"
#include "platform/drives/WildcardPattern.h"
#include "platform/drives/image/ImageFolder.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/files/FileAttributes.h"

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
    // Components [A, B, C] give folder [A, B] and name C; a single component gives an empty
    // folder, which is the volume's root.
    return Place{components.mid(0, components.size() - 1), components.last()};
}

// "Volume label is WIN95", or with the short form of a label that needs one,
// "Volume label is Win 95 (abbr=WIN 95     )"; "Volume has no label".
QString labelIn(const QByteArray& mlabelOutput) {
    const QString text = QString::fromUtf8(mlabelOutput).trimmed();
    const QString prefix = QStringLiteral("Volume label is ");
    // Any other output, such as "Volume has no label", yields an empty label, the same as a failed
    // mlabel.
    if (!text.startsWith(prefix))
        return {};
    QString label = text.mid(prefix.size());
    // Example: "Volume label is Win 95 (abbr=WIN 95     )" leaves "Win 95 (abbr=WIN 95     )",
    // which is cut at " (abbr=" to "Win 95".
    const qsizetype abbreviation = label.indexOf(QStringLiteral(" (abbr="));
    if (abbreviation >= 0)
        label.truncate(abbreviation);
    return label.trimmed();
}

} // namespace

ImageDrive::Lookup ImageDrive::lookUp(const QString& path) const {
    const auto place = placeOf(path);
    if (!place)
        return {Presence::Absent};
    // Without wildcards, one listing of the folder and a lookup of the name answer the question; a
    // folder of that name counts as absent, because only files are present.
    if (!WildcardPattern::hasWildcards(place->name)) {
        const ImageVolume volume(m_letter, m_image, Use::Read, place->folder);
        // A folder that cannot be listed leaves presence unknown rather than absent, so callers
        // can tell "no such file" from "cannot tell".
        if (!volume.result())
            return {Presence::Unknown, FileResult::failure(FileError::CannotList)};
        const Entry* entry = volume.entry(place->name);
        return {entry && !entry->isFolder() ? Presence::Present : Presence::Absent};
    }
    // With wildcards, the files matching the pattern are listed, and any match makes the path
    // present.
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
        // FilesAndFolders keeps every entry; any other kind drops folders. Names keep the
        // listing's directory order.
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
    // The root has no entry of its own, so it is reported as a plain folder.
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
    // A missing folder is not treated as a failure of its own here; the lookup of the name below
    // answers for it.
    if (!volume.result() && !volume.folderMissing())
        return {volume.result(), {}};
    const Entry* entry = volume.entry(place->name);
    if (!entry)
        return {FileResult::failure(FileError::NotFound), {}};
    if (entry->isFolder())
        return {FileResult::failure(FileError::IsFolder), {}};
    // A name the volume finds ambiguous is refused with the reason ambiguity gives, before mtype
    // runs on any of its entries.
    if (auto ambiguous = volume.ambiguity(place->name))
        return {*ambiguous, {}};
    // The entry's own spelling is passed to mtype, not the spelling in the path. maxBytes bounds
    // the output, and exceeding it comes back as Outcome::TooLarge.
    const Mtools::Result typed = volume.mtools().run(QStringLiteral("mtype"), {}, {volume.path(entry->name)},
                                                     Mtools::Step::Reads, maxBytes);
    if (typed.outcome == Mtools::Outcome::TooLarge)
        return {FileResult::failure(FileError::TooLarge), {}};
    if (!typed.ok())
        return {volume.problem(QStringLiteral("cannot be read: ") + typed.reason()), {}};
    return {FileResult::success(), typed.output};
}

FileResult ImageDrive::write(const QString& path, const QByteArray& data) const {
    return writeFile(path, data, ImageWrite::Mode::Replace);
}

FileResult ImageDrive::create(const QString& path, const QByteArray& data) const {
    return writeFile(path, data, ImageWrite::Mode::Create);
}

// Replacing "keeping attributes" is the mode that also replaces a read-only file.
FileResult ImageDrive::replaceKeepingAttributes(const QString& path, const QByteArray& data) const {
    return writeFile(path, data, ImageWrite::Mode::ReplaceEvenReadOnly);
}

// The folder is listed once the image is claimed, so that whether the name is taken
// is told under the claim.
FileResult ImageDrive::writeFile(const QString& path, const QByteArray& data, ImageWrite::Mode mode) const {
    const auto place = placeOf(path);
    if (!place)
        return FileReason::driveRoot(m_letter);
    // A wildcard name cannot be a target, so it is refused before the image is opened for a
    // change.
    if (WildcardPattern::hasWildcards(place->name))
        return FileResult::failure(FileError::NotAPath);
    ImageVolume volume(m_letter, m_image, Use::Change, place->folder);
    if (!volume.result())
        return volume.result();
    return ImageWrite::run(volume, place->name, data, mode);
}

FileResult ImageDrive::remove(const QString& path) const {
    const auto place = placeOf(path);
    if (!place)
        return FileReason::driveRoot(m_letter);
    ImageVolume volume(m_letter, m_image, Use::Change, place->folder);
    if (!volume.result())
        return volume.result();
    // The checks run in this order: existence, then a refusal that refusalFor draws from the
    // entry, then ambiguity, and only then does the volume change.
    const Entry* entry = volume.entry(place->name);
    if (!entry)
        return FileResult::failure(FileError::NotFound);
    if (auto refused = ImageVolume::refusalFor(*entry))
        return *refused;
    if (auto ambiguous = volume.ambiguity(place->name))
        return *ambiguous;
    // entry points into the volume's listing, which forgetListing or noteRemoved change, so the
    // name is copied first.
    const QString name = entry->name;
    const Mtools::Result deleted = volume.remove({name});
    if (!deleted.ok()) {
        // After a failed delete the listing may no longer match the volume, so it is dropped
        // before the failure is reported.
        volume.forgetListing();
        return volume.failedChange(deleted);
    }
    // On success the listing is updated by name instead of being read again, and sync then makes
    // the deletion durable.
    volume.noteRemoved(name);
    return volume.sync();
}

QString ImageDrive::label() const {
    const ImageVolume volume(m_letter, m_image, Use::Read, {});
    if (!volume.result())
        return {};
    // The -s option only shows the label and leaves it unchanged.
    const Mtools::Result shown =
        volume.mtools().run(QStringLiteral("mlabel"), {QStringLiteral("-s")}, {QStringLiteral("::")});
    return shown.ok() ? labelIn(shown.output) : QString();
}

std::unique_ptr<WalkFolder> ImageDrive::openFolder(const QString& dosFolder) const {
    const auto found = attributes(dosFolder);
    // Only a path whose attributes include Directory can be walked; a file or a missing path gives
    // nullptr.
    if (!found || !(*found & FileAttributes::Directory))
        return nullptr;
    // The walk's path always ends in a backslash, e.g. "C:\GAMES" becomes "C:\GAMES\".
    const QString path = dosFolder.endsWith(u'\\') ? dosFolder : dosFolder + u'\\';
    return std::make_unique<ImageFolder>(*this, path, *found);
}
