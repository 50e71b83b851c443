#pragma once

// Pascal conditions whose brackets matter, each with how the translated Python and C++ programs
// write it: only the brackets the meaning needs (a right operand of the same binding, the
// operands of a comparison, what `not`/`!` and `**` apply to, a negative right operand, C++'s
// && inside ||). The tests run each translation with the real interpreter or compiler against
// the Pascal program over a grid of points.

#include <string>
#include <utility>
#include <vector>

namespace oblast::testing {

struct TranslationCase {
  std::string pascal, python, cpp;
};

inline const std::vector<TranslationCase>& TranslationCases() {
  static const std::vector<TranslationCase> cases = {
      {"(y <= 1)", "y <= 1", "y <= 1"},
      {"x - (y - 1) > 0", "x - (y - 1) > 0", "x - (y - 1) > 0"},
      {"x - y - 1 > 0", "x - y - 1 > 0", "x - y - 1 > 0"},
      {"-sqr(x) + y > -1", "-x**2 + y > -1", "-pow(x, 2) + y > -1"},
      {"sqr(x - 1) + sqr(y) <= 4", "(x - 1)**2 + y**2 <= 4", "pow(x - 1, 2) + pow(y, 2) <= 4"},
      {"sqr(-x) > y", "(-x)**2 > y", "pow(-x, 2) > y"},
      {"not (x > 0) or (y > 0) and (x < 1)", "not (x > 0) or y > 0 and x < 1",
       "!(x > 0) || (y > 0 && x < 1)"},
      {"(x > 0) = (y > 0)", "(x > 0) == (y > 0)", "(x > 0) == (y > 0)"},
      // a whole numerator is written as a double in C++, or 1/2 would divide integers
      {"1/(x - 2) < y", "1 / (x - 2) < y", "1.0 / (x - 2) < y"},
      {"y < 1/2*x", "y < 1 / 2 * x", "y < 1.0 / 2 * x"},
      {"x - (-1) > y", "x - (-1) > y", "x - (-1) > y"},
      {"x * (-y) > 1", "x * (-y) > 1", "x * (-y) > 1"},
      {"(x > 0) and not (y > x)", "x > 0 and not (y > x)", "x > 0 && !(y > x)"},
      {"abs(x - y) < 1 - abs(x)", "abs(x - y) < 1 - abs(x)", "fabs(x - y) < 1 - fabs(x)"},
      {"x * y / 2 > x / (y * 2)", "x * y / 2 > x / (y * 2)", "x * y / 2 > x / (y * 2)"},
  };
  return cases;
}

// The exam's program around one condition.
inline std::string TranslationProgram(const std::string& condition) {
  return "var x, y: real;\nbegin\n  readln(x, y);\n  if " + condition +
         " then writeln('да') else writeln('нет')\nend.\n";
}

// Points off every line where the conditions divide by zero or change (x = 2, y = 0).
inline std::vector<std::pair<double, double>> TranslationPoints() {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) points.emplace_back(-2.75 + 0.5 * i, -2.75 + 0.5 * j);
  }
  return points;
}

}  // namespace oblast::testing
