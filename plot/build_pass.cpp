/*
 * Turns the two typed fields into a Build's inputs and draws the whole picture in one pass. The
 * pass clears it to white, draws a grey unit grid, black axes and arrow heads, then runs the
 * function graphs and the region fill on the shared PlotState picture. An engine error ends the
 * stages but the picture is still copied to the screen; a stop request returns without that copy.
 */
#include "plot/build_pass.h"

#include "engine/errors.h"
#include "plot/function_graph.h"
#include "plot/glyph.h"
#include "plot/pass_stop.h"
#include "plot/region_fill.h"

namespace oblast::plot {

BuildInputs InputsFromFields(std::string_view functionList, std::string_view condition) {
  BuildInputs inputs;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = functionList.find('\n', start);
    // When no LF is left, end is npos and substr takes the rest, so an empty list or a trailing LF
    // still gives an empty last line; "a\nb" gives "a" and "b".
    inputs.funcLines.emplace_back(functionList.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  inputs.condition = ConditionFromField(condition);
  return inputs;
}

std::string ConditionFromField(std::string_view condition) {
  std::string out;
  out.reserve(condition.size());
  for (std::size_t i = 0; i < condition.size(); ++i) {
    // An LF that already has its CR is copied as it is: "a\r\nb" stays the same and "a\nb" becomes
    // "a\r\nb".
    if (condition[i] == '\n' && (i == 0 || condition[i - 1] != '\r')) out += '\r';
    out += condition[i];
  }
  return out;
}

PassEnd BuildPicture(PlotState& state, const BuildInputs& inputs, BuildHost& host) {
  Picture& pic = state.PicBmp;
  // Pixels per unit: with OriginX 100 and XMin -5, k is 20.
  const engine::Real6 k = engine::Real6::FromExtended(state.OriginX / -state.XMin.Ext());
  const engine::Extended xMin = state.XMin.Ext();
  const engine::Extended yMin = state.YMin.Ext();

  pic.FillRect(0, 0, pic.Width(), pic.Height(), kWhite);

  // One grid line per unit; the last ones fall just outside the picture.
  for (std::int32_t i = engine::Round(xMin); i <= -xMin; ++i) {
    const std::int32_t column = engine::Round(k.Ext() * i + state.OriginX);
    pic.DrawLine(column, 0, column, pic.Height(), kGridGrey);
  }
  for (std::int32_t j = -engine::Round(yMin); j >= yMin; --j) {
    // Positive j lies above the origin because rows grow downwards.
    const std::int32_t row = engine::Round(state.OriginY - k.Ext() * j);
    pic.DrawLine(0, row, pic.Width(), row, kGridGrey);
  }

  pic.DrawLine(0, state.OriginY, pic.Width(), state.OriginY, kBlack);
  pic.DrawLine(state.OriginX, 0, state.OriginX, pic.Height(), kBlack);
  pic.DrawGlyph(state.OriginX - 3, 1, YArrowGlyph());
  pic.DrawGlyph(pic.Width() - 9, state.OriginY - 3, XArrowGlyph());

  // Functions come before the fill, so an error in a function line skips the region entirely.
  try {
    PlotFunctions(state, inputs.funcLines, host);
    FillCondition(state, inputs.condition, host);
  } catch (const engine::EError&) {
    // The stages have shown their one message already; the picture so far is still shown.
  } catch (const PassStopped&) {
    return PassEnd::Stopped;
  }
  host.PaintBoxPaint();
  return PassEnd::Finished;
}

}  // namespace oblast::plot
