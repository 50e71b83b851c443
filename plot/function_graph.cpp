#include "plot/function_graph.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/pass_stop.h"
#include "plot/pixel_round.h"
#include "plot/prepared_tree.h"
#include "plot/text_case.h"

namespace oblast::plot {

namespace {

constexpr std::string_view kMessagePrefix = "Функция '";

// A fifth of a pixel, the samples' spacing: 0.2 rounded to extended precision.
constexpr engine::Extended kSampleStep = engine::ext::FromBits(0x3ffc, 0xcccccccccccccccd);

// The sample variable rounded to a 6-byte real (it cannot overflow within the visible range).
double NextSample(engine::Extended v) {
  double out;
  if (!engine::TryRoundReal6(v, out)) out = engine::Real6::FromExtended(v).Value();
  return out;
}

// One sample the plain way, for a sample whose prepared evaluation failed: EvalTree raises the
// error. A square root of a negative number, a division by zero, an invalid operation, an
// overflow, or a pixel position beyond 32 bits just leave the sample out: the pole of y=1/x must
// not end the graph and the pass. `fixed` is the sample's column (graph of x) or row (graph of y).
void PlotSamplePlain(PlotState& state, const engine::TStrArray& tree, std::int32_t fixed, engine::Real6 x, engine::Real6 y,
                     engine::Extended k, bool inverse) {
  try {
    const engine::Real6 value = engine::EvalTree(tree, 1, x, y);
    if (inverse) {
      state.PicBmp.SetPixel(engine::Round(value.Ext() * k + state.OriginX), fixed, kBlack);
    } else {
      state.PicBmp.SetPixel(fixed, engine::Round(state.OriginY - k * value.Ext()), kBlack);
    }
  } catch (const engine::EOOError&) {
  } catch (const engine::EArithmeticError&) {
  }
}

// A sample's pixel position, or nothing where it does not fit a 32-bit integer.
bool TryRoundPixel(engine::Extended v, std::int32_t& out) {
  if (v > -1073741824.0 && v < 1073741824.0) {
    out = RoundPixel(v);
    return true;
  }
  try {
    out = engine::Round(v);
    return true;
  } catch (const engine::EArithmeticError&) {
    return false;
  }
}

// The message of a function line that fails to parse or is too long for the tree.
std::string LineMessage(const std::string& text, std::string_view message) {
  return std::string(kMessagePrefix) + text + "': " + std::string(message);
}

}  // namespace

void PlotFunctions(PlotState& state, const std::vector<std::string>& lines, BuildHost& host) {
  for (const std::string& typed : lines) {
    const FunctionLine line = ReadFunctionLine(typed);
    if (!line.empty) PlotFunction(state, line, host);
  }
}

void PlotFunction(PlotState& state, const FunctionLine& line, BuildHost& host) {
  // The message quotes the line lower-cased, an "x=" line whole, a "y=" line after its "=".
  const std::string text =
      LowerCaseText(line.inverse ? std::string_view(line.text) : line.Expression());
  try {
    if (line.inverse) {
      PlotInverseFunction(state, text.substr(line.expressionAt), host);
      return;
    }

    // The tree holds a thousand strings: too big for the stack of a nested pass.
    const auto tree = std::make_unique<engine::TStrArray>();
    engine::BuildTree(text, *tree, 1);

    const engine::Extended minusXMin = -state.XMin.Ext();
    const engine::Real6 step = engine::Real6::FromExtended(kSampleStep * minusXMin / state.OriginX);
    const engine::Real6 k = engine::Real6::FromExtended(state.OriginX / minusXMin);
    // x stays a 6-byte real throughout: it starts as one and every sum is rounded to one.
    PreparedTree prepared(*tree);
    double x = state.XMin.Value();
    while (x <= minusXMin) {
      const std::int32_t column = RoundPixel(k.Ext() * x + state.OriginX);
      const double value = prepared.Evaluate(x, 0.0);
      std::int32_t row;
      if (IsFaultMark(value)) {
        // The engine's own evaluation raises the error, with its class and text.
        PlotSamplePlain(state, *tree, column, engine::Real6::FromExtended(x), engine::Real6(), k.Ext(), false);
      } else if (!std::isnan(value) && TryRoundPixel(state.OriginY - k.Ext() * value, row)) {
        state.PicBmp.SetPixel(column, row, kBlack);
      }
      x = NextSample(engine::Extended(x) + step.Ext());
    }
    host.PaintBoxPaint();
  } catch (const engine::ESyntError& e) {
    host.ErrorBox(LineMessage(text, e.Message()));
    throw;
  } catch (const engine::ERangeError&) {
    host.ErrorBox(LineMessage(text, engine::kTooLongText));
    throw;
  }
}

void PlotInverseFunction(PlotState& state, std::string_view rest, BuildHost& host) {
  if (rest.find('x') != std::string_view::npos) throw engine::ESyntError("неверное выражение.");

  const auto tree = std::make_unique<engine::TStrArray>();
  engine::BuildTree(rest, *tree, 1);

  // This graph keeps its step, scale and sample in doubles, unlike the graph of y = f(x).
  const engine::Extended minusXMin = -state.XMin.Ext();
  const double step = static_cast<double>(kSampleStep * minusXMin / state.OriginX);
  const double k = static_cast<double>(state.OriginX / minusXMin);
  double y = static_cast<double>(-state.YMin.Ext());
  PreparedTree prepared(*tree);
  while (state.YMin.Ext() <= y) {
    const std::int32_t row = RoundPixel(state.OriginY - engine::Extended(k) * y);
    // The sample goes to the evaluation as a 6-byte real.
    const double y6 = NextSample(y);
    const double value = prepared.Evaluate(0.0, y6);
    std::int32_t column;
    if (IsFaultMark(value)) {
      PlotSamplePlain(state, *tree, row, engine::Real6(), engine::Real6::FromExtended(y6), k, true);
    } else if (!std::isnan(value) && TryRoundPixel(value * engine::Extended(k) + state.OriginX, column)) {
      state.PicBmp.SetPixel(column, row, kBlack);
    }
    y = static_cast<double>(y - engine::Extended(step));
    PumpEvents(host);
  }
  host.PaintBoxPaint();
}

}  // namespace oblast::plot
