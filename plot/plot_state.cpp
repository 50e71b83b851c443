/*
 * Sets the picture size and origin from the size choice, and turns the scale bar position into the
 * lower bound of the visible range.
 */
#include "plot/plot_state.h"

#include <cstddef>

#include "engine/errors.h"
#include "plot/view_choices.h"

namespace oblast::plot {

void ApplyFieldSize(PlotState& state, int selectedItem) {
  // at throws std::out_of_range for an item outside kFieldSizes.
  state.FieldSize = kFieldSizes.at(static_cast<std::size_t>(selectedItem));
  state.PicBmp.SetSize(state.FieldSize, state.FieldSize);
  // The origin is the picture's centre; for an odd size, integer division rounds it down.
  state.OriginX = state.FieldSize / 2;
  state.OriginY = state.FieldSize / 2;
}

engine::Real6 ScaleBoundForPosition(int position) {
  if (position < kMinScalePosition || position > kMaxScalePosition)
    throw engine::ERangeError("scale bar position out of range");
  return engine::Real6::FromExtended(-RangeOfScalePosition(position));
}

}  // namespace oblast::plot
