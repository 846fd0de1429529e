/*
 * Loads pictures from host files or from bytes, and writes them back as BMP. load checks the path,
 * kind and size, reads the file in one go, then hands the bytes to decode. decode sends data that
 * BmpReader recognises to fromBmp and everything else to Qt's readers. Both paths yield a
 * PictureLoad; a failure carries an empty Picture and its error. encodeBmp writes with the depth
 * and clrImportant the Picture kept from loading.
 */
#include "platform/PictureFile.h"

#include "platform/BmpReader.h"
#include "platform/BmpWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Every failure pairs an empty Picture with its error.
PictureLoad failed(PictureError error) {
    return {Picture(), error};
}

PictureLoad fromBmp(const QByteArray& data) {
    auto decoded = BmpReader::decode(data);
    if (!decoded)
        return failed(PictureError::NotAPicture);
    // The BMP's clrImportant and bit depth stay with the Picture, so encodeBmp can write them back
    // unchanged.
    return {Picture(std::move(decoded->image), decoded->clrImportant, decoded->bitsPerPixel)};
}

// Every other format Qt reads, told apart by content. Monochrome images become
// Indexed8 like every other palettized picture, and are saved at 1 bit again.
PictureLoad fromQt(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A QBuffer has no file name, so the format can only come from the bytes themselves.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(PictureError::NotAPicture);
    if (image.depth() == 1)
        return {Picture(image.convertToFormat(QImage::Format_Indexed8), std::nullopt, 1)};
    return {Picture(image)};
}

} // namespace

namespace PictureFile {

PictureLoad load(const QString& hostPath) {
    const QFileInfo info(hostPath);
    // An empty path counts as not found; a folder or other non-file is Unreadable instead.
    if (hostPath.isEmpty() || !info.exists())
        return failed(PictureError::NotFound);
    if (!info.isFile())
        return failed(PictureError::Unreadable);
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed(PictureError::Unreadable);
    // The whole file in one read, into a buffer of its size.
    const qint64 size = file.size();
    // A file over the limit is NotAPicture rather than Unreadable, as DosFileSystem reports it
    // too.
    if (size > MaxFileSize)
        return failed(PictureError::NotAPicture);
    QByteArray data(size, Qt::Uninitialized);
    const qint64 read = file.read(data.data(), size);
    if (read < 0)
        return failed(PictureError::Unreadable);
    // A short read keeps only the bytes actually read, and decode sees just those.
    data.truncate(read);
    return decode(data);
}

PictureLoad decode(const QByteArray& data) {
    return BmpReader::looksLikeBmp(data) ? fromBmp(data) : fromQt(data);
}

QByteArray encodeBmp(const Picture& picture) {
    return BmpWriter::encode(picture.image(), picture.bitsPerPixel(), picture.clrImportant().value_or(0));
}

} // namespace PictureFile
