#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oblast::plot {

// One line of the function list as every reader of it reads it: the graphs of the Build, the
// worksheet's vector form, the exam's regions, the drill's probes and Pascal's reading of the
// list. Blanks (codes up to 32) are trimmed from both ends and every comma is a decimal point;
// then "y=" or "x=" (either case, blanks or tabs allowed before the "=", something after it)
// names the kind of line, and anything else is a bare expression of x, read as "y=…".
struct FunctionLine {
  bool empty = true;             // nothing but blanks: no graph
  bool inverse = false;          // x = g(y); otherwise y = f(x)
  std::string text;              // the line trimmed, its commas made points
  std::size_t expressionAt = 0;  // where the right-hand side starts in `text`; 0 for a bare one
  std::size_t typedAt = 0;       // where `text` starts in the typed line (byte offsets agree)

  // The right-hand side as typed (blanks after the "=" kept).
  std::string_view Expression() const { return std::string_view(text).substr(expressionAt); }
  // The variable the right-hand side is a function of.
  char Variable() const { return inverse ? 'y' : 'x'; }
};

FunctionLine ReadFunctionLine(std::string_view typed);

// The Build refuses an "x=" line whose right-hand side holds the letter x anywhere, even inside
// a name such as exp ("неверное выражение."); the readers that draw what the Build draws skip it.
bool InverseMentionsX(const FunctionLine& line);

}  // namespace oblast::plot
