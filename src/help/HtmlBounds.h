#pragma once

#include <QString>

// Bounds what a help topic gives Qt's text layout, which is not made for hostile
// input: it recurses into nested frames (ten thousand nested tables end the
// program), its parser slows down with the depth, and it takes time that grows with
// the square of the number of list items, of pictures and of the letters of one word.
// Start tags below the depth or past the number are left out, with their end tags,
// and their text stays; a long word gets a place where a line may break. Linear in
// the length of the text.
namespace HtmlBounds {

// Deeper than any topic needs: a table in a list in a table is nine.
inline constexpr int MaxDepth = 32;
// Ten times the largest topic of the program's help.
inline constexpr int MaxElements = 2000;
// No word of a help text is this long.
inline constexpr int MaxWordLength = 200;

QString bounded(const QString& html);

} // namespace HtmlBounds
