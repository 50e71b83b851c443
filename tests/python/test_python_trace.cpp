// The point explained in Python: every comparison link and and/or/not the trace says CPython
// computed at a point is, as a condition of its own, what CPython answers there; what a false
// link or short-circuit skips, and where an exception stops the program, is listed so.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "python/python.h"
#include "python_oracle.h"

namespace oblast::python {
namespace {

std::vector<TraceStep> TraceOf(const std::string& condition, double x, double y) {
  const CompileResult r = CompileCondition(condition);
  EXPECT_TRUE(r.condition) << condition;
  return r.condition ? Trace(*r.condition, x, y) : std::vector<TraceStep>{};
}

TEST(PythonTrace, EachComputedPartIsWhatCPythonAnswers) {
  if (testing::PythonInterpreter().empty()) GTEST_SKIP() << "python3 is not installed";
  const std::vector<std::string> conditions = {
      "(x<0) and (y<=2-x*x) and (y>=x) or (x>=0) and (y>=0) and (y<=2-x*x) and (x<0.5-y)",
      "0<=y<=x*x",
      "-1 < x < y <= 2",
      "x >= 0 and y >= 0 and x + y <= 2",
      "(x>=0 or y>=0) and not (x>1)",
      "not x*x+y*y > 1 or y == x",
      "(x*x+y*y<=4) == (y>0)",
      "y >= math.sqrt(x) or x < 0",
      "x != 0 and 1/x > y",
  };
  const std::vector<std::pair<double, double>> points = {
      {0.5, 0.25}, {-1, 5}, {2, -1}, {0, 0}, {1.5, 1}};
  std::vector<std::string> parts;
  std::vector<std::pair<std::size_t, bool>> expected;  // (point, truth) of each part
  for (const std::string& c : conditions) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      for (const TraceStep& s : TraceOf(c, points[p].first, points[p].second)) {
        if (!s.evaluated || !s.value) continue;
        parts.push_back(c.substr(s.begin, s.end - s.begin));
        expected.emplace_back(p, *s.value);
      }
    }
  }
  ASSERT_GT(parts.size(), 60u);
  const auto verdicts = testing::AskPython(parts, points);
  ASSERT_EQ(verdicts.size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto [p, truth] = expected[k];
    ASSERT_TRUE(verdicts[k].compiles) << parts[k];
    EXPECT_EQ(verdicts[k].answers[p], truth ? "1" : "0")
        << parts[k] << " at (" << points[p].first << "; " << points[p].second << ")";
  }
}

TEST(PythonTrace, ListsWhatIsSkippedAndWhereItRaises) {
  // A false link ends the chain: y<=x*x is never computed.
  const auto chain = TraceOf("0<=y<=x*x", 1, -2);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].value, false);
  EXPECT_FALSE(chain[1].evaluated);
  EXPECT_EQ(chain[1].op, "<=");

  // `a and b and c` read as `(a and b) and c`: the inner join is enclosed by the outer one.
  const auto folded = TraceOf("x>0 and y>0 and x<y", -1, 2);
  ASSERT_EQ(folded.size(), 5u);
  EXPECT_FALSE(folded[1].evaluated);   // y>0
  EXPECT_EQ(folded[2].depth, 1);       // x>0 and y>0
  EXPECT_EQ(folded[2].left, 0.0);
  EXPECT_FALSE(folded[2].right);
  EXPECT_FALSE(folded[3].evaluated);   // x<y
  EXPECT_EQ(folded[4].depth, 0);
  EXPECT_EQ(folded[4].value, false);

  // Sqrt is reached at (6; 0) and raises NameError: the part and what joins it have no truth.
  const auto raises = TraceOf("x>5 and Sqrt(x)>1", 6, 0);
  ASSERT_EQ(raises.size(), 3u);
  EXPECT_EQ(raises[0].value, true);
  for (const std::size_t k : {1u, 2u}) {
    EXPECT_TRUE(raises[k].evaluated);
    EXPECT_FALSE(raises[k].value);
  }
  EXPECT_EQ(raises[1].op, ">");
  EXPECT_EQ(raises[2].op, "and");
}

}  // namespace
}  // namespace oblast::python
