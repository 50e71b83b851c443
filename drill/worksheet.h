#pragma once

#include <cstdint>
#include <vector>

#include "drill/task.h"
#include "plot/picture.h"
#include "plot/plot_state.h"

namespace oblast::drill {

// The hatching of an exam sheet: diagonal lines (from lower left to upper right) every few
// pixels, on the pixels where inside[i * size + j] holds.
inline constexpr int kHatchPeriod = 6;
inline bool OnHatchLine(int row, int column) {
  return (row + column) % kHatchPeriod == 0;
}

// The plot state of a task's picture: its range and field size (size 0: the task's own).
PlotState TaskPlotState(const Task& task, int size = 0);

// The worksheet picture of a task: the build pass with the task's function lines and range and
// no condition (grid, axes, graphs), then the region hatched over the white and the grid, so the
// axes and the graphs stay on top. size 0 takes the task's own.
Picture RenderWorksheet(const Task& task, int size = 0);

// The region of a task's answer at the centre of each pixel (true inside), row by row.
std::vector<bool> TaskRegionMask(const Task& task, int size);

}  // namespace oblast::drill
