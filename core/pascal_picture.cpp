#include "core/pascal_picture.h"

#include <algorithm>

namespace oblast {

namespace {

double PixelsPerUnit(const PlotState& state) {
  return static_cast<double>(state.OriginX) / -state.XMin.Value();
}

}  // namespace

std::vector<double> PascalColumns(const PlotState& state) {
  const double k = PixelsPerUnit(state);
  std::vector<double> xs(static_cast<std::size_t>(std::max(0, state.PicBmp.Width())));
  for (std::size_t j = 0; j < xs.size(); ++j) {
    xs[j] = (static_cast<double>(j) - state.OriginX) / k;
  }
  return xs;
}

std::vector<double> PascalRows(const PlotState& state) {
  const double k = PixelsPerUnit(state);
  std::vector<double> ys(static_cast<std::size_t>(std::max(0, state.PicBmp.Height())));
  for (std::size_t i = 0; i < ys.size(); ++i) {
    ys[i] = (state.OriginY - static_cast<double>(i)) / k;
  }
  return ys;
}

PascalComparison ComposePascalPicture(const Picture& built, const std::uint8_t* answers,
                                      Picture& out) {
  using Kind = pascal::Answer::Kind;
  const int width = built.Width();
  const int height = built.Height();
  out.SetSize(width, height);
  PascalComparison comparison;
  for (int i = 0; i < height; ++i) {
    const std::uint32_t* from = built.Row(i);
    std::uint32_t* to = out.Row(i);
    for (int j = 0; j < width; ++j) {
      const std::uint32_t word = from[j];
      if (word != kWhite && word != kFillGrey) {
        to[j] = word;  // grid, axes, arrows, graphs: never filled by either reading
        continue;
      }
      if (answers == nullptr) {
        to[j] = kWhite;
        continue;
      }
      const auto kind = static_cast<Kind>(answers[static_cast<std::size_t>(i) * width + j]);
      const bool builtYes = word == kFillGrey;
      if (kind == Kind::Runtime) {
        to[j] = kPascalRuntimeRed;
        if (comparison.runtime++ == 0) {
          comparison.firstRuntimeColumn = j;
          comparison.firstRuntimeRow = i;
        }
      } else if ((kind == Kind::Yes) == builtYes) {
        to[j] = builtYes ? kFillGrey : kWhite;
      } else if (kind == Kind::Yes) {
        to[j] = kPascalOnlyBlue;
        ++comparison.pascalOnly;
      } else {
        to[j] = kPictureOnlyGreen;
        ++comparison.pictureOnly;
      }
    }
  }
  return comparison;
}

}  // namespace oblast
