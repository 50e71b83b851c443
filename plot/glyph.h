#pragma once

#include <cstdint>

namespace oblast::plot {

// A small grey-level bitmap carried inside the program (the arrow heads of the axes).
struct Glyph {
  int width;
  int height;
  const std::uint8_t* grey;  // width * height levels, rows from top to bottom

  std::uint8_t Level(int x, int y) const { return grey[y * width + x]; }
  // Grey level g as a pixel word: red = green = blue = g.
  std::uint32_t Word(int x, int y) const {
    const std::uint32_t g = Level(x, y);
    return (g << 16) | (g << 8) | g;
  }
};

// The arrow heads LARR, at the positive end of the x axis (11 x 7, points right), and UARR, at
// the positive end of the y axis (7 x 11, points up). Their grey levels are kept in
// resources/glyphs/larr.pgm and uarr.pgm and compiled into the program at build time.
const Glyph& XArrowGlyph();
const Glyph& YArrowGlyph();

}  // namespace oblast::plot
