#include "platform/drives/image/ImageWrite.h"

#include "platform/drives/image/ImageLeftovers.h"
#include "platform/drives/image/ImageNames.h"
#include "platform/drives/image/ImageVolume.h"
#include "platform/files/FileAttributes.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace {

using Entry = ImageVolume::Entry;

constexpr quint32 TokenCount = 0x10000;

// The names of one write.
struct Plan {
    QString target;
    QString temporary;
    QString aside; // empty for a new file
    quint32 attributes = FileAttributes::Archive;
};

// A temporary name like the target that no entry of the folder has, and that is not
// `taken`; from a random token on, so that at most every token is tried once.
QString unusedNameLike(const ImageVolume& volume, const QString& target, const QString& taken) {
    const quint32 start = QRandomGenerator::global()->bounded(TokenCount);
    for (quint32 step = 0; step < TokenCount; ++step) {
        const QString name = ImageNames::temporaryLike(target, quint16((start + step) % TokenCount));
        if (!volume.hasName(name) && name.compare(taken, Qt::CaseInsensitive) != 0)
            return name;
    }
    return {};
}

// The mattrib arguments that give a new file (archive only) the read-only, hidden,
// system and archive attributes of the one it replaces (only a file replaced even
// where read-only can have been read-only).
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

// The attributes the new file has: mcopy makes it archive only, then it takes the
// hidden, system and archive attributes of the one it replaces.
quint32 keptAttributes(quint32 old) {
    return old & (FileAttributes::ReadOnly | FileAttributes::Hidden | FileAttributes::System |
                  FileAttributes::Archive);
}

// -D s: a name that is taken is skipped, never replaced and never asked about.
const QStringList NeverReplace = {QStringLiteral("-D"), QStringLiteral("s")};

// The new contents, whole, under the temporary name, with the old file's attributes.
FileResult writeTemporary(const ImageVolume& volume, const Plan& plan, const QByteArray& data) {
    QTemporaryFile staged;
    if (!staged.open() || staged.write(data) != data.size() || !staged.flush())
        return FileResult::failure(QStringLiteral("The new contents cannot be staged in ") +
                                   QDir::tempPath() + QStringLiteral(": ") + staged.errorString());
    const Mtools::Result copied =
        volume.mtools().run(QStringLiteral("mcopy"), NeverReplace,
                            {staged.fileName(), volume.path(plan.temporary)}, Mtools::Step::Writes);
    if (!copied.ok())
        return volume.failedChange(copied);
    const QStringList changes = attributeChanges(plan.attributes);
    if (changes.isEmpty())
        return FileResult::success();
    const Mtools::Result set = volume.mtools().run(QStringLiteral("mattrib"), changes,
                                                   {volume.path(plan.temporary)}, Mtools::Step::Writes);
    return set.ok() ? FileResult::success() : volume.failedChange(set);
}

// How far a write got: what it left, besides its result.
struct Progress {
    FileResult result = FileResult::success();
    bool temporaryLeft = true;
    bool asideLeft = false;
};

// The old file aside, the new one in its place, then the old one gone. Where the
// second rename fails, the first is undone; where that fails too, both files stay
// under the names of the record for the next change to put right.
Progress swap(const ImageVolume& volume, const Plan& plan) {
    if (const Mtools::Result aside = volume.rename(plan.target, plan.aside); !aside.ok())
        return {volume.failedChange(aside)};
    if (const Mtools::Result placed = volume.rename(plan.temporary, plan.target); !placed.ok()) {
        const bool undone = volume.rename(plan.aside, plan.target).ok();
        return {volume.failedChange(placed), true, !undone};
    }
    if (const FileResult synced = volume.sync(); !synced)
        return {synced, false, true};
    const bool removed = volume.remove({plan.aside}).ok();
    return {volume.sync(), false, !removed};
}

// The new file takes the name, unless the name has been taken.
Progress place(ImageVolume& volume, const Plan& plan) {
    if (const Mtools::Result placed = volume.rename(plan.temporary, plan.target); !placed.ok()) {
        const bool taken = volume.relist() && volume.hasName(plan.target);
        return {taken ? FileResult::failure(FileError::Exists) : volume.failedChange(placed)};
    }
    return {volume.sync(), false};
}

Progress write(ImageVolume& volume, const Plan& plan, const QByteArray& data) {
    Progress progress{writeTemporary(volume, plan, data)};
    if (progress.result)
        progress.result = volume.sync();
    if (progress.result)
        progress = plan.aside.isEmpty() ? place(volume, plan) : swap(volume, plan);
    // A new file that has not taken its place goes, unless it is all there is of the file.
    if (progress.temporaryLeft && !progress.asideLeft && volume.remove({plan.temporary}).ok())
        progress.temporaryLeft = false;
    return progress;
}

} // namespace

namespace ImageWrite {

FileResult run(ImageVolume& volume, const QString& name, const QByteArray& data, Mode mode) {
    if (FileResult recovered = ImageLeftovers::recover(volume); !recovered)
        return recovered;
    if (auto ambiguous = volume.ambiguity(name))
        return *ambiguous;
    Plan plan{name, unusedNameLike(volume, name, {}), {}, FileAttributes::Archive};
    const Entry* old = volume.entry(name);
    if (!old && mode == Mode::ReplaceEvenReadOnly)
        return FileResult::failure(FileError::NotFound);
    if (old) {
        if (mode == Mode::Create)
            return FileResult::failure(FileError::Exists);
        if (old->isFolder())
            return FileResult::failure(FileError::IsFolder);
        if (auto refused = ImageVolume::refusalFor(*old); refused && mode != Mode::ReplaceEvenReadOnly)
            return *refused;
        // A replaced file keeps the name as the volume spells it, and its attributes.
        plan = {old->name, unusedNameLike(volume, old->name, {}), {}, old->attributes};
        plan.aside = unusedNameLike(volume, old->name, plan.temporary);
    }
    if (plan.temporary.isEmpty() || (old && plan.aside.isEmpty()))
        return volume.problem(QStringLiteral("has no free temporary name in the folder"));
    LeftoverRecord record = ImageLeftovers::record(volume, plan.target, plan.temporary, plan.aside);
    const Progress progress = write(volume, plan, data);
    const bool clean = !progress.temporaryLeft && !progress.asideLeft;
    if (clean)
        record.remove();
    if (clean && progress.result)
        volume.noteWritten({ImageNames::asRenamed(plan.target), keptAttributes(plan.attributes)});
    else
        volume.forgetListing();
    return progress.result;
}

} // namespace ImageWrite
