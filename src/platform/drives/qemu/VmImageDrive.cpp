/*
 * Gives each operation its own export: exported asks ImageExports for the image, in Read or Change
 * use, and wraps the raw file in an ImageDrive. The call is forwarded to that drive, and
 * namingImage puts the image's path in place of the exported file's path in any failure message.
 * Every writing method goes through change, which tells ImageExports about the change after the
 * step. Methods returning an optional, a label or a folder give an empty value when the export
 * fails, without its reason.
 */
#include "platform/drives/qemu/VmImageDrive.h"

#include "platform/drives/image/ImageVolume.h"

VmImageDrive::Exported VmImageDrive::exported(ImageExports::Use use) const {
    const ImageExports::Opened opened = ImageExports::open(m_image, use);
    // The error code is kept. For example, letter 'e' and image /home/u/d.vdi give "Drive E: (disk
    // image /home/u/d.vdi) " followed by the export's reason.
    if (!opened.result)
        return {FileResult::failure(opened.result.error(), QStringLiteral("Drive ") + m_letter.toUpper() +
                                                               QStringLiteral(": (disk image ") + m_image +
                                                               QStringLiteral(") ") + opened.result.reason()),
                std::nullopt,
                {}};
    return {FileResult::success(), ImageDrive(m_letter, opened.file), opened.file};
}

FileResult VmImageDrive::namingImage(const FileResult& result, const QString& file) const {
    // Successes and messages that do not mention the exported file pass through unchanged. replace
    // swaps every occurrence of that path.
    if (result || !result.reason().contains(file))
        return result;
    return FileResult::failure(result.error(), QString(result.reason()).replace(file, m_image));
}

FileResult VmImageDrive::reachable() const {
    const Exported image = exported(ImageExports::Use::Read);
    if (!image.result)
        return image.result;
    // Building the volume for reading shows whether mtools can read the exported file at all.
    const ImageVolume root(m_letter, image.file, ImageVolume::Use::Read, {});
    return namingImage(root.result(), image.file);
}

VmImageDrive::Lookup VmImageDrive::lookUp(const QString& path) const {
    const Exported image = exported(ImageExports::Use::Read);
    // An export failure leaves presence unknown rather than absent.
    if (!image.result)
        return {Presence::Unknown, image.result};
    Lookup found = image.drive->lookUp(path);
    found.reason = namingImage(found.reason, image.file);
    return found;
}

std::optional<QStringList> VmImageDrive::list(const QString& folder, const QString& pattern,
                                              ListKind kind) const {
    const Exported image = exported(ImageExports::Use::Read);
    return image.result ? image.drive->list(folder, pattern, kind) : std::nullopt;
}

std::optional<quint32> VmImageDrive::attributes(const QString& path) const {
    const Exported image = exported(ImageExports::Use::Read);
    return image.result ? image.drive->attributes(path) : std::nullopt;
}

VmImageDrive::Contents VmImageDrive::read(const QString& path, qint64 maxBytes) const {
    const Exported image = exported(ImageExports::Use::Read);
    if (!image.result)
        return {image.result, {}};
    Contents contents = image.drive->read(path, maxBytes);
    contents.result = namingImage(contents.result, image.file);
    return contents;
}

void VmImageDrive::readAhead(const QStringList& paths, qint64 maxBytes) const {
    if (const Exported image = exported(ImageExports::Use::Read); image.result)
        image.drive->readAhead(paths, maxBytes);
}

FileResult VmImageDrive::change(const std::function<FileResult(const ImageDrive&)>& step) const {
    const Exported image = exported(ImageExports::Use::Change);
    if (!image.result)
        return image.result;
    const FileResult done = step(*image.drive);
    // Called whether the step succeeded or not, since the step may have written part of its work
    // before it failed.
    ImageExports::changed(m_image);
    return namingImage(done, image.file);
}

FileResult VmImageDrive::write(const QString& path, const QByteArray& data) const {
    // The lambda captures by reference; change calls it before returning, while path and data are
    // still in scope.
    return change([&](const ImageDrive& drive) { return drive.write(path, data); });
}

FileResult VmImageDrive::replaceKeepingAttributes(const QString& path, const QByteArray& data) const {
    return change([&](const ImageDrive& drive) { return drive.replaceKeepingAttributes(path, data); });
}

FileResult VmImageDrive::create(const QString& path, const QByteArray& data) const {
    return change([&](const ImageDrive& drive) { return drive.create(path, data); });
}

FileResult VmImageDrive::remove(const QString& path) const {
    return change([&](const ImageDrive& drive) { return drive.remove(path); });
}

QString VmImageDrive::label() const {
    const Exported image = exported(ImageExports::Use::Read);
    return image.result ? image.drive->label() : QString();
}

std::unique_ptr<WalkFolder> VmImageDrive::openFolder(const QString& dosFolder) const {
    const Exported image = exported(ImageExports::Use::Read);
    return image.result ? image.drive->openFolder(dosFolder) : nullptr;
}
