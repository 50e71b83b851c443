// The verdict on a C++ condition against a Pascal answer: integer division as integers, NaN
// going on silently, SIGFPE the only run-time counterexample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drill/cpp_verdict.h"
#include "drill/task.h"
#include "exact/rational.h"
#include "tests/support/gpp_oracle.h"

namespace oblast::drill {
namespace {

// Judges over a square of half-side range (3 by default) with no function lines.
Verdict Judge(const std::string& target, const std::string& student, int range = 3) {
  return CompareCppCondition(target, student, {range, {}, {}});
}

// In C++, 1/2 is integer division and gives 0, so the student's condition is y<=1. It agrees with
// y<=0.5*x+1 only where 0.5*x is 0, that is at x=0, so each counterexample's x, parsed exactly
// from its decimal text, must be nonzero.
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

// 1.0/2 divides doubles, and `and`/`or` are C++'s alternative tokens; the test holds abs(y) to the
// meaning fabs(y) has.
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

// Each of these compiles in C++ and means something else: y>=x^2 is (y>=x)^2, because ^ binds
// looser than >=; 0<=y<=x*x compares the bool (0<=y) with x*x; 0,5<x is the comma operator, so it
// is 5<x; x=1 assigns, and its value 1 is true everywhere.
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

// (x>0)/(y>0) divides ints, so wherever y<=0 the divisor is 0 and the program dies, which must
// show up as a Runtime counterexample.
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
  // ^ binds looser than + and <=, so x^2+y^2<=4 applies ^ to double operands, which does not
  // compile; the record gives column 2, where the first ^ stands.
  const Verdict v = Judge("(x*x+y*y<=4)", "x^2+y^2<=4");
  ASSERT_EQ(v.kind, Verdict::Kind::CompileError);
  EXPECT_EQ(v.error->column, 2);
}

// A bank answer as a student writes it in C++: and, or, not stay (C++ has them too); <> is !=,
// = is ==, sqr(E) is pow(E, 2).
std::string InCpp(const std::string& pascal) {
  std::string out;
  for (std::size_t k = 0; k < pascal.size(); ++k) {
    const char c = pascal[k];
    // <> becomes != in one step, and ++k skips the >.
    if (c == '<' && k + 1 < pascal.size() && pascal[k + 1] == '>') {
      out += "!=";
      ++k;
    } else if (c == '=' && (k == 0 || (pascal[k - 1] != '<' && pascal[k - 1] != '>'))) {
      out += "==";
    } else if (pascal.compare(k, 4, "sqr(") == 0) {
      // The bracket that closes sqr( gets the exponent.
      int depth = 0;
      // close begins at the ( of sqr(, so depth becomes 1 there and returns to 0 at the matching
      // bracket.
      std::size_t close = k + 3;
      for (; close < pascal.size(); ++close) {
        depth += pascal[close] == '(' ? 1 : pascal[close] == ')' ? -1 : 0;
        if (depth == 0) break;
      }
      // The argument is converted recursively, so a nested sqr or = inside it is handled too:
      // sqr(x-1) gives pow(x-1, 2).
      out += "pow(" + InCpp(pascal.substr(k + 4, close - k - 4)) + ", 2)";
      // The loop's ++k then steps past the closing bracket.
      k = close;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(CppVerdict, BankAnswersInCppAnswerAsGppAndAreCorrect) {
  OBLAST_REQUIRE_GPP();
  std::vector<std::string> conditions;
  for (const Task& t : Bank()) conditions.push_back(InCpp(t.answer));
  std::vector<std::pair<double, double>> points;
  // 17 by 17 points from -4 to 4 in steps of 0.5.
  for (int i = -8; i <= 8; ++i)
    for (int j = -8; j <= 8; ++j) points.emplace_back(i * 0.5, j * 0.5);
  const std::vector<std::string> answers = testing::GppAnswers(conditions, points);
  ASSERT_EQ(answers.size(), conditions.size());
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    SCOPED_TRACE(conditions[k]);
    const auto compiled = cpp::CompileCondition(conditions[k]).condition;
    ASSERT_TRUE(compiled);
    std::string mine;
    for (const auto& [x, y] : points) {
      const cpp::Answer a = cpp::Evaluate(*compiled, x, y);
      // One character per point, F for a run-time stop, 1 for yes and 0 for no, the form the
      // comparison with GppAnswers expects.
      mine += a.kind == cpp::Answer::Kind::Runtime ? 'F' : a.kind == cpp::Answer::Kind::Yes ? '1' : '0';
    }
    EXPECT_EQ(mine, answers[k]);
    // conditions was built in Bank() order, so index k names the same task.
    const Task& t = Bank()[k];
    EXPECT_EQ(CompareCppCondition(t.answer, conditions[k], {t.range, t.funcs, {}}).kind,
              Verdict::Kind::Correct);
  }
}

}  // namespace
}  // namespace oblast::drill
