#include "plot/region_fill.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/condition_rewrite.h"
#include "plot/lane_ops.h"
#include "plot/pass_stop.h"
#include "plot/postfix_eval.h"
#include "plot/prepared_condition.h"

namespace oblast::plot {

namespace {

constexpr std::string_view kMessagePrefix = "Заливка области: ";

// Hides the progress bar and shows the picture as filled, however the scan ends.
class ProgressShown {
 public:
  explicit ProgressShown(BuildHost& host) : host_(host) {
    host_.SetProgress(0);
    host_.SetProgressVisible(true);
  }
  ~ProgressShown() {
    host_.SetProgressVisible(false);
    host_.PaintBoxPaint();
  }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  BuildHost& host_;
};

// One white pixel, the plain way. A square root of a negative number, a division by zero, an
// invalid operation or an overflow at this point leaves it as it is: a pole of 1/x in the
// condition must not end the fill of the whole region.
void FillPixelPlain(std::uint32_t& word, const engine::PostfixList& list, engine::Real6 x, engine::Real6 y) {
  try {
    if (EvalPostfix(list, x, y).Value() == 1.0) word = kFillGrey;
  } catch (const engine::EOOError&) {
  } catch (const engine::EArithmeticError&) {
  }
}

// The prepared condition's row laid on the row's white pixels: grey where it holds. A row with
// the fault mark goes pixel by pixel, so that the plain evaluation raises the error at the first
// white pixel that has it, with every pixel before it filled and none after it; any other row
// (nearly every row) is laid without a branch per pixel.
void LayRow(std::uint32_t* row, const double* result, int stride, int width,
            const engine::PostfixList& list, const std::vector<double>& xs, engine::Real6 y) {
  const int lanes = stride == 0 ? 1 : width;
  // The bits of every lane or-ed together (in vector lanes): a row without the quiet NaN's bits
  // in them holds no mark; only where they are is the fault mark looked for lane by lane.
  constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000;
  std::uint64_t bits = 0;
  for (int j = 0; j < lanes; ++j) bits |= std::bit_cast<std::uint64_t>(result[j]);
  bool fault = false;
  for (int j = 0; (bits & kQuietNaN) == kQuietNaN && j < lanes; ++j)
    fault |= IsFaultMark(result[j]);
  if (!fault) {
    if (stride == 0) {
      if (result[0] != 1.0) return;
      for (int j = 0; j < width; ++j) row[j] = row[j] == kWhite ? kFillGrey : row[j];
      return;
    }
    for (int j = 0; j < width; ++j) {
      const bool fill = (row[j] == kWhite) & (result[j] == 1.0);
      row[j] = fill ? kFillGrey : row[j];
    }
    return;
  }
  for (int j = 0; j < width; ++j) {
    if (row[j] != kWhite) continue;
    const double v = result[j * stride];
    if (v == 1.0) {
      row[j] = kFillGrey;
    } else if (IsFaultMark(v)) {
      // The plain evaluation raises the error itself, with its own class and text.
      FillPixelPlain(row[j], list, engine::Real6::FromExtended(xs[j]), y);
    }
  }
}

engine::Real6 ColumnX(const PlotState& state, engine::Real6 k, int j) {
  return engine::Real6::FromExtended(engine::Extended(j - state.OriginX) / k.Ext());
}

}  // namespace

void FillCondition(PlotState& state, std::string_view conditionText, BuildHost& host,
                   FillEvaluator evaluator) {
  const std::string condition = RewriteCondition(conditionText);
  if (!engine::TrimText(condition).empty()) FillRegion(state, condition, host, evaluator);
}

void FillRegion(PlotState& state, std::string_view condition, BuildHost& host,
                FillEvaluator evaluator) {
  try {
    const engine::Real6 k = engine::Real6::FromExtended(state.OriginX / -state.XMin.Ext());
    engine::PostfixList list;
    {
      const auto tree = std::make_unique<engine::TStrArray>();
      engine::BuildTree(condition, *tree, 1);
      engine::TreeToPostfix(*tree, 1, list);
    }
    std::optional<PreparedCondition> prepared;
    if (evaluator == FillEvaluator::Prepared) prepared.emplace(list);
    std::vector<double> xs;

    const ProgressShown progress(host);
    const int height = state.PicBmp.Height();
    for (int i = 0; i < height; ++i) {
      // The picture is not resized during a pass, but a row that is gone is never touched.
      if (i < state.PicBmp.Height()) {
        std::uint32_t* row = state.PicBmp.Row(i);
        const engine::Real6 y = engine::Real6::FromExtended(engine::Extended(state.OriginY - i) / k.Ext());
        const int width = state.PicBmp.Width();
        if (prepared) {
          if (static_cast<int>(xs.size()) != width) {
            xs.resize(width);
            for (int j = 0; j < width; ++j) xs[j] = ColumnX(state, k, j).Value();
            prepared->BeginFill(xs);
          }
          prepared->EvaluateRow(y.Value());
          LayRow(row, prepared->Result(), prepared->ResultStride(), width, list, xs, y);
        } else {
          for (int j = 0; j < width; ++j) {
            const engine::Real6 x = ColumnX(state, k, j);
            if (row[j] == kWhite) FillPixelPlain(row[j], list, x, y);
          }
        }
      }
      host.SetProgress(i);
      PumpEvents(host);
      host.PaintBoxPaint();
    }
  } catch (const engine::ESyntError& e) {
    host.ErrorBox(std::string(kMessagePrefix) + e.Message());
    throw;
  } catch (const engine::ERangeError&) {
    // Too deep for the tree's 1000 slots (or the value stack): say so rather than fill nothing.
    host.ErrorBox(std::string(kMessagePrefix) + engine::kTooLongText);
    throw;
  }
}

}  // namespace oblast::plot
