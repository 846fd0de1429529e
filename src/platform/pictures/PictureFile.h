#pragma once

#include "platform/pictures/Picture.h"

#include <QByteArray>
#include <QString>

// Reading and writing pictures as files. Windows bitmaps go through the program's
// own reader and writer; every other format Qt can read is recognised by content.
namespace PictureFile {

// No picture this program handles comes near this; a larger file is refused unread.
constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

// A regular host file only (see RegularFile), or one of the program's own pictures
// compiled in (":/...").
PictureLoad load(const QString& hostPath);
PictureLoad decode(const QByteArray& data);
// An uncompressed Windows bitmap of the picture's own depth; empty for the empty picture.
QByteArray encodeBmp(const Picture& picture);

} // namespace PictureFile
