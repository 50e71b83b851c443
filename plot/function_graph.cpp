#include "plot/function_graph.h"

#include <memory>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/pass_stop.h"
#include "plot/replace_text.h"
#include "plot/text_case.h"

namespace oblast {

namespace {

constexpr std::string_view kMessagePrefix = "Функция '";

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
    const Real6 zero;
    Real6 x = state.XMin;
    while (x.Ext() <= minusXMin) {
      const std::int32_t column = Round(k.Ext() * x.Ext() + state.OriginX);
      try {
        const Real6 value = EvalTree(*tree, 1, x, zero);
        const std::int32_t row = Round(state.OriginY - k.Ext() * value.Ext());
        state.PicBmp.SetPixel(column, row, kBlack);
      } catch (const EOOError&) {
        // outside the function's domain: no point for this sample
      }
      x = Real6::FromExtended(x.Ext() + step.Ext());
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
  const Real6 zero;
  while (state.YMin.Ext() <= y) {
    const std::int32_t row = Round(state.OriginY - static_cast<long double>(k) * y);
    try {
      const Real6 value = EvalTree(*tree, 1, zero, Real6::FromExtended(y));
      const std::int32_t column = Round(value.Ext() * k + state.OriginX);
      state.PicBmp.SetPixel(column, row, kBlack);
    } catch (const EOOError&) {
      // outside the function's domain: no point for this sample
    }
    y = static_cast<double>(y - static_cast<long double>(step));
    PumpEvents(host);
  }
  host.PaintBoxPaint();
  return true;
}

}  // namespace oblast
