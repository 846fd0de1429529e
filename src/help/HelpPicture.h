#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// The pictures a help topic shows. A help file may come from a drive, so its
// pictures are input like it: only a regular file of bounded size, in the help
// file's own folder or below it (also once links are followed), and decoded within
// a bounded size. Anything else (an absolute path, "..", a device, another scheme,
// data inside the link) is no picture.
namespace HelpPicture {

// Help pictures are screenshots of a few dozen kilobytes.
inline constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
// What a decoded picture may take, in MiB.
inline constexpr int MaxDecodedMiB = 32;

// The picture a reference names, relative to the help file's folder; a null image
// when it names none that may be shown.
QImage load(const QString& helpFolder, const QUrl& reference);

} // namespace HelpPicture
