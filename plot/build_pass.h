#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/build_host.h"
#include "plot/plot_state.h"

namespace oblast::plot {

// What the user typed: the lines of the function list and the condition field's whole text
// (lines joined with CR LF, as a multi-line edit gives them).
struct BuildInputs {
  std::vector<std::string> funcLines;
  std::string condition;
};

// The two fields' texts as typed, lines separated by LF as an editor gives them.
struct FieldTexts {
  std::string functionList;
  std::string condition;
  bool operator==(const FieldTexts&) const = default;
};

// The inputs of a Build from the two fields' texts: the function list split into its lines, the
// condition's lines joined with CR LF.
BuildInputs InputsFromFields(std::string_view functionList, std::string_view condition);
inline BuildInputs InputsFromFields(const FieldTexts& texts) {
  return InputsFromFields(texts.functionList, texts.condition);
}

// The condition as a pass reads it: every LF that has no CR before it gets one.
std::string ConditionFromField(std::string_view condition);

enum class PassEnd {
  Finished,  // ran to the end, possibly after a reported or silent failure
  Stopped,   // the host asked it to stop at a pumping point
};

// The build pass: background, grid, axes, arrows, graphs, region, then the copy to the screen.
PassEnd BuildPicture(PlotState& state, const BuildInputs& inputs, BuildHost& host);

}  // namespace oblast::plot
