// The Python reading held to CPython: a table of conditions (right ones and the mistakes
// students make) compiled and run by the real interpreter at points chosen to reach every branch,
// every exception and the boundaries.

#include <gtest/gtest.h>

#include <cmath>

#include "python/python.h"
#include "python_oracle.h"

namespace oblast::python {
namespace {

// Besides right conditions, the table holds Pascal and C spellings, Cyrillic and typographic
// characters, unknown names, type mixes and unfinished text, so both compile errors with their
// positions and runtime exceptions are compared.
const std::vector<std::string> kConditions = {
    // right ones
    "0<=y<=x*x", "(y>=0)and(y<=2-x*x)", "y >= 0 and y <= 2 - x*x", "x*x+y*y<=4",
    "x**2 + y**2 <= 4", "-1 <= x <= 1 and -1 <= y <= 1", "abs(x) + abs(y) <= 1",
    "y <= sqrt(x) and x >= 0", "x >= 0 and y <= math.sqrt(x)", "y >= math.sin(x)",
    "y <= cos(x) or y >= 1", "x > 0 and y > log(x)", "y < exp(x)", "y > x**3 - 2*x",
    "not (x > 0)", "not x > 0 and y > 0", "x > 0 or y > 0 and x < 1", "(x > 0 or y > 0) and x < 1",
    "y >= abs(x) - 1", "y <= 1 - x", "y < 2 - x * x", "x*x + y*y < 9 and y > x",
    "y > x // 1", "y > x % 1", "x % 2 < 1", "y // 1 == x // 1", "x ** 2 <= y",
    "y >= x ** 0.5", "y >= (-x) ** 0.5", "y >= x ** (1/3)", "pow(x, 2) + pow(y, 2) <= 4",
    "pow(x, 0.5) <= y", "math.pow(x, 3) > y", "x == y", "x != y", "x >= 1e-3",
    "1 < x < 2 < y", "x < y > 0", "y > 1/x", "y > 1 / (x - 1)", "y > 1 // x", "x / y > 0",
    "y > x % 0.3", "log(y) > 0", "log(x, 2) > 1", "log2(x) < 1", "log10(y) < 0",
    "asin(x) > 0", "acos(y) > 1", "atan(x) < y", "atan2(y, x) > 0", "tan(x) > y",
    "hypot(x, y) <= 2", "exp(x * 100) > y", "x ** 1000 > y", "10 ** x > y",
    "2 ** 0.5 < x", "1 if x > 0 else 0", "x if y > 0 else y", "x and y", "x or y",
    "x", "(x > 0) + (y > 0) == 2", "(x > 0) == (y > 0)", "(x > 0) != (y > 0)",
    "floor(x) == ceil(y)", "round(x) > y", "round(x, 1) > y", "int(x) == 0",
    "min(x, y) > 0", "max(x, y, 1) > 1", "fabs(x) < y", "degrees(x) > 90", "radians(y) < 0.1",
    "pi / 2 > x", "x < e", "x < tau", "x < inf", "x != nan", "True", "False",
    "x > 0 and (1/x > 1)", "x == 0 or 1/x > 1", "0.1 + 0.2 == 0.3 + x", "x * 3 == 0.3",
    "1.0 / 3 * 3 == y", "x > 5 and Sqrt(x) > 1", "x > 5 and sqr(x) > 1", "sqr(x) > 1",
    "Sqrt(x) > 1", "math.Sqrt(x) > 1", "ln(x) > 0", "arctan(x) > 0", "tg(x) > 0",
    "y>=x^2", "x^2+y^2<=4", "2^3 == 1", "x > 0 & y > 0", "x > 0 | y > 0", "(x > 0) & (y > 0)",
    "x(1) > 0", "sqrt(x, y) > 0", "sqrt() > 0", "х > 0", "X > 0", "true",
    "-x ** 2 < y", "(-x) ** 2 < y", "2 ** -1 < x", "0 ** -1 < x", "0.0 ** -1 < x",
    "x ** -1 > 0", "x ** -2 > 1", "y ** 0 == 1", "(x - y) ** 2 < 1", "(x+1)**(1/2) > 0",
    "sqrt(x**0.5) > 0", "abs(x**0.5) > 0.5", "(x**0.5) == 1", "x**0.5 != 1",
    "x in (1, 2)", "(x, y) == (1, 2)", "(x > 0, y > 0)", "'a' < 'b'", "x < 'a'",
    "x is None", "~1 < x", "~x < 1", "x << 1 > 0", "1 << 2 > x",
    // raises behind a short-circuit: reached only where the first operand lets it
    "x < 0 and y ^ 2 > 1", "x > 0 or Sqrt(y) > 0", "y > 0 and -x < 'a'", "x > 1 or ~y > 0",
    "x >= 1 and sqrt(1 - x) > y", "0 < x < sqrt(x - 1)",
    // mistakes that do not compile
    "x>0 && y>0", "x>0 || y>0", "!x", "x<>y", "x => 1", "x =< 1", "x = 1", "x>0 and y=1",
    "0,5<x", "x>=0,5", "2x>0", "x>0 y>0", "x>0 and", "(x>0", "x>0)", "05<x", "1e<x",
    "sqrt x>0", "x≤1", "x ≥ 1", "x>0 ? 1 : 0", "x>0:", "", "  ", "x>0 # comment",
    "'a", "x.5 > 0", "0x < 1", "1__0 < x", "x>0 and and y>0", "not", "x + * y > 0",
    "(x > 0))", "[x > 0", "[x > 0, y > 0]", "[]", "y > x²", "x > 0; y > 0", "if x > 0", "x > 0 then",
    "x>0 and not y", "x>0 and not", "x² + y² <= 4", "x > −1", "x ×2 > 0", "1 < x <",
    "x < 1 > ", "abs(x", "abs(x))", "math.", "math.1", "y >= x**", "y >= **x",
    "x > 0 and\ny > 0", "(x > 0 and\ny > 0)",
};

// Zeros reach division by zero; negative x and y reach the domain errors of sqrt and log; points
// such as (1, 1) and (1, 0) land exactly on boundaries like x == y and x >= 1.
const std::vector<std::pair<double, double>> kPoints = {
    {0, 0},     {1, 2},      {-1, 1},  {0.5, -0.5}, {2, 3},     {-3, -2},  {6, 0},
    {0, 1.5},   {-0.3, 0.7}, {1e-3, 4}, {1, 1},     {-8, 0.5},  {3, -1},   {0.1, 0.2},
    {-0.5, -0.25}, {4, 0.125}, {1, 0}, {0, -1},
};

// Matches the oracle's vocabulary: "1", "0" or the exception's name.
std::string Said(const Answer& a) {
  if (a.kind == Answer::Kind::Raises) return std::string(ExceptionName(a.exception));
  return a.kind == Answer::Kind::Yes ? "1" : "0";
}

// Compiling must agree first; for text that does not compile, the error's line and column are held
// to CPython's, otherwise each point's answer.
TEST(PythonReading, AgreesWithCPythonOnEveryConditionAndPoint) {
  if (testing::PythonInterpreter().empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_GE(kConditions.size(), 100u);
  const auto verdicts = testing::AskPython(kConditions, kPoints);
  ASSERT_EQ(verdicts.size(), kConditions.size());
  for (std::size_t c = 0; c < kConditions.size(); ++c) {
    const std::string& text = kConditions[c];
    const CompileResult r = CompileCondition(text);
    const auto& v = verdicts[c];
    SCOPED_TRACE("condition «" + text + "»");
    // A mismatch stops this condition, since neither errors nor answers could then be compared.
    ASSERT_EQ(r.condition != nullptr, v.compiles) << (r.error ? r.error->message : "compiles");
    if (!v.compiles) {
      EXPECT_EQ(r.error->line, v.line) << r.error->message;
      EXPECT_EQ(r.error->column, v.column) << r.error->message;
      continue;
    }
    for (std::size_t p = 0; p < kPoints.size(); ++p) {
      const auto [x, y] = kPoints[p];
      EXPECT_EQ(Said(Evaluate(*r.condition, x, y)), v.answers[p]) << "at " << x << " " << y;
    }
  }
}

// The grid answers as the point-by-point evaluation at every pixel of a picture.
TEST(PythonReading, GridAgreesWithPointByPoint) {
  // A 41 by 41 grid from -5 to 5 in steps of 0.25; xs go left to right and ys top to bottom, so
  // cell (i, j) is grid[i * 41 + j].
  std::vector<double> xs, ys;
  for (int j = 0; j < 41; ++j) xs.push_back((j - 20) / 4.0);
  for (int i = 0; i < 41; ++i) ys.push_back((20 - i) / 4.0);
  // A part that raises wherever it is evaluated, evaluated at some points only; an int's
  // bitwise operator, which does not raise.
  std::vector<std::string> conditions = kConditions;
  // The first raises only where the chained comparison reaches y ^ 2, at x < 0 < ... true only for
  // negative x; the second raises only in its x > 0 branch; the third applies & to ints.
  for (const char* more :
       {"x < 0 < y ^ 2", "(~x < 1) if x > 0 else y > 0", "3 & 1 == 1 and x is not None"})
    conditions.emplace_back(more);
  for (const std::string& text : conditions) {
    const CompileResult r = CompileCondition(text);
    if (!r.condition) continue;
    // One byte per cell, compared with the Answer's kind cast to the same type.
    std::vector<std::uint8_t> grid(xs.size() * ys.size());
    EvaluateGrid(*r.condition, xs, ys, grid);
    for (std::size_t i = 0; i < ys.size(); ++i) {
      for (std::size_t j = 0; j < xs.size(); ++j) {
        ASSERT_EQ(grid[i * xs.size() + j], static_cast<std::uint8_t>(Evaluate(*r.condition, xs[j], ys[i]).kind))
            << "«" << text << "» at " << xs[j] << " " << ys[i];
      }
    }
  }
}

// The advice quotes the student's own text.
TEST(PythonReading, AdviceQuotesTheStudentsText) {
  struct Case {
    std::string condition;
    double x, y;
    std::string message;
  };
  // The first message comes from running at (1, 2), where ^ on floats raises; the others from the
  // compile error or the evaluation at (0, 0).
  const std::vector<Case> cases = {
      {"y>=x^2", 1, 2, "в Python степень пишется x**2; ^ — это исключающее или, и для дробных чисел программа остановится с ошибкой TypeError"},
      {"x>0 && y>0", 0, 0, "в Python вместо && пишут and"},
      {"x<>y", 0, 0, "в Python «не равно» пишется !="},
      {"sqr(x)>1", 0, 0, "в Python нет функции sqr: x**2 или x*x (NameError)"},
  };
  for (const Case& c : cases) {
    const CompileResult r = CompileCondition(c.condition);
    // A condition that compiles gets its advice from the evaluation at the case's point.
    const std::string message = r.error ? r.error->message : Evaluate(*r.condition, c.x, c.y).message;
    EXPECT_EQ(message, c.message) << c.condition;
  }
}

}  // namespace
}  // namespace oblast::python
