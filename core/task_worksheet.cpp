/*
 * Builds a drill task's worksheet in two forms: a raster picture from the build pass with the
 * answer's region hatched, and a vector worksheet whose region is traced from the same answer.
 * TaskPlotState turns the task's range and size into the plot state that both RenderWorksheet and
 * WorksheetOf start from. Each form compiles task.answer on its own and falls back to the bare
 * graphs when it does not compile. SheetTasks runs WorksheetOf once for each task, in order.
 */
#include "core/task_worksheet.h"

#include <algorithm>
#include <iterator>

#include "core/core.h"
#include "drill/verdict.h"
#include "plot/build_pass.h"
#include "plot/defaults.h"
#include "plot/plot_state.h"
#include "plot/quiet_host.h"
#include "plot/view_choices.h"

namespace oblast::core {

// Row-major with index i*size+j; every entry stays false when the answer does not compile.
std::vector<bool> TaskRegionMask(const drill::Task& task, int size) {
  std::vector<bool> mask(static_cast<std::size_t>(size) * size, false);
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  if (!answer.expression) return mask;
  const std::vector<std::uint8_t> raster =
      drill::AnswerRaster(drill::PascalMembership(answer.expression), size, task.range);
  for (std::size_t k = 0; k < raster.size(); ++k) {
    // Only the Yes kind marks a pixel inside; every other kind leaves it outside.
    mask[k] = raster[k] == static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
  }
  return mask;
}

plot::PlotState TaskPlotState(const drill::Task& task, int size) {
  plot::PlotState state;
  // Size 0 takes the task's own size, and a size with no item falls back to the default item.
  plot::ApplyFieldSize(state, plot::SizeItemOf(size == 0 ? task.size : size).value_or(plot::kDefaultSizeItem));
  state.XMin = plot::ScaleBoundForPosition(plot::ScalePositionOf(task.range).value_or(plot::kDefaultScalePosition));
  // Y shares X's lower bound, so both axes start at the same value.
  state.YMin = state.XMin;
  return state;
}

plot::Picture RenderWorksheet(const drill::Task& task, int size) {
  plot::PlotState state = TaskPlotState(task, size);
  plot::BuildInputs inputs;
  inputs.funcLines = task.funcs;
  plot::QuietHost host;
  plot::BuildPicture(state, inputs, host);
  const int side = state.FieldSize;
  // The mask is built at FieldSize as ApplyFieldSize set it, not at the requested size, so its
  // indexing matches the bitmap's side.
  const std::vector<bool> mask = TaskRegionMask(task, side);
  for (int i = 0; i < side; ++i) {
    std::uint32_t* row = state.PicBmp.Row(i);
    for (int j = 0; j < side; ++j) {
      // Only white and grid pixels are hatched, so the axes and graphs stay on top; with period 6,
      // pixel (2,4) lies on a line (6%6 is 0) and (2,3) does not.
      const bool background = row[j] == plot::kWhite || row[j] == plot::kGridGrey;
      if (background && mask[static_cast<std::size_t>(i) * side + j] && OnHatchLine(i, j)) {
        row[j] = plot::kBlack;
      }
    }
  }
  return std::move(state.PicBmp);
}

Worksheet WorksheetOf(const drill::Task& task, int size) {
  plot::BuildInputs inputs;
  inputs.funcLines = task.funcs;
  Worksheet sheet = PrepareWorksheet(TaskPlotState(task, size), inputs);
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  if (!answer.expression) return sheet;
  const drill::PascalMembership region(answer.expression);
  constexpr auto kYes = static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
  TraceWorksheetRegion(
      sheet,
      [&region](double y, const std::vector<double>& xs, std::vector<std::uint8_t>& inside) {
        const double ys[] = {y};
        region.Grid(xs, ys, inside);
        // No and Runtime both become 0, so a point where the program traps counts as outside the
        // region.
        for (std::uint8_t& answer : inside) answer = answer == kYes ? 1 : 0;
      },
      [&region](double x, double y) { return region.At(x, y).kind == pascal::Answer::Kind::Yes; });
  return sheet;
}

std::vector<SheetTask> SheetTasks(const std::vector<drill::Task>& tasks, int size) {
  std::vector<SheetTask> sheet;
  for (const drill::Task& task : tasks) {
    sheet.push_back({task.title, task.text, WorksheetOf(task, size), task.answer});
  }
  return sheet;
}

std::string WorksheetSvgText(const Worksheet& sheet, const WorksheetStyle& style,
                             const TextMeasure& measure) {
  return DrawingSvg(DrawWorksheet(sheet, style, measure));
}

}  // namespace oblast::core
