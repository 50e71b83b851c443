#pragma once

#include <array>
#include <optional>

namespace oblast::plot {

// The picture's sides in pixels, one for each item of the size group ("Размер поля").
inline constexpr std::array<int, 4> kFieldSizes = {100, 200, 300, 400};
// The visible ranges -r..r, one for each position of the scale bar, -4..4.
inline constexpr std::array<int, 9> kRanges = {1, 2, 3, 4, 5, 7, 10, 15, 20};
inline constexpr int kMinScalePosition = -4;
inline constexpr int kMaxScalePosition = 4;

// The size group's item showing a side of `size` pixels, if one does.
constexpr std::optional<int> SizeItemOf(int size) {
  for (int i = 0; i < static_cast<int>(kFieldSizes.size()); ++i) {
    if (kFieldSizes[static_cast<std::size_t>(i)] == size) return i;
  }
  return std::nullopt;
}

// The scale bar's position showing -range..range, if one does.
constexpr std::optional<int> ScalePositionOf(int range) {
  for (int i = 0; i < static_cast<int>(kRanges.size()); ++i) {
    if (kRanges[static_cast<std::size_t>(i)] == range) return i + kMinScalePosition;
  }
  return std::nullopt;
}

// The range a scale bar position shows (the position within -4..4).
constexpr int RangeOfScalePosition(int position) {
  return kRanges[static_cast<std::size_t>(position - kMinScalePosition)];
}

}  // namespace oblast::plot
