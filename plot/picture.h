#pragma once

#include <cstdint>
#include <vector>

#include "plot/glyph.h"

namespace oblast::plot {

// Pixel words are 0x00RRGGBB.
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kGridGrey = 0x00AAAAAA;
constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kFillGrey = 0x00808080;

// The off-screen picture: rows of 32-bit pixel words with direct row access.
class Picture {
 public:
  void SetSize(int width, int height);  // contents after a resize are white
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  // Single pixels; a pixel outside the picture is ignored (Pixel reads it as white).
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t word);

  // The canvas operations of the build pass. Everything is clipped to the picture.
  // Fills the rectangle from (x0, y0) up to, but not including, (x1, y1).
  void FillRect(int x0, int y0, int x1, int y1, std::uint32_t word);
  // A solid one-pixel line that covers its start point and stops just before its end point.
  void DrawLine(int x0, int y0, int x1, int y1, std::uint32_t word);
  // Copies the glyph opaque with its top-left corner at (x, y): white pixels replace what lies
  // beneath as well.
  void DrawGlyph(int x, int y, const Glyph& glyph);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace oblast::plot
