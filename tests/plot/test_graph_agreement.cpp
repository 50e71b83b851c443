// The function graphs evaluate a prepared form of the tree and round pixel positions on their
// own; both must give what EvalTree and Round give.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/pixel_round.h"
#include "plot/prepared_tree.h"
#include "tests/support/condition_generator.h"

namespace oblast {
namespace {

// The value is labelled by its bit pattern, so agreement is exact, including the sign of zero.
std::string TreeOutcome(const engine::TStrArray& tree, double x, double y) {
  try {
    const engine::Real6 v = engine::EvalTree(tree, 1, engine::Real6::FromExtended(x), engine::Real6::FromExtended(y));
    return "value " + std::to_string(std::bit_cast<std::uint64_t>(v.Value()));
  } catch (const engine::EOOError&) {
    return "domain";
  } catch (const engine::EArithmeticError&) {
    return "arithmetic";
  } catch (const engine::EError&) {
    return "fault";
  }
}

// There is no NaN branch here. Any NaN other than the three marks prints its bits and cannot match
// a domain or error label.
std::string LaneOutcome(double v) {
  if (plot::IsDomainMark(v)) return "domain";
  if (plot::IsFaultMark(v)) return "fault";
  if (plot::IsArithmeticMark(v)) return "arithmetic";
  return "value " + std::to_string(std::bit_cast<std::uint64_t>(v));
}

void ExpectTreeAgreement(const std::string& text) {
  engine::TStrArray tree;
  try {
    engine::BuildTree(text, tree, 1);
  } catch (const engine::EError&) {
    return;  // the graph never gets that far
  }
  plot::PreparedTree prepared(tree);
  // The grid is 17 by 17 points: x = i/3 from -8/3 to 8/3 and y = j/2.5 from -3.2 to 3.2, each
  // rounded to a 6-byte real.
  for (int i = -8; i <= 8; ++i) {
    for (int j = -8; j <= 8; ++j) {
      const double x = engine::Real6::FromExtended(i / 3.0L).Value();
      const double y = engine::Real6::FromExtended(j / 2.5L).Value();
      ASSERT_EQ(LaneOutcome(prepared.Evaluate(x, y)), TreeOutcome(tree, x, y))
          << text << " at " << x << "," << y;
    }
  }
}

TEST(PreparedTreeTest, AgreesWithEvalTreeOnGeneratedExpressions) {
  testing::ConditionGenerator generator(testing::PlotConditions(), 2026);
  for (int n = 0; n < 300; ++n) {
    // Odd n gives an expression and even n gives a condition.
    ExpectTreeAgreement(n % 2 ? generator.Expr(4) : generator.Condition(2));
    if (HasFatalFailure()) return;
  }
}

class PreparedTreeEdgeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PreparedTreeEdgeTest, AgreesWithEvalTree) {
  ExpectTreeAgreement(GetParam());
}

// These cover unknown functions, unbalanced parentheses, an overflowing literal, which of two
// errors wins in either operand order, comparisons and negation, huge arguments and long chains.
INSTANTIATE_TEST_SUITE_P(Trees, PreparedTreeEdgeTest,
                         ::testing::Values("foo(x)", "2*foo(x)", "1+foo(x)", "foo(x)+1",
                                           "sin(foo(x))", "x)", "(x", "1e39+x", "sqrt(x)+ab",
                                           "ab+sqrt(x)", "sqrt(x)+1/y", "1/y+sqrt(x)", "!(x<0)",
                                           "x=y", "tan(1e30*x)", "sqr(1e20*x)",
                                           "x+x+x+x+x+x+x+x+x+x",
                                           "sin(sin(sin(sin(sin(sin(sin(sin(sin(x)))))))))"));

TEST(RoundPixelTest, MatchesTheEnginesRound) {
  std::mt19937_64 rng(3);
  // Halves check how ties are rounded. The large values sit near the 32-bit limits.
  std::vector<long double> values = {0.5L,  1.5L,   2.5L,          -0.5L,          -1.5L,
                                     37.5L, 112.5L, 1073741823.5L, -1073741824.5L, 2147483647.4L};
  for (int n = 0; n < 20000; ++n) {
    // These are multiples of 1/8 from -250 to 249.875, ties included.
    const long double v =
        static_cast<long double>(static_cast<std::int64_t>(rng() % 4000) - 2000) / 8;
    values.push_back(v);
    // 40-bit integers scaled by 2^-20 give fractional values up to about 2^20.
    values.push_back(std::ldexp(static_cast<long double>(rng() >> 24), -20));
  }
  for (long double v : values) EXPECT_EQ(plot::RoundPixel(v), engine::Round(v)) << static_cast<double>(v);
  // 3e9 is beyond a 32-bit integer, so both routines must raise EOverflowError.
  EXPECT_THROW(plot::RoundPixel(3e9L), engine::EOverflowError);
}

}  // namespace
}  // namespace oblast
