#include "plot/picture.h"

namespace oblast {

void Picture::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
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

}  // namespace oblast
