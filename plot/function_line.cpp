/*
 * Reads one function-list line into a FunctionLine. The text is trimmed, its commas become points,
 * and a leading x or y followed by "=" decides the kind of line.
 */
#include "plot/function_line.h"

#include "engine/calc_tree.h"

namespace oblast::plot {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

FunctionLine ReadFunctionLine(std::string_view typed) {
  FunctionLine line;
  const std::string_view trimmed = engine::TrimText(typed);
  if (trimmed.empty()) return line;
  line.empty = false;
  line.typedAt = static_cast<std::size_t>(trimmed.data() - typed.data());
  line.text.assign(trimmed);
  for (char& c : line.text) {
    if (c == ',') c = '.';
  }
  const char head = Lower(line.text.front());
  if (head != 'x' && head != 'y') return line;
  std::size_t sign = 1;
  while (sign < line.text.size() && Blank(line.text[sign])) ++sign;
  // A head letter with no "=" after it, or an "=" with nothing after it, leaves the line a bare
  // expression. "y =x" gives expressionAt 3, while "y=" and "x2+1" stay bare.
  if (sign + 1 >= line.text.size() || line.text[sign] != '=') return line;
  line.inverse = head == 'x';
  line.expressionAt = sign + 1;
  return line;
}

bool InverseMentionsX(const FunctionLine& line) {
  if (!line.inverse) return false;
  for (char c : line.Expression()) {
    if (Lower(c) == 'x') return true;
  }
  return false;
}

}  // namespace oblast::plot
