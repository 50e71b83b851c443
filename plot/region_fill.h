#pragma once

#include <string_view>

#include "plot/build_host.h"
#include "plot/plot_state.h"

namespace oblast::plot {

// How the fill evaluates the condition at a pixel. Both give the same pixels, messages and
// errors; the plain way runs EvalPostfix on the list at every white pixel and is kept as the
// reference that the prepared way is checked against.
enum class FillEvaluator { Prepared, Plain };

// The condition stage of the build pass: the condition field's text is rewritten and, unless
// nothing is left of it, the region it describes is filled.
void FillCondition(PlotState& state, std::string_view conditionText, BuildHost& host,
                   FillEvaluator evaluator = FillEvaluator::Prepared);

// Paints grey every white pixel at which the rewritten condition is exactly 1, row by row from
// the top, with the progress bar shown meanwhile. A malformed condition, or one too long for the
// tree, is shown in an error box "Заливка области: …" and passed on. A pixel whose evaluation
// fails (domain, division by zero, invalid operation, overflow) stays white.
void FillRegion(PlotState& state, std::string_view condition, BuildHost& host,
                FillEvaluator evaluator = FillEvaluator::Prepared);

}  // namespace oblast::plot
