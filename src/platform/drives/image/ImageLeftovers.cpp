/*
 * Records each write's names before it makes any file, and at the next change to the folder
 * settles what those records name. Cut-off renames are completed first. Then leftovers whose
 * clusters are their own are removed in batches, and records whose files are all gone are dropped.
 * Records are matched by kind, image identity and folder, so only records for this folder of this
 * image are touched.
 */
#include "platform/drives/image/ImageLeftovers.h"

#include "platform/drives/image/ClusterChains.h"
#include "platform/drives/image/ImageVolume.h"

namespace {

const QString Kind = QStringLiteral("image file");
const QString Target = QStringLiteral("target");
const QString Temporary = QStringLiteral("temporary");
const QString Aside = QStringLiteral("aside");

// mdel takes many names at once; the command line stays well under the system's limit.
constexpr qsizetype NamesPerStep = 500;

LeftoverRecord::Fields placeOf(const ImageVolume& volume) {
    return {{QStringLiteral("kind"), Kind},
            {QStringLiteral("image"), volume.identity()},
            {QStringLiteral("folder"), volume.folder().join(u'/')}};
}

// Finishes or undoes a write cut between its renames; true where it renamed a file.
bool completeRename(const ImageVolume& volume, const LeftoverRecord& record) {
    const QString target = record.field(Target);
    const QString temporary = record.field(Temporary);
    const QString aside = record.field(Aside);
    // A rename is done only where the old file sits aside and the target is missing, which means
    // the write was cut between its renames. Where the target exists, nothing is renamed and the
    // aside file is left for removal as a leftover.
    if (aside.isEmpty() || !volume.hasName(aside) || volume.hasName(target))
        return false;
    // A temporary file that is still there was whole and durable before the first rename, so it
    // becomes the target. Otherwise the old file is put back, which undoes the write.
    const QString from = volume.hasName(temporary) ? temporary : aside;
    return volume.rename(from, target).ok();
}

// The record's files that are there, once the renames are done.
QStringList leftoversOf(const ImageVolume& volume, const LeftoverRecord& record) {
    QStringList found;
    for (const QString& key : {Temporary, Aside}) {
        const QString name = record.field(key);
        if (!name.isEmpty() && volume.hasName(name))
            found.append(volume.entry(name)->name);
    }
    return found;
}

FileResult damaged(const ImageVolume& volume, const QStringList& names) {
    return volume.problem(QStringLiteral("holds ") + names.join(QStringLiteral(", ")) +
                          QStringLiteral(", left by a save that was cut off, whose clusters cannot be shown "
                                         "to be its own (damaged, or shared with another file); check the "
                                         "volume with ScanDisk (or fsck.fat -a), then save again"));
}

// Removes proven leftovers, each only where its clusters are its own.
void removeOwn(const ImageVolume& volume, const QStringList& names) {
    if (names.isEmpty())
        return;
    const auto chains = ClusterChains::of(volume);
    // Where the cluster chains cannot be read, nothing is removed; the names stay, and recover
    // reports them as damaged.
    if (!chains)
        return;
    QStringList own;
    for (const QString& name : names) {
        if (chains->isOwn(name))
            own.append(name);
    }
    // Example: 1,200 names are removed in three steps of 500, 500 and 200. Failed removes are not
    // reported here, because the relisting in recover shows what stayed.
    for (qsizetype first = 0; first < own.size(); first += NamesPerStep)
        volume.remove(own.mid(first, NamesPerStep));
    volume.sync();
}

} // namespace

namespace ImageLeftovers {

LeftoverRecord record(const ImageVolume& volume, const QString& target, const QString& temporary,
                      const QString& aside) {
    LeftoverRecord::Fields fields = placeOf(volume);
    fields.insert(Target, target);
    fields.insert(Temporary, temporary);
    if (!aside.isEmpty())
        fields.insert(Aside, aside);
    return LeftoverRecord::add(fields);
}

FileResult recover(ImageVolume& volume) {
    // Without an identity the image cannot be matched to any record, so there is nothing to
    // recover.
    if (volume.identity().isEmpty())
        return FileResult::success();
    QList<LeftoverRecord> records = LeftoverRecord::find(placeOf(volume));
    if (records.isEmpty())
        return FileResult::success();
    bool changed = false;
    for (const LeftoverRecord& record : records)
        changed = completeRename(volume, record) || changed;
    // The folder is listed again so that the leftover checks below see the renamed names.
    if (changed && !volume.relist())
        return volume.result();
    QStringList leftovers;
    for (const LeftoverRecord& record : records)
        leftovers += leftoversOf(volume, record);
    removeOwn(volume, leftovers);
    if (!leftovers.isEmpty() && !volume.relist())
        return volume.result();
    QStringList staying;
    for (LeftoverRecord& record : records) {
        const QStringList left = leftoversOf(volume, record);
        // A record is dropped only when none of its files remain; a record with files left stays,
        // so the next change tries again and reports them again.
        if (left.isEmpty())
            record.remove();
        staying += left;
    }
    return staying.isEmpty() ? FileResult::success() : damaged(volume, staying);
}

} // namespace ImageLeftovers
