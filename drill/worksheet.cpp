/*
 * Draws a task's worksheet picture. TaskPlotState turns the task's size and range into a plot
 * state by their positions in kTaskSizes and kTaskRanges. RenderWorksheet runs the build pass on
 * that state with a host that discards every callback, then hatches the background pixels where
 * TaskRegionMask, computed at the same field size, holds.
 */
#include "drill/worksheet.h"

#include <algorithm>
#include <iterator>

#include "drill/verdict.h"
#include "plot/build_pass.h"
#include "plot/plot_state.h"

namespace oblast::drill {

namespace {

// The host for a build pass with no window. Painting, progress and error boxes are dropped, and
// ProcessEvents always returns true.
class QuietHost : public BuildHost {
 public:
  bool ProcessEvents() override { return true; }
  void PaintBoxPaint() override {}
  void SetProgressVisible(bool) override {}
  void SetProgress(int) override {}
  void ErrorBox(const std::string&) override {}
};

int SizeItem(int size) {
  const auto* at = std::find(std::begin(kTaskSizes), std::end(kTaskSizes), size);
  // A size that is not in the table falls back to item 1.
  return at == std::end(kTaskSizes) ? 1 : static_cast<int>(at - std::begin(kTaskSizes));
}

int ScalePosition(int range) {
  const auto* at = std::find(std::begin(kTaskRanges), std::end(kTaskRanges), range);
  // Positions count from the fifth table entry, so index 6 gives 2 and index 0 gives −4. A range
  // that is not in the table gets position 0, the same as the fifth entry.
  return at == std::end(kTaskRanges) ? 0 : static_cast<int>(at - std::begin(kTaskRanges)) - 4;
}

}  // namespace

std::vector<bool> TaskRegionMask(const Task& task, int size) {
  std::vector<bool> mask(static_cast<std::size_t>(size) * size, false);
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  // An answer that does not compile yields a mask that is all false, so nothing is hatched.
  if (!answer.expression) return mask;
  const std::vector<std::uint8_t> raster =
      AnswerRaster(TConditionMembership(answer.expression), size, task.range);
  for (std::size_t k = 0; k < raster.size(); ++k) {
    // Only a Yes pixel is inside. A No or a runtime failure at a pixel's centre leaves it
    // unhatched.
    mask[k] = raster[k] == static_cast<std::uint8_t>(pascal::Answer::Kind::Yes);
  }
  return mask;
}

PlotState TaskPlotState(const Task& task, int size) {
  PlotState state;
  ApplyFieldSize(state, SizeItem(size == 0 ? task.size : size));
  state.XMin = ScaleBoundForPosition(ScalePosition(task.range));
  // The y range copies the x range, so the field is square.
  state.YMin = state.XMin;
  return state;
}

Picture RenderWorksheet(const Task& task, int size) {
  PlotState state = TaskPlotState(task, size);
  BuildInputs inputs;
  inputs.funcLines = task.funcs;
  QuietHost host;
  BuildPicture(state, inputs, host);
  // The side is read back from the state, since size may be 0, and the mask must match the bitmap
  // that was actually drawn.
  const int side = state.FieldSize;
  const std::vector<bool> mask = TaskRegionMask(task, side);
  for (int i = 0; i < side; ++i) {
    std::uint32_t* row = state.PicBmp.Row(i);
    for (int j = 0; j < side; ++j) {
      const bool background = row[j] == kWhite || row[j] == kGridGrey;
      if (background && mask[static_cast<std::size_t>(i) * side + j] && OnHatchLine(i, j)) {
        row[j] = kBlack;
      }
    }
  }
  return std::move(state.PicBmp);
}

}  // namespace oblast::drill
