/*
 * Keeps a width-by-height array of pixel words, stored row by row, and draws on it with clipping:
 * single pixels, filled rectangles, Bresenham lines and opaque glyphs.
 */
#include "plot/picture.h"

#include <algorithm>
#include <cstdlib>

namespace oblast::plot {

void Picture::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  // Every pixel is reset to white, not only the new ones.
  pixels_.assign(static_cast<std::size_t>(width) * height, kWhite);
}

std::uint32_t Picture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
  return Row(y)[x];
}

void Picture::SetPixel(int x, int y, std::uint32_t word) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = word;
}

void Picture::FillRect(int x0, int y0, int x1, int y1, std::uint32_t word) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  // Taking max(x0, x1) keeps the range from running backwards. For example, x0 = -10 and x1 = -2
  // clip to 0 and -2, which fills nothing.
  for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + std::max(x0, x1), word);
}

void Picture::DrawLine(int x0, int y0, int x1, int y1, std::uint32_t word) {
  // Bresenham; the end point itself is left out, so lines drawn end to end never overlap.
  const long long dx = std::llabs(static_cast<long long>(x1) - x0);
  const long long dy = -std::llabs(static_cast<long long>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  long long x = x0;
  long long y = y0;
  // The loop stops on reaching the end point, so a line from a point to itself draws nothing.
  while (x != x1 || y != y1) {
    // Points outside the picture are stepped over rather than cut off, so a line from off-screen
    // still lands on the right pixels.
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Row(static_cast<int>(y))[x] = word;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Picture::DrawGlyph(int x, int y, const Glyph& glyph) {
  for (int gy = 0; gy < glyph.height; ++gy) {
    for (int gx = 0; gx < glyph.width; ++gx) SetPixel(x + gx, y + gy, glyph.Word(gx, gy));
  }
}

}  // namespace oblast::plot
