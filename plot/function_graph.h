#pragma once

#include <string_view>
#include <vector>

#include "plot/build_host.h"
#include "plot/function_line.h"
#include "plot/plot_state.h"

namespace oblast::plot {

// The function stage of the build pass: every line that is not empty, read by ReadFunctionLine,
// is drawn with PlotFunction. A failure ends the stage.
void PlotFunctions(PlotState& state, const std::vector<std::string>& lines, BuildHost& host);

// One function line (not empty): "x=g(y)", "y=f(x)" or a bare f(x). Draws the graph as black
// points, five samples per pixel, and copies the picture to the screen. A sample that fails
// (domain, division by zero, invalid operation, overflow, a pixel beyond 32 bits) draws nothing
// and sampling goes on. A malformed expression, or one too long for the tree, is shown in an
// error box "Функция '…': …" and passed on.
void PlotFunction(PlotState& state, const FunctionLine& line, BuildHost& host);

// The graph of x = g(y) for the lower-cased right-hand side `rest`. An x in it is refused with
// ESyntError "неверное выражение.".
void PlotInverseFunction(PlotState& state, std::string_view rest, BuildHost& host);

}  // namespace oblast::plot
