#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// Whether a screen file's bytes have the one form that every Windows 95 boot reads:
// a Windows bitmap of 320 x 400 pixels, 8 bits per pixel, uncompressed, a
// 256-colour palette with the pixels right after it at offset 1078, 129,078 bytes
// in all. A file copied in by hand may have another.
namespace ScreenFileForm {

inline constexpr qint64 PixelOffset = 1078;
inline constexpr qint64 FileSize = 129078;

// What keeps the boot from reading the file, each in plain words ("it is 640 x 480
// pixels; the boot shows only 320 x 400"); empty when it has the form. Where the
// header is wrong, its consequences (the pixel offset, the file size) go unsaid.
QStringList problems(const QByteArray& file);

// The first animated palette entry of a file in the form (its biClrImportant when
// that lies between 1 and 255); nothing for a still one.
std::optional<int> firstAnimatedEntry(const QByteArray& file);

} // namespace ScreenFileForm
