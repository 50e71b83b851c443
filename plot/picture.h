#pragma once

#include <cstdint>
#include <vector>

namespace oblast {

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

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace oblast
