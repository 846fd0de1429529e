#include "platform/drives/image/ImageVolume.h"

#include "platform/files/FileAttributes.h"

#include <cerrno>
#include <sys/stat.h>

ImageVolume::ImageVolume(QChar drive, const QString& image, Use use, const QStringList& folder)
    : m_drive(drive), m_image(image), m_folder(folder), m_session(ImageSession::forImage(image)) {
    if (const auto unusable = use == Use::Change ? m_session->claim() : m_session->open()) {
        m_result = problem(*unusable);
        return;
    }
    listFolder();
}

void ImageVolume::listFolder() {
    if (const ImageSession::Folder* kept = m_session->folder(m_folder)) {
        take(*kept);
        return;
    }
    const Mtools::Result listed =
        mtools().run(QStringLiteral("mattrib"), {QStringLiteral("-X")}, {everyEntry()});
    ImageSession::Folder folder;
    if (listed.ok()) {
        folder.listing = std::make_shared<ImageListing>(ImageListing::parse(listed.output));
    } else if (listed.notFound()) {
        // A folder always lists "." and ".."; only the root can have nothing to list.
        folder.missing = !m_folder.isEmpty();
        if (folder.missing)
            folder.result = FileResult::fromErrno(ENOENT);
    } else {
        folder.result = problem(QStringLiteral("cannot be read: ") + listed.reason());
    }
    take(m_session->keep(m_folder, std::move(folder)));
}

void ImageVolume::take(const ImageSession::Folder& folder) {
    m_listing = folder.listing;
    m_result = folder.result;
    m_folderMissing = folder.missing;
}

FileResult ImageVolume::relist() {
    m_session->forget();
    listFolder();
    return m_result;
}

void ImageVolume::noteWritten(const Entry& entry) {
    m_listing->set(entry);
    m_session->forgetReadAhead(m_folder + QStringList{entry.name});
}

void ImageVolume::noteRemoved(const QString& name) {
    m_listing->remove(name);
    m_session->forgetReadAhead(m_folder + QStringList{name});
}

void ImageVolume::forgetListing() const {
    m_session->forget();
}

const ImageVolume::Entry* ImageVolume::entry(const QString& name) const {
    return m_listing->entry(name);
}

bool ImageVolume::hasName(const QString& name) const {
    return m_listing->countOf(name) > 0;
}

std::optional<FileResult> ImageVolume::ambiguity(const QString& name) const {
    if (m_listing->countOf(name) <= 1)
        return std::nullopt;
    return problem(QStringLiteral("holds more than one entry named ") + name +
                   QStringLiteral(" (a long name of one file and the short name of another): every "
                                  "command would act on both, so none is run; check the volume with "
                                  "ScanDisk"));
}

std::optional<FileResult> ImageVolume::refusalFor(const Entry& entry) {
    if (entry.isFolder())
        return FileResult::failure(FileError::IsFolder);
    if (entry.attributes & FileAttributes::ReadOnly)
        return FileResult::failure(FileError::ReadOnly);
    return std::nullopt;
}

Mtools ImageVolume::mtools() const {
    return m_session->mtools();
}

QString ImageVolume::path(const QString& name) const {
    return Mtools::path(m_folder + QStringList{name});
}

QString ImageVolume::everyEntry() const {
    return m_folder.isEmpty() ? QStringLiteral("::/*") : Mtools::path(m_folder) + QStringLiteral("/*");
}

QString ImageVolume::identity() const {
    struct stat image {};
    if (fstat(m_session->fd(), &image) != 0)
        return {};
    return QString::number(quint64(image.st_dev)) + u':' + QString::number(quint64(image.st_ino));
}

Mtools::Result ImageVolume::rename(const QString& from, const QString& to) const {
    return mtools().run(QStringLiteral("mren"), {QStringLiteral("-D"), QStringLiteral("s")}, {path(from), to},
                        Mtools::Step::Writes);
}

Mtools::Result ImageVolume::remove(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names)
        paths.append(path(name));
    return mtools().run(QStringLiteral("mdel"), {}, paths, Mtools::Step::Writes);
}

FileResult ImageVolume::problem(const QString& what) const {
    return FileResult::failure(QStringLiteral("Drive ") + m_drive.toUpper() +
                               QStringLiteral(": (disk image ") + m_image + QStringLiteral(") ") + what);
}

FileResult ImageVolume::failedChange(const Mtools::Result& step) const {
    return problem(step.diskFull() ? QStringLiteral("is full")
                                   : QStringLiteral("cannot be written: ") + step.reason());
}

FileResult ImageVolume::sync() const {
    return m_session->sync();
}
