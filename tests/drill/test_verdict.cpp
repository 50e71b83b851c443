// The verdict: sure (a difference anywhere, even on one boundary point, is found and confirmed),
// fair (the same region in other words is correct), and calm on any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <chrono>

#include "drill/verdict.h"
#include "drill/verdict_probe.h"

namespace oblast::drill {
namespace {

using Kind = Counterexample::Kind;

Verdict Judge(const std::string& target, const std::string& student, int range = 5,
              std::vector<std::string> funcs = {}) {
  return CompareConditions(target, student, {range, std::move(funcs), {}});
}

TEST(Verdict, CircleWithoutItsBoundaryIsMissingAWholeBoundaryPointFirst) {
  const Verdict v = Judge("(x*x+y*y<=9)", "(x*x+y*y<9)", 4);
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  EXPECT_EQ(v.examples[0].kind, Kind::Missing);
  EXPECT_EQ(v.examples[0].x, 3);
  EXPECT_EQ(v.examples[0].y, 0);
  for (const Counterexample& e : v.examples) {
    EXPECT_EQ(e.x * e.x + e.y * e.y, 9.0);
  }
}

TEST(Verdict, APointWellInsideAMissingPartComesFirst) {
  // The student forgot the right half of a disc: the first point lies deep in that half.
  const Verdict v = Judge("x*x+y*y<=16", "(x*x+y*y<=16)and(x<=0)");
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  EXPECT_EQ(v.examples[0].kind, Kind::Missing);
  EXPECT_GT(v.examples[0].x, 1);
  EXPECT_LT(v.examples[0].x * v.examples[0].x + v.examples[0].y * v.examples[0].y, 9);
  EXPECT_LE(v.examples.size(), kMaxCounterexamples);
}

struct Case {
  const char* target;
  const char* student;
  int range;
  std::vector<std::string> funcs;
};

class SameRegion : public testing::TestWithParam<Case> {};
TEST_P(SameRegion, IsCorrect) {
  const Case& c = GetParam();
  const Verdict v = Judge(c.target, c.student, c.range, c.funcs);
  EXPECT_EQ(v.kind, Verdict::Kind::Correct)
      << (v.examples.empty() ? "" : DescribeCounterexample(v.examples[0]));
}
INSTANTIATE_TEST_SUITE_P(
    Rewritings, SameRegion,
    testing::Values(Case{"(x<=y)", "(y>=x)", 5, {"y=x"}},
                    Case{"x*x+y*y<=9", "sqr(y)+sqr(x)<=9", 4, {}},
                    Case{"(y<=2-x*x)and(y>=x)", "(x*x+y<=2)and(x<=y)", 5, {"y=2-x*x", "y=x"}},
                    Case{"abs(x)+abs(y)<=2", "(y<=2-abs(x))and(y>=abs(x)-2)", 3, {}},
                    Case{"(x>=0)and(y>=0)", "(x>=0)and(y>=0)and(x>=-1)", 5, {}},
                    Case{"abs(x)<=1", "(x>=-1)and(x<=0)or(x>=0)and(x<=1)", 3, {"x=1", "x=-1"}},
                    Case{"(x>=0)and(y>=0)and(y<=sqrt(x))", "(y>=0)and(y*y<=x)", 5, {"y=sqrt(x)"}},
                    Case{"x*x+y*y<=3", "not(x*x+y*y>3)", 2, {}}));

class DifferentRegion : public testing::TestWithParam<Case> {};
TEST_P(DifferentRegion, IsWrong) {
  const Case& c = GetParam();
  const Verdict v = Judge(c.target, c.student, c.range, c.funcs);
  EXPECT_EQ(v.kind, Verdict::Kind::Wrong);
}
INSTANTIATE_TEST_SUITE_P(
    Mistakes, DifferentRegion,
    testing::Values(
        // One boundary segment: only y = x between 0 and 1 differs.
        Case{"(y<=x)and(x>=0)and(x<=1)",
             "(y<x)and(x>=0)and(x<=1)or(y=x)and(x>=0)and(x<=0.5)",
             5,
             {"y=x"}},
        // A single corner point.
        Case{"(x<=1)and(y<=1)", "(x<=1)and(y<=1)and not((x=1)and(y=1))", 5, {}},
        // `<` on a circle with no whole points but with exactly equal sides elsewhere.
        Case{"x*x+y*y<=2", "x*x+y*y<2", 2, {}},
        // A sliver thinner than the lattice.
        Case{"y<=1", "y<=1.001", 5, {}},
        // A part far smaller than the lattice, between its lines.
        Case{"x>=1", "(x>=1)or(abs(x-0.3)<0.001)and(abs(y-0.3)<0.001)", 5, {}},
        // Whole square against nothing.
        Case{"x=x", "x<>x", 20, {}}));

TEST(Verdict, RuntimeErrorsOfTheStudentAreCounterexamplesWithTheirCode) {
  const Verdict v = Judge("(x>=0)and(y<=sqrt(x))", "y<=sqrt(x)", 3, {"y=sqrt(x)"});
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  EXPECT_EQ(v.examples[0].kind, Kind::Runtime);
  EXPECT_LT(v.examples[0].x, 0);
  EXPECT_EQ(v.examples[0].error, pascal::RuntimeError::InvalidOp);
  EXPECT_EQ(pascal::Evaluate(*pascal::CompileCondition("y<=sqrt(x)").expression, v.examples[0].x,
                             v.examples[0].y)
                .kind,
            pascal::Answer::Kind::Runtime);
}

// A circle with no decimal point on it: the counterexample is exact, written with sqrt, said
// with its value, and drawn at the nearest double.
TEST(Verdict, ABoundaryWithoutDecimalPointsIsToldAtAnExactPoint) {
  const Verdict v = Judge("x*x+y*y<=3", "x*x+y*y<3", 3);
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  const auto onAxis = std::find_if(v.examples.begin(), v.examples.end(), [](const auto& e) {
    return DecimalX(e) == "0" && DecimalY(e) == "sqrt(3)";
  });
  ASSERT_NE(onAxis, v.examples.end());
  EXPECT_EQ(onAxis->kind, Kind::Missing);
  EXPECT_EQ(onAxis->y, std::sqrt(3.0));
  EXPECT_EQ(TwoDecimalCaption(*onAxis), "(0; √3 ≈ 1,73)");
  EXPECT_EQ(DescribeCounterexample(*onAxis),
            "точка (0; √3 ≈ 1,73) принадлежит области, а условие её не включает");
  const PascalMembership target(pascal::CompileCondition("x*x+y*y<=3").expression);
  const PascalMembership student(pascal::CompileCondition("x*x+y*y<3").expression);
  EXPECT_TRUE(CounterexampleSentence(*onAxis, target, student)
                  .starts_with("ответ задачи: принадлежит; ваше условие: не принадлежит"));
  // Written otherwise, the same circle is the same region.
  EXPECT_EQ(Judge("x*x+y*y<=3", "3>=sqr(y)+sqr(x)", 3).kind, Verdict::Kind::Correct);
  EXPECT_EQ(Judge("y<=pi-x", "x+y<=pi", 3).kind, Verdict::Kind::Correct);
}

// The picture of an answer that cannot be computed somewhere leaves those points white: they
// are outside its region.
TEST(Verdict, WhereTheAnswerStopsIsOutsideItsRegion) {
  const Verdict v = Judge("y>=sqrt(x)", "(y*y>=x)and(y>=0)", 3);
  ASSERT_EQ(v.kind, Verdict::Kind::Wrong);
  EXPECT_EQ(v.examples[0].kind, Kind::Extra);
  EXPECT_LT(v.examples[0].x, 0);
  EXPECT_EQ(Judge("y>=sqrt(x)", "(x>=0)and(y>=sqrt(x))", 3).kind, Verdict::Kind::Correct);
  EXPECT_EQ(Judge("y>=sqrt(x)", "y>=sqrt(x)", 3).kind, Verdict::Kind::Correct);
  // A note on rounding after a wrong verdict never says the answer is accepted.
  ASSERT_FALSE(v.notes.empty());
  for (const std::string& note : v.notes) EXPECT_EQ(note.find("засчитан"), std::string::npos);
}

TEST(Verdict, ACompileErrorIsTheVerdict) {
  const Verdict v = Judge("x>0", "x>0 and y>0");
  ASSERT_EQ(v.kind, Verdict::Kind::CompileError);
  ASSERT_TRUE(v.error);
  EXPECT_FALSE(v.error->message.empty());
  EXPECT_THROW(Judge("(x>0", "x>0"), std::invalid_argument);
}

TEST(Verdict, HugeConditionsAndEmptyOrWholeRegionsAreJudgedQuickly) {
  std::string huge = "(x>0)";
  while (huge.size() < (1u << 20)) huge += "or(x>0)";
  const auto start = std::chrono::steady_clock::now();
  const Verdict v = Judge("x>0", huge);
  EXPECT_TRUE(v.kind == Verdict::Kind::Correct || v.kind == Verdict::Kind::CompileError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(Judge("x<>x", "x<>x", 20).kind, Verdict::Kind::Correct);
  EXPECT_EQ(Judge("x=x", "(x>=-20)and(x<=20)", 20).kind, Verdict::Kind::Correct);
  const Verdict empty = Judge("x<>x", "x*x+y*y<=1", 1);
  ASSERT_EQ(empty.kind, Verdict::Kind::Wrong);
  EXPECT_EQ(empty.examples[0].kind, Kind::Extra);
}

Counterexample Example(Kind kind, double x, double y,
                       pascal::RuntimeError error = pascal::RuntimeError::None) {
  Counterexample e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.error = error;
  return e;
}

TEST(Verdict, CounterexamplesAreSaidInRussianWithADecimalComma) {
  EXPECT_EQ(DescribeCounterexample(Example(Kind::Missing, 0.5, 1)),
            "точка (0,5; 1) принадлежит области, а условие её не включает");
  EXPECT_EQ(DescribeCounterexample(Example(Kind::Extra, -2, -0.25)),
            "точка (−2; −0,25) не принадлежит области, а условие её включает");
  EXPECT_EQ(DescribeCounterexample(Example(Kind::Runtime, -1, 0, pascal::RuntimeError::InvalidOp)),
            "в точке (−1; 0) программа останавливается: ошибка 207: недопустимая операция "
            "(корень или логарифм отрицательного числа, 0/0)");
  EXPECT_EQ(FormatCoordinate(0.1), "0.10000000000000001");
  EXPECT_EQ(RussianNumber(0.1), "0,1");
}

}  // namespace
}  // namespace oblast::drill

namespace oblast::drill::probe {
namespace {

// The compiled answers stand only where nothing around differs: every grid of three answers
// (2 stops) up to 2 x 2, and grids drawn at random on 3 x 3 and 4 x 4, against the eight
// neighbours looked at one by one.
TEST(VerdictLattice, AnAnswerIsSureOnlyWhereItsNeighboursAllAgreeAndItDoesNotStop) {
  for (int n : {1, 2, 3, 4}) {
    const auto cells = static_cast<std::size_t>(n * n);
    const int grids = n <= 2 ? static_cast<int>(std::pow(3, n * n)) : 20000;
    std::uint32_t seed = 12345;
    for (int g = 0; g < grids; ++g) {
      std::vector<std::uint8_t> answers(cells);
      for (std::size_t k = 0; k < cells; ++k) {
        seed = seed * 1664525u + 1013904223u;
        answers[k] = n <= 2
                         ? static_cast<std::uint8_t>(g / static_cast<int>(std::pow(3, k)) % 3)
                         : static_cast<std::uint8_t>((seed >> 24) % 3 == 0 ? (seed >> 16) % 3 : 1);
      }
      const std::vector<std::uint8_t> sure = SureAnswers(answers, n, 2);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const std::uint8_t own = answers[static_cast<std::size_t>(i * n + j)];
          bool expected = own != 2;
          for (int a = std::max(0, i - 1); a <= std::min(n - 1, i + 1); ++a)
            for (int b = std::max(0, j - 1); b <= std::min(n - 1, j + 1); ++b)
              expected = expected && answers[static_cast<std::size_t>(a * n + b)] == own;
          ASSERT_EQ(sure[static_cast<std::size_t>(i * n + j)], expected) << n << " " << g;
        }
      }
    }
  }
}

}  // namespace
}  // namespace oblast::drill::probe
