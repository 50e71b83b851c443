#include "core/pascal_picture.h"

#include <algorithm>

#include "core/fill_recolour.h"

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
  PascalComparison comparison;
  core::RecolourFill(built, out, [&](int i, int j, std::uint32_t word) -> std::uint32_t {
    if (answers == nullptr) return kWhite;
    const auto kind = static_cast<Kind>(answers[static_cast<std::size_t>(i) * width + j]);
    const bool builtYes = word == kFillGrey;
    if (kind == Kind::Runtime) {
      if (comparison.runtime++ == 0) {
        comparison.firstRuntimeColumn = j;
        comparison.firstRuntimeRow = i;
      }
      return kPascalRuntimeRed;
    }
    if ((kind == Kind::Yes) == builtYes) return builtYes ? kFillGrey : kWhite;
    if (kind == Kind::Yes) {
      ++comparison.pascalOnly;
      return kPascalOnlyBlue;
    }
    ++comparison.pictureOnly;
    return kPictureOnlyGreen;
  });
  return comparison;
}

}  // namespace oblast
