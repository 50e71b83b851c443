#pragma once

#include <string_view>
#include <vector>

#include "plot/build_host.h"
#include "plot/plot_state.h"

namespace oblast {

// The function stage of the build pass: every line, trimmed and with its decimal commas made
// points, is drawn with PlotFunction unless it is empty. A failure ends the stage.
void PlotFunctions(PlotState& state, const std::vector<std::string>& lines, BuildHost& host);

// One function line (trimmed, commas already points, not empty): "x=g(y)", "y=f(x)" (blanks
// allowed before the "=") or a bare f(x). Draws the graph as black points, five samples per
// pixel, and copies the picture to the screen. A sample that fails (domain, division by zero,
// invalid operation, overflow, a pixel beyond 32 bits) draws nothing and sampling goes on. A
// malformed expression, or one too long for the tree, is shown in an error box "Функция '…': …"
// and passed on.
void PlotFunction(PlotState& state, std::string_view text, BuildHost& host);

// Draws an "x=" line (text lower-cased and trimmed) and returns true; any other line: false,
// nothing drawn. An x in the right-hand side is refused with ESyntError "неверное выражение.".
bool PlotInverseFunction(PlotState& state, std::string_view text, BuildHost& host);

}  // namespace oblast
