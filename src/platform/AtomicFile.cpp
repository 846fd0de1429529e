#include "platform/AtomicFile.h"

#include "platform/FileAttributes.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isReadOnly(const QString& hostPath) {
    const auto attributes = FileAttributes::read(hostPath);
    return attributes && (*attributes & FileAttributes::ReadOnly);
}

// Writes through QSaveFile (which keeps the old file's permissions), then gives the
// new file the DOS attributes the old one had.
// The fill reports its own failure; without a reason of its own, the save file's
// error (a failed write) is the reason.
template <typename Fill> FileResult replace(const QString& hostPath, Fill fill) {
    if (isReadOnly(hostPath))
        return FileResult::failure(FileReason::ReadOnly);
    const bool existed = QFile::exists(hostPath);
    const FileAttributes::Kept kept = existed ? FileAttributes::keep(hostPath) : FileAttributes::Kept{};
    QSaveFile file(hostPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(file.errorString());
    if (FileResult filled = fill(file); !filled) {
        const QString reason = filled.reason().isEmpty() ? file.errorString() : filled.reason();
        file.cancelWriting();
        return FileResult::failure(reason);
    }
    if (!file.commit())
        return FileResult::failure(file.errorString());
    if (existed)
        FileAttributes::restore(hostPath, kept);
    return FileResult::success();
}

} // namespace

namespace AtomicFile {

FileResult write(const QString& hostPath, const QByteArray& data) {
    return replace(hostPath, [&](QSaveFile& file) {
        return file.write(data) == data.size() ? FileResult::success() : FileResult::failure(QString());
    });
}

FileResult copy(const QString& fromHostPath, const QString& toHostPath) {
    QFile source(fromHostPath);
    if (!source.open(QIODevice::ReadOnly))
        return FileResult::failure(source.errorString());
    return replace(toHostPath, [&](QSaveFile& file) {
        QByteArray chunk;
        while (!(chunk = source.read(1 << 20)).isEmpty()) {
            if (file.write(chunk) != chunk.size())
                return FileResult::failure(QString());
        }
        if (source.error() != QFileDevice::NoError)
            return FileResult::failure(source.errorString());
        return FileResult::success();
    });
}

} // namespace AtomicFile
