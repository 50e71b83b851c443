#pragma once

// A drill task's worksheet picture: the task's graphs drawn by the build pass with its region
// hatched (its geometry for the vector forms is core.h's WorksheetOf(task)). It lives in the core because it needs both the picture (plot/) and the task's answer
// (drill/); the drill itself links no picture.

#include <cstdint>
#include <string>
#include <vector>

#include "drill/task.h"
#include "plot/picture.h"
#include "plot/plot_state.h"
#include "worksheet/worksheet_content.h"
#include "worksheet/worksheet_drawing.h"

namespace oblast::core {

// The hatching of an exam sheet: diagonal lines (from lower left to upper right) every few
// pixels, on the pixels where inside[i * size + j] holds.
inline constexpr int kHatchPeriod = 6;
inline bool OnHatchLine(int row, int column) {
  return (row + column) % kHatchPeriod == 0;
}

// The plot state of a task's picture: its range and field size (size 0: the task's own).
plot::PlotState TaskPlotState(const drill::Task& task, int size = 0);

// The worksheet picture of a task: the build pass with the task's function lines and range and
// no condition (grid, axes, graphs), then the region hatched over the white and the grid, so the
// axes and the graphs stay on top. size 0 takes the task's own.
plot::Picture RenderWorksheet(const drill::Task& task, int size = 0);

// The tasks as a class's worksheet prints them (ClassWorksheetPdf, worksheet/class_sheet.h), each
// picture at `size` points: the command line's worksheet and the window's.
std::vector<SheetTask> SheetTasks(const std::vector<drill::Task>& tasks, int size);

// The region of a task's answer at the centre of each pixel (true inside), row by row.
std::vector<bool> TaskRegionMask(const drill::Task& task, int size);

// A worksheet picture (core.h's WorksheetOf) as an SVG document, its words measured by the front
// end's font: the page's (the window and the command line measure with Qt through
// worksheet/worksheet_paint.h).
std::string WorksheetSvgText(const Worksheet& sheet, const WorksheetStyle& style,
                             const TextMeasure& measure);

}  // namespace oblast::core
