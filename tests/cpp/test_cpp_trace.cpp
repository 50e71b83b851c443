// The point explained in C++: every comparison and &&/||/! the trace says the program computed
// at a point is, as a condition of its own, what the g++ program answers there; what
// short-circuit skips, and where SIGFPE stops the program, is listed so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cpp/cpp.h"
#include "tests/support/gpp_oracle.h"

namespace oblast::cpp {
namespace {

std::vector<TraceStep> TraceOf(const std::string& condition, double x, double y) {
  const CompileResult r = CompileCondition(condition);
  EXPECT_TRUE(r.condition) << condition;
  return r.condition ? Trace(*r.condition, x, y) : std::vector<TraceStep>{};
}

TEST(CppTrace, EachComputedPartIsWhatGppAnswers) {
  OBLAST_REQUIRE_GPP();
  const std::vector<std::string> conditions = {
      "(x<0)&&(y<=2-x*x)&&(y>=x)||(x>=0)&&(y>=0)&&(y<=2-x*x)&&(x<0.5-y)",
      "x >= 0 and y >= 0 and x + y <= 2",
      "(x>=0 or y>=0) and not (x>1)",
      "0<=y<=x*x",
      "y<=1/2*x+1",
      "y >= x^2",
      "y>=sqrt(x) || !(x>0)",
      "(x*x+y*y<=4) == (y>0)",
      "1/(int)x > 0 || y > 1",
  };
  const std::vector<std::pair<double, double>> points = {
      {0.5, 0.25}, {-1, 5}, {2, -1}, {0, 0}, {1.5, 1}};
  // The parts computed at each point, each asked of g++ at that point.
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
  const std::vector<std::string> answers = testing::GppAnswers(parts, points);
  ASSERT_EQ(answers.size(), parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto [p, truth] = expected[k];
    EXPECT_EQ(answers[k][p], truth ? '1' : '0')
        << parts[k] << " at (" << points[p].first << "; " << points[p].second << ")";
  }
}

TEST(CppTrace, ListsWhatShortCircuitSkipsAndWhereTheProgramDies) {
  // (0<=y) is a part of its own: the bool that the outer <= compares with x*x.
  const auto chain = TraceOf("(0<=y)<=x*x && 1/(int)x>0", 0, 2);
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[0].op, "<=");
  EXPECT_EQ(chain[0].depth, 2);
  EXPECT_EQ(chain[1].left, 1.0);
  EXPECT_EQ(chain[1].right, 0.0);
  EXPECT_EQ(chain[1].value, false);
  EXPECT_FALSE(chain[2].evaluated);  // 1/(int)x>0: never divided, so no SIGFPE
  EXPECT_EQ(chain[3].op, "&&");
  EXPECT_EQ(chain[3].value, false);

  const auto dies = TraceOf("y > 1 and 2/(int)x > 0", 0, 2);
  ASSERT_EQ(dies.size(), 3u);
  EXPECT_EQ(dies[1].op, ">");
  EXPECT_TRUE(dies[1].evaluated);
  EXPECT_FALSE(dies[1].value);  // SIGFPE inside it
  EXPECT_EQ(dies[2].op, "and");  // as written
  EXPECT_EQ(dies[2].left, 1.0);
  EXPECT_FALSE(dies[2].right);
  EXPECT_FALSE(dies[2].value);

  const auto nan = TraceOf("y>=sqrt(x)", -1, 5);
  ASSERT_EQ(nan.size(), 1u);
  EXPECT_TRUE(std::isnan(*nan[0].right));
  EXPECT_EQ(nan[0].value, false);  // an ordered comparison with NaN, not a fault
}

}  // namespace
}  // namespace oblast::cpp
