#include "plot/function_graph.h"

#include <memory>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/pass_stop.h"
#include "plot/pixel_round.h"
#include "plot/prepared_tree.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast {

namespace {

constexpr std::string_view kMessagePrefix = "Функция '";

// The sample variable rounded to a 6-byte real (it cannot overflow within the visible range).
double NextSample(long double v) {
  double out;
  if (!TryRoundReal6(v, out)) out = Real6::FromExtended(v).Value();
  return out;
}

// One sample the plain way, for a sample whose prepared evaluation failed: EvalTree raises the
// error; a square root of a negative number just leaves the sample out. `fixed` is the sample's
// column (graph of x) or row (graph of y).
void PlotSamplePlain(PlotState& state, const TStrArray& tree, std::int32_t fixed, Real6 x, Real6 y,
                     long double k, bool inverse) {
  try {
    const Real6 value = EvalTree(tree, 1, x, y);
    if (inverse) {
      state.PicBmp.SetPixel(Round(value.Ext() * k + state.OriginX), fixed, kBlack);
    } else {
      state.PicBmp.SetPixel(fixed, Round(state.OriginY - k * value.Ext()), kBlack);
    }
  } catch (const EOOError&) {
    // outside the function's domain: no point for this sample
  }
}

}  // namespace

void PlotFunctions(PlotState& state, const std::vector<std::string>& lines, BuildHost& host) {
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string text =
        ReplaceText(TrimText(lines[i]), ",", ".", {.ReplaceAll = true, .IgnoreCase = true});
    if (!text.empty()) PlotFunction(state, text, host);
  }
}

void PlotFunction(PlotState& state, std::string_view line, BuildHost& host) {
  std::string text;
  try {
    text = TrimText(LowerCaseText(line));
    if (PlotInverseFunction(state, text, host)) return;
    if (text.size() >= 3 && text.starts_with("y=")) text.erase(0, 2);

    // The tree holds a thousand strings: too big for the stack of a nested pass.
    const auto tree = std::make_unique<TStrArray>();
    BuildTree(text, *tree, 1);

    const long double minusXMin = -state.XMin.Ext();
    const Real6 step = Real6::FromExtended(0.2L * minusXMin / state.OriginX);
    const Real6 k = Real6::FromExtended(state.OriginX / minusXMin);
    // x stays a 6-byte real throughout: it starts as one and every sum is rounded to one.
    PreparedTree prepared(*tree);
    double x = state.XMin.Value();
    while (x <= minusXMin) {
      const std::int32_t column = RoundPixel(k.Ext() * x + state.OriginX);
      const double value = prepared.Evaluate(x, 0.0);
      if (IsFaultMark(value)) {
        // The engine's own evaluation raises the error, with its class and text.
        PlotSamplePlain(state, *tree, column, Real6::FromExtended(x), Real6(), k.Ext(), false);
      } else if (!IsDomainMark(value)) {
        state.PicBmp.SetPixel(column, RoundPixel(state.OriginY - k.Ext() * value), kBlack);
      }
      x = NextSample(static_cast<long double>(x) + step.Ext());
    }
    host.PaintBoxPaint();
  } catch (const ESyntError& e) {
    host.ErrorBox(std::string(kMessagePrefix) + text + "': " + e.Message());
    throw;
  }
}

bool PlotInverseFunction(PlotState& state, std::string_view text, BuildHost& host) {
  if (text.size() < 3 || !text.starts_with("x=")) return false;
  const std::string_view rest = text.substr(2);
  if (rest.find('x') != std::string_view::npos) throw ESyntError("неверное выражение.");

  const auto tree = std::make_unique<TStrArray>();
  BuildTree(rest, *tree, 1);

  // This graph keeps its step, scale and sample in doubles, unlike the graph of y = f(x).
  const long double minusXMin = -state.XMin.Ext();
  const double step = static_cast<double>(0.2L * minusXMin / state.OriginX);
  const double k = static_cast<double>(state.OriginX / minusXMin);
  double y = static_cast<double>(-state.YMin.Ext());
  PreparedTree prepared(*tree);
  while (state.YMin.Ext() <= y) {
    const std::int32_t row = RoundPixel(state.OriginY - static_cast<long double>(k) * y);
    // The sample goes to the evaluation as a 6-byte real.
    const double y6 = NextSample(y);
    const double value = prepared.Evaluate(0.0, y6);
    if (IsFaultMark(value)) {
      PlotSamplePlain(state, *tree, row, Real6(), Real6::FromExtended(y6), k, true);
    } else if (!IsDomainMark(value)) {
      state.PicBmp.SetPixel(RoundPixel(value * static_cast<long double>(k) + state.OriginX), row,
                            kBlack);
    }
    y = static_cast<double>(y - static_cast<long double>(step));
    PumpEvents(host);
  }
  host.PaintBoxPaint();
  return true;
}

}  // namespace oblast
