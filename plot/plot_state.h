#pragma once

#include <cstdint>

#include "engine/real6.h"
#include "plot/picture.h"

namespace oblast::plot {

// The plot state: one picture and its coordinate system, kept for the whole run.
struct PlotState {
  Picture PicBmp;
  std::int32_t FieldSize = 0;
  std::int32_t OriginX = 0;
  std::int32_t OriginY = 0;
  engine::Real6 XMin = engine::Real6::FromExtended(-5.0);
  engine::Real6 YMin = engine::Real6::FromExtended(-5.0);
};

// Field size from the selected item of the size group (0..3): picture side and origin.
// The window sizes its own controls around it.
void ApplyFieldSize(PlotState& state, int selectedItem);

// Lower bound of the visible range for a scale bar position -4..4 (-1, -2, -3, -4, -5, -7, -10,
// -15, -20).
engine::Real6 ScaleBoundForPosition(int position);

}  // namespace oblast::plot
