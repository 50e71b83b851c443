// The one reading of a function line that the graphs, the worksheet, the exam's regions, the
// drill's probes and Pascal's reading of the list all share.
#include <gtest/gtest.h>

#include "plot/function_line.h"

namespace oblast {
namespace {

struct LineCase {
  const char* typed;
  bool empty;
  bool inverse;
  const char* expression;  // the right-hand side, commas made points
  std::size_t typedAt;
};

TEST(FunctionLineTest, KindAndRightHandSide) {
  const LineCase cases[] = {
      {"y=2-x*x", false, false, "2-x*x", 0},
      {"x=0,5-y", false, true, "0.5-y", 0},
      {"x = 1", false, true, " 1", 0},
      {"Y\t=\t0,5*x", false, false, "\t0.5*x", 0},
      {"  X=y  \r", false, true, "y", 2},
      {"sqrt(4-x*x)", false, false, "sqrt(4-x*x)", 0},
      {"- sqrt(4-x*x)", false, false, "- sqrt(4-x*x)", 0},
      {"y=", false, false, "y=", 0},        // nothing after the sign: a bare expression
      {"xy=1", false, false, "xy=1", 0},    // a name, not a line's kind
      {"x==1", false, true, "=1", 0},       // the right-hand side is malformed, not the kind
      {"  \t ", true, false, "", 0},
      {"", true, false, "", 0},
  };
  for (const LineCase& c : cases) {
    const plot::FunctionLine line = plot::ReadFunctionLine(c.typed);
    EXPECT_EQ(line.empty, c.empty) << c.typed;
    EXPECT_EQ(line.inverse, c.inverse) << c.typed;
    EXPECT_EQ(line.Expression(), c.expression) << c.typed;
    EXPECT_EQ(line.typedAt, c.typedAt) << c.typed;
    EXPECT_EQ(line.Variable(), c.inverse ? 'y' : 'x') << c.typed;
  }
}

TEST(FunctionLineTest, InverseLineThatNamesXIsRefused) {
  EXPECT_TRUE(plot::InverseMentionsX(plot::ReadFunctionLine("x=exp(y)")));
  EXPECT_TRUE(plot::InverseMentionsX(plot::ReadFunctionLine("x = X+y")));
  EXPECT_FALSE(plot::InverseMentionsX(plot::ReadFunctionLine("x=0.5-y")));
  EXPECT_FALSE(plot::InverseMentionsX(plot::ReadFunctionLine("y=exp(x)")));
}

TEST(FunctionLineTest, PlacesAreBytesOfTheTypedLine) {
  const std::string typed = "  ы x=1";  // a Cyrillic letter is two bytes
  const plot::FunctionLine line = plot::ReadFunctionLine(typed);
  EXPECT_EQ(line.typedAt, 2u);
  EXPECT_EQ(typed.substr(line.typedAt, line.text.size()), "ы x=1");
  EXPECT_FALSE(line.inverse);
}

}  // namespace
}  // namespace oblast
