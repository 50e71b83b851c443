// The verdict on a C++ condition against a Pascal answer: integer division as integers, NaN
// going on silently, SIGFPE the only run-time counterexample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drill/cpp_verdict.h"
#include "exact/rational.h"

namespace oblast::drill {
namespace {

Verdict Judge(const std::string& target, const std::string& student, int range = 3) {
  return CompareCppCondition(target, student, {range, {}, {}});
}

TEST(CppVerdict, IntegerDivisionIsWrongWhereHalfOfXIsNotZero) {
  const Verdict v = Judge("(y<=0.5*x+1)", "y<=1/2*x+1");
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  ASSERT_FALSE(v.examples.empty());
  for (const Counterexample& e : v.examples) {
    const auto x = exact::ParseDecimal(DecimalX(e));
    ASSERT_TRUE(x);
    EXPECT_NE(*x, 0) << DecimalX(e) << " " << DecimalY(e);
  }
}

TEST(CppVerdict, RightConditionsAreCorrect) {
  for (const auto& [target, student] : std::vector<std::pair<std::string, std::string>>{
           {"(y<=0.5*x+1)", "y <= 1.0/2*x + 1"},
           {"(x*x+y*y<=4) and (y>=0)", "x*x + y*y <= 4 && y >= 0"},
           {"(y>=x*x-1) or (x<0)", "y >= pow(x, 2) - 1 or x < 0"},
           {"(y>=sqrt(x))", "y >= sqrt(x)"},
           {"(abs(x)<=1) and (abs(y)<=1)", "fabs(x) <= 1 and abs(y) <= 1"},
       }) {
    SCOPED_TRACE(student);
    const Verdict v = Judge(target, student);
    EXPECT_EQ(v.kind, Verdict::Kind::Correct)
        << (v.examples.empty() ? "" : DecimalX(v.examples[0]) + " " + DecimalY(v.examples[0]));
  }
}

TEST(CppVerdict, TrapsThatCompileAreWrong) {
  for (const auto& [target, student] : std::vector<std::pair<std::string, std::string>>{
           {"(y>=x*x)", "y>=x^2"},
           {"(y>=0) and (y<=x*x)", "0<=y<=x*x"},
           {"(x>0.5)", "0,5<x"},
           {"(x=1)", "x=1"},
       }) {
    SCOPED_TRACE(student);
    EXPECT_EQ(Judge(target, student, 2).kind, Verdict::Kind::Wrong);
  }
}

TEST(CppVerdict, OnlyIntegerDivisionByZeroIsARuntimeCounterexample) {
  const Verdict v = Judge("(x>0) and (y>0)", "(x>0)/(y>0) > 0");
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  bool runtime = false;
  for (const Counterexample& e : v.examples) runtime |= e.kind == Counterexample::Kind::Runtime;
  EXPECT_TRUE(runtime);
  // NaN: sqrt of a negative number answers «не принадлежит», never a run-time error.
  const Verdict nan = Judge("(x>=0) and (y>=sqrt(x))", "y>=sqrt(x)");
  EXPECT_EQ(nan.kind, Verdict::Kind::Correct);
}

TEST(CppVerdict, ACompileErrorIsItsRecord) {
  const Verdict v = Judge("(x*x+y*y<=4)", "x^2+y^2<=4");
  ASSERT_EQ(v.kind, Verdict::Kind::CompileError);
  EXPECT_EQ(v.error->column, 2);
}

}  // namespace
}  // namespace oblast::drill
