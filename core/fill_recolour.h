#pragma once

#include <cstdint>

#include "plot/picture.h"

namespace oblast::core {

// `built` copied into `out`, where every pixel the fill may touch (white or the fill's grey)
// takes colour(row, column, word) and every other one (grid, axes, arrows, graphs) stays as
// built. Pixels are visited in reading order. The pictures that recolour a Build's region
// (Pascal's answer, the exam's map) are made this way.
template <typename Colour>
void RecolourFill(const plot::Picture& built, plot::Picture& out, Colour colour) {
  const int width = built.Width();
  const int height = built.Height();
  out.SetSize(width, height);
  for (int i = 0; i < height; ++i) {
    const std::uint32_t* from = built.Row(i);
    std::uint32_t* to = out.Row(i);
    for (int j = 0; j < width; ++j) {
      const std::uint32_t word = from[j];
      to[j] = word == plot::kWhite || word == plot::kFillGrey ? colour(i, j, word) : word;
    }
  }
}

}  // namespace oblast::core
