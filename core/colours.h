#pragma once

// Every colour a front end adds over the built picture, in one place. Pixel words are 0x00RRGGBB
// as the picture holds them; the overlays' colours carry their opacity in the top byte
// (0xAARRGGBB), as the window's QRgb and the page's RGBA bytes take them. The built picture's own
// colours (white, the fill's grey, black) are the plot layer's (plot/picture.h).

#include <cstdint>

namespace oblast::core {

// The picture of Pascal's answer. Grey where the program says "принадлежит" is the fill's own
// grey; the marks of disagreement are colours the built picture never has.
inline constexpr std::uint32_t kPascalRuntimeRed = 0x00E04040;
inline constexpr std::uint32_t kPascalOnlyBlue = 0x002050E0;    // Pascal: yes; the picture: no
inline constexpr std::uint32_t kPictureOnlyGreen = 0x0030B040;  // the picture: yes; Pascal: no

// The drill's overlay: the task's region hatched, the differences tinted half transparent, the
// counterexample ringed.
inline constexpr std::uint32_t kDrillHatch = 0xFF2050B0;
inline constexpr std::uint32_t kDrillMissingTint = 0xA0FF8C00;  // the task's, not the condition's
inline constexpr std::uint32_t kDrillExtraTint = 0xA01E64FF;    // the condition's, not the task's
inline constexpr std::uint32_t kDrillMark = 0xFFE00000;

}  // namespace oblast::core
