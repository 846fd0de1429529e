/*
 * Loads pictures from host files or compiled-in resources and encodes them back as bitmaps. load
 * turns the state of the host file into a PictureError, then hands the bytes to decode. decode
 * sends them to BmpReader when they look like a bitmap, and to QImageReader otherwise. Resource
 * paths skip the host file checks and reach decode directly. encodeBmp passes the picture's own
 * depth and clrImportant to BmpWriter.
 */
#include "platform/pictures/PictureFile.h"

#include "platform/files/RegularFile.h"
#include "platform/pictures/BmpReader.h"
#include "platform/pictures/BmpWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

// Every failure carries the empty picture, so a caller that ignores the error still gets isEmpty()
// true.
PictureLoad failed(PictureError error) {
    return {Picture(), error};
}

PictureLoad fromBmp(const QByteArray& data) {
    auto decoded = BmpReader::decode(data);
    if (!decoded)
        return failed(PictureError::NotAPicture);
    return {Picture(std::move(decoded->image), decoded->clrImportant, decoded->bitsPerPixel)};
}

// Every other format Qt reads, told apart by content. Monochrome images become
// Indexed8 like every other palettized picture, and are saved at 1 bit again.
PictureLoad fromQt(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The buffer has no file name, so only the content can tell the format.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return failed(PictureError::NotAPicture);
    if (image.depth() == 1)
        return {Picture(image.convertToFormat(QImage::Format_Indexed8), std::nullopt, 1)};
    return {Picture(image)};
}

// The program's own pictures, compiled in: no host file, so Qt reads them.
PictureLoad fromResource(const QString& path) {
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly))
        return failed(PictureError::NotFound);
    return PictureFile::decode(resource.readAll());
}

} // namespace

namespace PictureFile {

PictureLoad load(const QString& hostPath) {
    if (hostPath.startsWith(QLatin1String(":/")))
        return fromResource(hostPath);
    RegularFile file = RegularFile::open(hostPath);
    if (file.status() == RegularFile::Status::Missing)
        return failed(PictureError::NotFound);
    if (file.status() != RegularFile::Status::Open)
        return failed(PictureError::Unreadable);
    // The size is checked before reading, so an oversized file is refused as not a picture without
    // loading it.
    if (file.size() > MaxFileSize)
        return failed(PictureError::NotAPicture);
    const std::optional<QByteArray> data = file.readAll(MaxFileSize);
    if (!data)
        return failed(file.result() ? PictureError::NotAPicture : PictureError::Unreadable);
    return decode(*data);
}

PictureLoad decode(const QByteArray& data) {
    return BmpReader::looksLikeBmp(data) ? fromBmp(data) : fromQt(data);
}

QByteArray encodeBmp(const Picture& picture) {
    // A picture with no clrImportant is written with 0.
    return BmpWriter::encode(picture.image(), picture.bitsPerPixel(), picture.clrImportant().value_or(0));
}

} // namespace PictureFile
