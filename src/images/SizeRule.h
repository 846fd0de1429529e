#pragma once

#include <QSize>

// The one size an action screen may have.
namespace SizeRule {

// Width and height in the bitmap's own pixels.
inline constexpr QSize ScreenSize(320, 400);

} // namespace SizeRule
