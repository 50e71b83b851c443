#include "plot/plot_state.h"

#include <array>

#include "engine/errors.h"

namespace oblast {

void ApplyFieldSize(PlotState& state, int selectedItem) {
  state.FieldSize = (selectedItem + 1) * 100;
  state.PicBmp.SetSize(state.FieldSize, state.FieldSize);
  state.OriginX = state.FieldSize / 2;
  state.OriginY = state.FieldSize / 2;
}

Real6 ScaleBoundForPosition(int position) {
  static constexpr std::array<int, 9> kBounds = {-1, -2, -3, -4, -5, -7, -10, -15, -20};
  if (position < -4 || position > 4) throw ERangeError("scale bar position out of range");
  return Real6::FromExtended(kBounds[position + 4]);
}

}  // namespace oblast
