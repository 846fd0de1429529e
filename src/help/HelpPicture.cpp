#include "help/HelpPicture.h"

#include "platform/files/HostPaths.h"
#include "platform/files/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <optional>

namespace {

// The host path of a reference to a file below the folder; nothing for one that
// names anything else.
std::optional<QString> insideFolder(const QString& folder, const QUrl& reference) {
    if (folder.isEmpty() || !reference.isRelative() || reference.hasQuery() || !reference.host().isEmpty())
        return std::nullopt;
    const QString relative = reference.path();
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return std::nullopt;
    const QString path = QDir::cleanPath(folder + u'/' + relative);
    if (!HostPaths::isWithin(folder, path) || path == QDir::cleanPath(folder))
        return std::nullopt;
    // Also where the folder or a name in it is a link.
    const HostPaths::RealPath realFolder = HostPaths::realPath(folder);
    const HostPaths::RealPath realFile = HostPaths::realPath(path);
    if (!realFolder.result || !realFile.result || !HostPaths::isWithin(realFolder.path, realFile.path))
        return std::nullopt;
    return path;
}

} // namespace

namespace HelpPicture {

QImage load(const QString& helpFolder, const QUrl& reference) {
    const std::optional<QString> path = insideFolder(QDir::cleanPath(helpFolder), reference);
    if (!path)
        return {};
    RegularFile file = RegularFile::open(*path);
    std::optional<QByteArray> data = file.readAll(MaxFileSize);
    if (!data)
        return {};
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(MaxDecodedMiB);
    return reader.read();
}

} // namespace HelpPicture
